// The log pane kept in chunks reads and writes as JSON exactly what a plain
// text holding every line ever logged, cut the same way, reads and writes:
// whatever the lines' shapes and wherever a chunk ends.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "host/bounded_log.h"
#include "host/pane_lines.h"
#include "support/quest_fixture.h"

namespace beresta {
namespace {

// The whole text as the pane would show it unbounded, cut to its first line
// and its last `keep` lines.
std::string Trimmed(const std::string& whole, std::size_t keep) {
  std::vector<std::size_t> starts;
  for (std::size_t i = whole.find("\r\n"); i != std::string::npos; i = whole.find("\r\n", i + 2))
    starts.push_back(i + 2);
  if (starts.size() <= keep) return whole;
  return whole.substr(0, starts.front()) + whole.substr(starts[starts.size() - keep]);
}

template <typename Text>
std::string Json(const Text& text) {
  std::ostringstream out;
  WriteJsonText(out, text);
  return out.str();
}

std::vector<std::string> Numbers(int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(std::to_string(i));
  return lines;
}

// The pieces given, over and over, `count` texts in all.
std::vector<std::string> Cycle(const std::vector<std::string>& pieces, std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(pieces[i % pieces.size()]);
  return lines;
}

struct ShapeCase {
  const char* name;
  std::string start;
  std::size_t max_lines;
  std::size_t chunk_bytes;
  std::vector<std::string> appended;
};
void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChunkedLogTest : public ::testing::TestWithParam<ShapeCase> {};

// Read after every line, as a pane may be read at any moment.
TEST_P(ChunkedLogTest, ReadsAndWritesAsThePlainTextCutTheSameWay) {
  const ShapeCase& c = GetParam();
  BoundedLog log(c.start, c.max_lines, c.chunk_bytes);
  std::string whole = c.start;
  ASSERT_EQ(log.Text(), Trimmed(whole, c.max_lines));
  for (std::size_t i = 0; i < c.appended.size(); ++i) {
    log.AppendLine(c.appended[i]);
    AppendPaneLine(whole, c.appended[i]);
    const std::string expected = Trimmed(whole, c.max_lines);
    ASSERT_EQ(log.Text(), expected) << "after text " << i;
    ASSERT_EQ(Json(log), Json(expected)) << "after text " << i;
  }
}

// Texts of every length up to 40 bytes (the widths a line is copied in),
// each plain, with a CR LF at each of its places, and ending in a CR that
// the next text's LF pairs with.
std::vector<std::string> BreaksAtEveryPlace() {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    texts.push_back(text);
    for (std::size_t at = 1; at < n; ++at) {
      std::string with_break = text;
      with_break[at - 1] = '\r';
      with_break[at] = '\n';
      texts.push_back(with_break);
    }
    texts.push_back(text + "\r");
    texts.push_back("\n" + text);
  }
  return texts;
}

// Windows-1251 bytes: "строка" and a line of the letters at both ends of
// the alphabet.
const std::string kCyrillic = "\xf1\xf2\xf0\xee\xea\xe0";
const std::string kLetters = "\xc0\xff\xb8\xa8";

INSTANTIATE_TEST_SUITE_P(
    Shapes, ChunkedLogTest,
    ::testing::Values(
        ShapeCase{"BreaksInsideTexts", "Memo1", 4, 3,
                  Cycle({"x\r\ny", "a\r", "\nb", "", "\r\n", "\r\n\r\n", "q\"\\"}, 60)},
        // "ab\r" fills a chunk of three, the next text's LF begins one.
        ShapeCase{"CrAtAChunkEndMeetsAnLf", "Memo1", 3, 3, Cycle({"ab\r", "\nc", "d"}, 30)},
        ShapeCase{"LinesEndingInCr", "Memo1", 5, 4, Cycle({"a\r", "\r", "bc\r", ""}, 40)},
        ShapeCase{"EmptyLines", "Memo1", 3, 2, Cycle({"", "", "a", ""}, 40)},
        ShapeCase{"ExactlyTheBound", "Memo1", 8, 5, Numbers(8)},
        ShapeCase{"OneOverTheBound", "Memo1", 8, 5, Numbers(9)},
        ShapeCase{"ManyChunksOver", "Memo1", 7, 16, Numbers(1000)},
        ShapeCase{"OneByteChunks", "Memo1", 3, 1, Cycle({"a\r", "\nb", "c", "", "x\r\ny"}, 50)},
        ShapeCase{"Cyrillic", "Memo1", 6, 5,
                  Cycle({kCyrillic, kLetters + "\r", "\n" + kCyrillic}, 80)},
        ShapeCase{"ControlBytes", "Memo1", 4, 3,
                  Cycle({"\t\b\f", std::string(1, '\0') + "\x1f"}, 30)},
        // A restored log: many lines past the bound before anything is added.
        ShapeCase{"RestoredPastTheBound", "Memo1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6", 3, 4, Numbers(5)},
        // A first line whose break is made of the start's CR and a text's LF.
        ShapeCase{"FirstBreakAcrossTexts", "M\r", 2, 2, Cycle({"\nx", "y\r", "\n", "z"}, 20)},
        ShapeCase{"EmptyStart", "", 2, 3, Cycle({"", "a\r", "\nb", "\r\n"}, 20)},
        ShapeCase{"BoundOfOne", "Memo1", 1, 2, Cycle({"a", "b\r", "\nc", ""}, 20)},
        ShapeCase{"BreaksAtEveryPlace", "Memo1", 6, 64, BreaksAtEveryPlace()},
        ShapeCase{"TextLongerThanAChunk", "Memo1", 2, 4,
                  Cycle({std::string(11, 'w'), "x\r\ny"}, 10)}),
    [](const testing::TestParamInfo<ShapeCase>& shape) { return std::string(shape.param.name); });

// The escapes of a log whose pieces end inside a CR LF and between letters.
TEST(ChunkedLogJsonTest, EscapesAcrossChunkEndsAsTheJoinedText) {
  BoundedLog log("Memo1", 10, 2);
  for (const std::string& line : {std::string("a\r"), "\n\"" + kCyrillic, std::string("\\\t")})
    log.AppendLine(line);
  int pieces = 0;
  log.ForEachPiece([&](std::string_view) { ++pieces; });
  ASSERT_GT(pieces, 2);
  EXPECT_EQ(Json(log),
            "\"Memo1\\r\\na\\r\\n\\\"\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0\\r\\n"
            "\\\\\\t\\r\\n\"");
  EXPECT_EQ(Json(log), Json(log.Text()));
}

// A text is written a block of bytes at a time where it may be: whatever
// bytes stand where in it, it comes out as its bytes written one by one (a
// text shorter than a block is).
TEST(JsonTextTest, LongTextsEscapeAsTheirBytesOneByOne) {
  auto inside = [](const std::string& text) {
    const std::string json = Json(text);
    return json.substr(1, json.size() - 2);
  };
  std::string one_by_one[256];
  for (int b = 0; b < 256; ++b) one_by_one[b] = inside(std::string(1, static_cast<char>(b)));
  auto expected = [&](const std::string& text) {
    std::string out = "\"";
    for (const char c : text) out += one_by_one[static_cast<unsigned char>(c)];
    return out + "\"";
  };
  // Every byte at every place of two blocks, between plain bytes and between
  // letters.
  for (const char filler : {'a', '\xe0'}) {
    for (int b = 0; b < 256; ++b) {
      for (std::size_t at = 0; at < 33; ++at) {
        std::string text(40, filler);
        text[at] = static_cast<char>(b);
        ASSERT_EQ(Json(text), expected(text)) << "byte " << b << " at " << at;
      }
    }
  }
  // Breaks, lone CRs and LFs, letters and escapes in runs that cross blocks
  // and end the text.
  const char alphabet[] = {'a',    '\r',   '\n',   '"',    '\\', '\x01',
                           '\x7f', '\xc0', '\xff', '\x98', '\0'};
  std::mt19937 rng(27);
  for (int n = 0; n < 3000; ++n) {
    std::string text(rng() % 70, ' ');
    for (char& c : text) c = alphabet[rng() % sizeof alphabet];
    ASSERT_EQ(Json(text), expected(text)) << testing::PrintToString(text);
  }
}

class StateJsonLogTest : public testing_support::QuestTest {};

// The document's log is the whole log pane, written from its chunks.
TEST_F(StateJsonLogTest, DocumentHoldsTheLogPastAChunk) {
  Load({":loop", "i=i+1", "pln \"" + kCyrillic + "\" \\ #i$", "if i=3000 then end else goto loop"});
  ASSERT_GT(host.Log().size(), 2 * BoundedLog::kChunkBytes);
  std::ostringstream out;
  WriteStateJson(out, engine, host);
  EXPECT_NE(out.str().find(",\"log\":" + Json(host.Log()) + ",\"selection\":"), std::string::npos);
}

}  // namespace
}  // namespace beresta
