// What the desktop hands the player and knows it by: the icon its menus
// show, and whether a file it opens with the player is a save or a quest.
#pragma once

#include <QIcon>
#include <QString>

namespace beresta {

// The installed theme's icon of the application id, else the one built in.
QIcon ApplicationIcon();

// Whether the file's first bytes are a save document's; a quest otherwise,
// also when it cannot be read (its load then says why).
bool IsSaveFile(const QString& path);

}  // namespace beresta
