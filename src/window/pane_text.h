// The panes' texts at the Qt edge. The core sees Windows-1251 bytes with
// CR LF breaks and offsets that count a break as two characters; a
// QTextDocument holds UTF-16 with one paragraph separator per break. These
// helpers convert both ways without losing a byte, so what the engine reads
// back is what it wrote.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextDocument>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace beresta {

// Bytes to pane text. CR LF becomes a paragraph break; a lone CR or LF and
// the other control bytes (tab aside) show as their control pictures, which
// keeps them one character each and brings them back unchanged.
QString PaneString(std::string_view bytes);
// The same onto the end of a text; with `breaks`, the positions of the
// paragraph breaks it adds are appended there.
void AppendPaneString(QString& text, std::string_view bytes, std::vector<int>* breaks = nullptr);

// Pane text back to bytes; characters that Windows-1251 cannot write (typed
// by the player into the input box) become "?".
std::string PaneBytes(QStringView text);

// Messages for the error box: UTF-8 when they are valid UTF-8 (a file path
// from the system), otherwise Windows-1251 (a quest's own text).
QString MessageString(std::string_view bytes);

// The last few non-empty lines of a pane's text, trimmed, at most 200
// characters each.
QStringList LastLines(const std::string& text, int count = 3);

// Length of a document's text in pane characters.
std::int32_t PaneLength(const QTextDocument& doc);

// Qt cursor position of a pane offset, clamped to the text. An offset that
// falls between the CR and the LF of a break maps behind the break.
int ToQtPosition(const QTextDocument& doc, std::int64_t offset);

// Pane offset of a Qt cursor position.
std::int32_t ToPaneOffset(const QTextDocument& doc, int position);

// The whole text as the core reads it.
std::string PaneText(const QTextDocument& doc);

// Whether the text is empty or ends with a line break, so that the next line
// needs no break in front.
bool AtLineStart(const QTextDocument& doc);

// Appends text as a line of its own in the given format, by the rule both
// panes share; returns the pane offset of the text's first character.
std::int32_t AppendPaneLine(QTextDocument& doc, std::string_view bytes,
                            const QTextCharFormat& format);

// Appends text at the very end in the given format.
void AppendPaneText(QTextDocument& doc, std::string_view bytes, const QTextCharFormat& format);

}  // namespace beresta
