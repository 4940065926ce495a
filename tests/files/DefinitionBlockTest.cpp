/*
 * Exercises a text block of "key value" lines: a lookup finds a key at brace depth zero, and the
 * typed readers then interpret the value it found. A reader therefore needs a successful FindKey
 * first; without one it returns 0 and leaves its output alone. Outputs are preset to marker values
 * so that untouched slots show up. Nested definitions go to a handler that supplies the reference,
 * and the last test holds the key index to the same answers as a plain walk over the text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/ZGBuffer.h"
#include "files/ZGDefinitionBlock.h"

namespace {

// Callers pass temporary strings and read the block afterwards, so the tests depend on it not
// needing the text once loaded. The load result is dropped because an empty text, which the random
// rounds below can produce, makes it 0.
ZGDefinitionBlock Block(const std::string& text) {
  ZGDefinitionBlock block;
  block.LoadFromMemory(text.data(), text.size());
  return block;
}

// What FindKey makes of `key` in `text`: the value as it stands, or "<none>".
std::string Lookup(const std::string& text, const std::string& key) {
  ZGDefinitionBlock block = Block(text);
  return block.FindKey(key) ? block.FoundValue() : "<none>";
}

}  // namespace

// The character right after the key must be a space; a tab or "=" there is no match. Once matched,
// further blanks, tabs and "=" are skipped, but blanks at the end of the value stay.
TEST(DefinitionBlock, FindKeyMatchesOnlyTheFirstWordAtDepthZeroFollowedByABlank) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  };
  // Depth explains the odd rows. A "#" line at depth zero hides its braces, but inside a block
  // they count: in the "Block" row the commented brace brings depth from 1 to 0, the real one
  // takes it to -1, and Speed is no longer at zero. A leading stray "}" does the same. Of
  // duplicate keys the first wins, and a lone CR ends a line.
  const Case cases[] = {
      {"ShowFPS 1\r\n", "showfps", "1"},
      {"ShowFPS=1\n", "ShowFPS", "<none>"},
      {"ShowFPS\t1\n", "ShowFPS", "<none>"},
      {"ShowFPS = 1\n", "ShowFPS", "1"},
      {"ShowFPS \t= \t1 \n", "SHOWFPS", "1 "},
      {"   Indented  yes\n", "indented", "yes"},
      {"-Dashed yes\n", "dashed", "yes"},
      {"Max Speed 5\n", "Speed", "<none>"},
      {"MaxSpeed 5\n", "Speed", "<none>"},
      {"Speed2 5\nSpeed 6\n", "Speed", "6"},
      {"Elements {\n Speed 1\n}\nSpeed 2\n", "Speed", "2"},
      {"Elements {\n Speed 1\n}\n", "Speed", "<none>"},
      {"Outer { a { b } Speed 1 }\nSpeed 3\n", "Speed", "3"},
      {"# Speed 1\nSpeed 2\n", "Speed", "2"},
      {"# comment with { brace\nSpeed 2\n", "Speed", "2"},
      {"Block {\n # } inside a block every brace counts\n}\nSpeed 4\n", "Speed", "<none>"},
      {"Speed 1 # note\n", "Speed", "1 # note"},
      {"Speed 1\nSpeed 2\n", "speed", "1"},
      {"}\nSpeed 2\n", "Speed", "<none>"},
      {"Speed 2\n}\n", "Speed", "2"},
      {"Speed \n", "Speed", ""},
      {"Speed", "Speed", "<none>"},
      {"Text \"a b\"\rNext 1", "next", "1"},
      {"a_b 7\n", "A_B", "7"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lookup(c.text, c.key), c.value) << c.text;
}

TEST(DefinitionBlock, ReadersFailWithoutAFoundKeyAndKeepTheOutput) {
  ZGDefinitionBlock empty;
  EXPECT_EQ(empty.FindKey("x"), 0);
  int32_t value = 42;
  EXPECT_EQ(empty.GetInt(value), 0);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(empty.LoadFromMemory("", 0), 0);

  // A miss in a block that does hold keys must count as no found key, just like a block that was
  // never loaded.
  ZGDefinitionBlock block = Block("Speed 5\n");
  EXPECT_EQ(block.FindKey("Missing"), 0);
  EXPECT_EQ(block.GetInt(value), 0);
  std::string text = "kept";
  EXPECT_EQ(block.GetString(text), 0);
  EXPECT_EQ(text, "kept");
}

// The count limits how many items are read, and items absent from the text leave their slots
// alone. An empty item between commas still writes 0, so "1,,2" with count 2 gives 1, 0, but a
// comma at the very end adds nothing: "1," with count 3 writes one slot.
TEST(DefinitionBlock, NumberListsSplitAtCommasTheWayTheGameReadsThem) {
  struct Case {
    const char* value;
    int count;
    std::vector<int32_t> ints;  // starting from {-1, -1, -1}
  };
  const Case cases[] = {
      {"1, 2, 3", 3, {1, 2, 3}},
      {"1,,2", 2, {1, 0, -1}},
      {",5", 1, {0, -1, -1}},
      {"7", 3, {7, -1, -1}},
      {"1,2,3,4", 2, {1, 2, -1}},
      {"  -12abc, +3", 2, {-12, 3, -1}},
      {"x, 99999999999", 2, {0, kDefinitionNumberLimit, -1}},  // held to the limit
      {"1,", 3, {1, -1, -1}},
  };
  for (const Case& c : cases) {
    ZGDefinitionBlock block = Block(std::string("Values ") + c.value + "\n");
    ASSERT_EQ(block.FindKey("values"), 1);
    // None of the expected numbers read from the text is -1, so a remaining -1 means the slot was
    // not written.
    std::vector<int32_t> out = {-1, -1, -1};
    EXPECT_EQ(block.GetInts(out.data(), c.count), 1);
    EXPECT_EQ(out, c.ints) << c.value;
  }

  ZGDefinitionBlock floats = Block("Scale 1.5, -2e1,,3\n");
  ASSERT_EQ(floats.FindKey("scale"), 1);
  // The nines show that the third slot is really written as 0, not skipped.
  float f[3] = {9, 9, 9};
  floats.GetFloats(f, 3);
  EXPECT_EQ(f[0], 1.5f);
  EXPECT_EQ(f[1], -20.0f);
  EXPECT_EQ(f[2], 0.0f) << "the empty item's comma spoils the next number";
}

// The fields are stored blue first: "10, 20, 30, 255" becomes {30, 20, 10, 255}. A missing alpha
// reads as 0, and an empty value still succeeds with all four at 0.
TEST(DefinitionBlock, ColoursAreWrittenRedGreenBlueAlpha) {
  struct Case {
    const char* value;
    ZGColor color;
  };
  const Case cases[] = {
      {"255, 0, 0", ZGColor{0, 0, 255, 0}},
      {"10, 20, 30, 255", ZGColor{30, 20, 10, 255}},
      {"", ZGColor{0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ZGDefinitionBlock block = Block(std::string("Color ") + c.value + "\n");
    ASSERT_EQ(block.FindKey("color"), 1);
    ZGColor color;
    EXPECT_EQ(block.GetColor(color), 1);
    EXPECT_EQ(color, c.color) << c.value;
  }
}

// Quotes matter only when they open the value; the text then ends at the closing quote, or at the
// line end if there is none. A backslash with n becomes CR LF and a doubled backslash becomes one,
// while a backslash with t stays as two characters and a real tab is dropped.
TEST(DefinitionBlock, StringsUnquoteAndTranslateEscapes) {
  struct Case {
    const char* value;
    const char* text;
  };
  const Case cases[] = {
      {"\"a\\nb\" and more", "a\r\nb"},
      {"plain text # not a comment", "plain text # not a comment"},
      {"say \"hi\" twice", "say \"hi\" twice"},
      {"back\\\\slash \\t stays", "back\\slash \\t stays"},
      {"tab\tbed", "tabbed"},
      {"\"unclosed", "unclosed"},
      {"\"\"", ""},
  };
  for (const Case& c : cases) {
    // The extra line after the value shows that an unclosed quote does not run on into the next
    // line.
    ZGDefinitionBlock block = Block(std::string("Text ") + c.value + "\r\nNext 1");
    ASSERT_EQ(block.FindKey("text"), 1);
    std::string text;
    EXPECT_EQ(block.GetString(text), 1);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(DefinitionBlock, CharAndIntAndEnum) {
  struct Case {
    const char* value;
    char character;
    int32_t number;
  };
  // Control characters before the character are skipped. Without a comma the number keeps its -1,
  // but a comma with nothing after it writes 0. The hex escape in the second row ends at z because
  // z is no hex digit; a letter from a to f would be taken into it.
  const Case cases[] = {
      {"A, 12", 'A', 12},
      {"\x01\x02z,7", 'z', 7},
      {"q", 'q', -1},
      {"x,", 'x', 0},
  };
  for (const Case& c : cases) {
    ZGDefinitionBlock block = Block(std::string("Key ") + c.value + "\n");
    ASSERT_EQ(block.FindKey("key"), 1);
    char character = '?';
    int32_t number = -1;
    EXPECT_EQ(block.GetCharAndInt(character, number), 1);
    EXPECT_EQ(character, c.character) << c.value;
    EXPECT_EQ(number, c.number) << c.value;
  }

  const ZGEnumEntry table[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
  ZGDefinitionBlock block = Block("Align CENTER\nOther Middle\n");
  int32_t align = -1;
  ASSERT_EQ(block.FindKey("align"), 1);
  EXPECT_EQ(block.GetEnum(align, table, 3), 1);
  EXPECT_EQ(align, 1);
  ASSERT_EQ(block.FindKey("other"), 1);
  // An unknown name reports failure and leaves the 1 from the lookup before.
  EXPECT_EQ(block.GetEnum(align, table, 3), 0);
  EXPECT_EQ(align, 1);
}

namespace {

// Records the inline blocks it is given and names each after its "Class" key.
class RecordingHandler : public ZGInlineDefinitionHandler {
 public:
  // The length is recorded before the name is built, so the first block is "anon1". A block
  // without a class is recorded as well but gives an empty reference.
  ZGEntityRef DefineInline(ZGDefinitionBlock& block) override {
    std::string className;
    if (block.FindKey("Class")) block.GetString(className);
    seen.push_back(block.Length());
    if (className.empty()) return {};
    return {className, "anon" + std::to_string(seen.size())};
  }
  std::vector<size_t> seen;
};

}  // namespace

// Characters other than letters and digits are dropped from plain names, so "type-1 #x" becomes
// "type1x". Exactly one comma with a class before it is required. An inline block needs "@" as the
// first character, may open on the next line and must have balanced braces. An empty reference
// from the handler still counts as success and replaces the old one.
TEST(DefinitionBlock, EntityReferencesAndInlineDefinitions) {
  struct Case {
    const char* text;
    int result;
    ZGEntityRef ref;  // starting from {"old", "old"}
  };
  const Case cases[] = {
      {"Ref ZGEntity2DSprite, logo", 1, {"ZGEntity2DSprite", "logo"}},
      {"Ref Class_Name , type-1 #x", 1, {"ClassName", "type1x"}},
      {"Ref OnlyClass", 0, {"old", "old"}},
      {"Ref , type", 0, {"old", "old"}},
      {"Ref a,b,c", 0, {"old", "old"}},
      {"Ref a@{ Class X }", 0, {"old", "old"}},
      {"Ref @\n{\n Class Inner\n Size 1 { nested }\n}\nAfter 1", 1, {"Inner", "anon1"}},
      {"Ref @ { Sprite 1 }", 1, {"", ""}},
      {"Ref @ no brace", 0, {"old", "old"}},
      {"Ref @{ Class Open { }", 0, {"old", "old"}},
  };
  for (const Case& c : cases) {
    // A fresh handler for each case restarts the numbering at "anon1".
    RecordingHandler handler;
    ZGDefinitionBlock block = Block(c.text);
    ASSERT_EQ(block.FindKey("ref"), 1) << c.text;
    ZGEntityRef ref{"old", "old"};
    EXPECT_EQ(block.GetEntityRef(ref, &handler), c.result) << c.text;
    EXPECT_EQ(ref, c.ref) << c.text;
  }

  // The inline block holds the bytes after "{" up to and including the matching "}".
  RecordingHandler handler;
  ZGDefinitionBlock block = Block("Ref @{Class X\n}");
  // Here the handler is set on the block, so the reader is called without one.
  block.SetInlineHandler(&handler);
  block.FindKey("ref");
  ZGEntityRef ref;
  EXPECT_EQ(block.GetEntityRef(ref), 1);
  // Nine bytes: seven for "Class X", one for the newline and one for the closing brace.
  EXPECT_EQ(handler.seen, std::vector<size_t>{9});
  EXPECT_EQ(ref, (ZGEntityRef{"X", "anon1"}));
}

TEST(DefinitionBlock, LoadsWholeStreams) {
  const std::string text = "ShowFPS 1\nHighPriorityClass 0\n";
  ZGBuffer stream;
  stream.Allocate(text.size(), 0);
  stream.WriteBytes(text.size(), text.data());
  ZGDefinitionBlock block;
  // Nothing rewinds the stream after the write, yet the whole text has to arrive, as the length
  // check shows.
  ASSERT_EQ(block.LoadFromFile(stream), 1);
  EXPECT_EQ(block.Length(), text.size());
  int32_t priority = -1;
  ASSERT_EQ(block.FindKey("highpriorityclass"), 1);
  block.GetInt(priority);
  EXPECT_EQ(priority, 0);
  block.Clear();
  EXPECT_EQ(block.FindKey("showfps"), 0);
}

// The index of keys must answer as the walk over the text does, on hostile text (random
// lines of braces, comments, blanks and short words) and on every shipped definition file.
TEST(DefinitionBlock, TheKeyIndexAnswersEveryKeyAsTheWalkDoes) {
  // Both lookups take the key in lower case with its trailing space; the second half of the test
  // builds its keys the same way.
  const std::vector<std::string> keys = {"a ", "ab ", "b ", "a_ ", "a1 ", "ba ", "abab ", "_ "};
  // Space and newline are listed twice to come up twice as often, giving more lines and more key
  // ends. The array is not a string: its NUL is one of the characters to draw.
  const char alphabet[] = {'a', 'b', 'A', 'B', '_', '1', ' ', ' ', '\t', '=', '{', '}',
                           '#', '\n', '\n', '\r', '-', '\0', '"', ','};
  uint32_t seed = 12345;
  // Unsigned arithmetic wraps, which gives a repeatable sequence from the fixed seed. The lowest
  // bits of such a generator have short cycles, so eight are thrown away.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text(next() % 60, ' ');
    for (char& c : text) c = alphabet[next() % sizeof(alphabet)];
    ZGDefinitionBlock block = Block(text);
    for (const std::string& key : keys)
      ASSERT_EQ(block.IndexedKeyEnd(key), block.ScanForKey(key)) << "key '" << key << "'";
  }

  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(CORVENT_SOURCE_DIR) / "data")) {
    if (entry.path().extension() != ".ent" && entry.path().extension() != ".cfg") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ZGDefinitionBlock block = Block(text);
    std::istringstream lines(text);
    std::string line;
    int checked = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string word;
      // The first word may stand in a comment or a nested block; both lookups then have to agree
      // on a miss.
      if (!(words >> word)) continue;
      std::string key;
      // The cast is needed because tolower is undefined for negative values other than EOF, which
      // bytes above 127 can give.
      for (char c : word) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      key += ' ';
      EXPECT_EQ(block.IndexedKeyEnd(key), block.ScanForKey(key)) << entry.path() << " " << word;
      if (block.ScanForKey(key) != 0) ++checked;
    }
    // Two lookups that both find nothing also agree, so each file must give at least one real hit
    // for the comparison to mean something.
    EXPECT_GT(checked, 0) << entry.path();
  }
}
