/*
 * Checks how a timed command script becomes a list of commands, and how program arguments become
 * options plus a remaining game command line. The script tests call the parser on text held in
 * memory; the file tests go through the loader, which must also turn away paths that are not small
 * regular files. Failures are judged by the returned false, the wording of the error and an empty
 * command list. Most tests walk a table of cases, and a trace or streamed message shows which case
 * failed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/HeadlessScript.h"
#include "engine/ZGGameEvent.h"
#include "game/CommandLine.h"

namespace {

using Kind = ZGScriptCommand::Kind;

// A plain time is absolute and a plus sign adds to the previous command's time: "+50" after 0
// gives 50, and "+0 quit" after 200 stays at 200.
TEST(HeadlessScript, ReadsEveryCommandWithAbsoluteAndRelativeTimes) {
  // Line endings are mixed on purpose: one line ends in CR LF, and the last has no newline at all
  // yet still has to yield its command.
  const std::string text =
      "# a comment\n"
      "\n"
      "0 move 320 240\r\n"
      "+50 click 10 -20 right\n"
      "100 down\n"
      "100 up middle\n"
      "120 wheel -2\n"
      "130 key F5\n"
      "130 key enter\n"
      "130 key \xE9\n"
      "140 text Hello world  \n"
      "150 deactivate\n"
      "160 activate\n"
      "200 screenshot shots/menu one.png\n"
      "+0 quit\n"
      "250 END";
  ZGHeadlessScript script;
  std::string error;
  ASSERT_TRUE(ParseHeadlessScript(text, script, error)) << error;
  const auto& c = script.commands;
  // Fatal on a mismatch, because the checks below index up to c[13].
  ASSERT_EQ(c.size(), 14u);
  EXPECT_EQ(c[0].kind, Kind::kMove);
  EXPECT_EQ(c[0].x, 320);
  EXPECT_EQ(c[1].timeMs, 50);
  EXPECT_EQ(c[1].kind, Kind::kClick);
  EXPECT_EQ(c[1].y, -20);
  EXPECT_EQ(c[1].button, ZGScriptCommand::kRight);
  EXPECT_EQ(c[2].button, ZGScriptCommand::kLeft);
  EXPECT_EQ(c[3].button, ZGScriptCommand::kMiddle);
  EXPECT_EQ(c[4].value, -2);
  // Function keys have consecutive codes, so F5 is four past F1.
  EXPECT_EQ(c[5].value, kKeyF1 + 4);
  EXPECT_EQ(c[6].value, kKeyEnter);
  EXPECT_EQ(c[7].value, -23);  // 0xE9 sign-extended
  // The two blanks after the text are dropped, while the one between the words stays.
  EXPECT_EQ(c[8].text, "Hello world");
  EXPECT_EQ(c[11].text, "shots/menu one.png");
  EXPECT_EQ(c[12].timeMs, 200);
  EXPECT_EQ(c[12].kind, Kind::kQuit);
  EXPECT_EQ(c[13].kind, Kind::kEnd);
  EXPECT_EQ(c[13].line, 16);
}

// A day is 24 * 60 * 60 * 1000 = 86400000 ms, and that value itself is accepted: in the two-line
// case the first line passes and "+1" on the second goes over. The 23-digit time must get the same
// message, not wrap round to a small number.
TEST(HeadlessScript, RefusesBadLinesNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"move 1 2", "line 1: a line starts with its time"},
      {"10 move 1", "line 1: expected two coordinates"},
      {"10 move 1 40000", "line 1: expected two coordinates"},
      {"10 click 1 2 sideways", "line 1: unknown button"},
      {"20 end\n10 end", "line 2: time goes backwards"},
      {"10 wheel 0", "line 1: expected a non-zero number of wheel notches"},
      {"10 wheel 274", "line 1: expected a non-zero number of wheel notches"},
      {"10 key f13", "line 1: unknown key \"f13\""},
      {"10 key 300", "line 1: unknown key \"300\""},
      {"10 text", "line 1: text needs the characters to type"},
      {"10 screenshot   ", "line 1: screenshot needs a file name"},
      {"10 jump", "line 1: unknown command \"jump\""},
      {"10 end now", "line 1: unexpected text after the command"},
      {"99999999999 end", "line 1: time beyond one day"},
      {"99999999999999999999999 end", "line 1: time beyond one day"},
      {"+86400001 end", "line 1: time beyond one day"},
      {"86400000 end\n+1 end", "line 2: time beyond one day"},
      {"-5 end", "line 1: a line starts with its time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZGHeadlessScript script;
    std::string error;
    EXPECT_FALSE(ParseHeadlessScript(c.text, script, error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the message may go on after the expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // Holds even where an earlier line was good, as in "20 end" followed by "10 end": a refused
    // script yields no partial list.
    EXPECT_TRUE(script.commands.empty());
  }
}

// The comparison neither trims blanks nor folds case, and a second argument spoils the match. In
// the last case the three leading arguments are consumed as options, leaving "/net" alone.
TEST(CommandLine, OnlyExactlySlashNetOpensTheLobby) {
  const struct {
    std::vector<std::string> args;
    bool lobby;
  } cases[] = {
      {{"/net"}, true},
      {{"/NET"}, false},
      {{" /net"}, false},
      {{"/net "}, false},
      {{"/net", "x"}, false},
      {{}, false},
      {{"--headless", "--script", "s.txt", "/net"}, true},  // the program's own options aside
  };
  for (const auto& c : cases) {
    const ZGCommandLine line = ParseCommandLine(c.args);
    EXPECT_TRUE(line.error.empty());
    EXPECT_EQ(IsNetLobbyCommandLine(line.gameCommandLine), c.lobby)
        << "\"" << line.gameCommandLine << "\"";
  }
}

// An option without its value, a value that is not a number and an unknown double-dash option are
// errors, whereas a stray "x" or "/NET" in the test above is passed on to the game.
TEST(CommandLine, ReadsTheProgramsOptions) {
  ZGCommandLine line =
      ParseCommandLine({"--headless", "--script", "a b.txt", "--quit-after", "250"});
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.scriptPath, "a b.txt");
  EXPECT_EQ(line.quitAfterMs, 250);
  EXPECT_FALSE(ParseCommandLine({"--script"}).error.empty());
  EXPECT_FALSE(ParseCommandLine({"--quit-after", "soon"}).error.empty());
  EXPECT_FALSE(ParseCommandLine({"--fast"}).error.empty());
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
}

}  // namespace

namespace {

// A script file the player names that is not a script: what they are told.
struct ScriptFileCase {
  const char* what;
  std::function<std::string(const std::string& folder)> make;  // returns the path to load
  const char* told;
};

// The unnamed stream is destroyed at the end of its statement, so the bytes are on file before the
// path is returned and the caller may resize it.
std::string WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

}  // namespace

// The process id in the folder name keeps test processes running at the same time apart.
TEST(HeadlessScriptFile, RefusesWhatIsNotASmallTextFile) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("corvent-script-" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(folder);
  const ScriptFileCase cases[] = {
      {"a folder", [](const std::string& f) { return f; }, "is not a regular file"},
      {"an endless device", [](const std::string&) { return std::string("/dev/zero"); },
       "is not a regular file"},
      {"a FIFO nobody writes to",
       [](const std::string& f) {
         // With no writer, an ordinary blocking open for reading would wait here for ever.
         mkfifo((f + "/fifo").c_str(), 0600);
         return f + "/fifo";
       },
       "is not a regular file"},
      {"a file over the size cap",
       [](const std::string& f) {
         const std::string path = WriteFile(f + "/huge.txt", "0 end\n");
         // Grows the file to one byte past the cap without writing the data. If that fails,
         // returning the folder makes the case fail, since its error has other words.
         if (truncate(path.c_str(), static_cast<off_t>(kScriptMaxBytes) + 1) != 0) return f;
         return path;
       },
       "is larger than 16 MB"},
      {"a line over the length cap",
       [](const std::string& f) {
         // The eight characters of "10 text " put the line over the cap, and the good first line
         // shows that the count reaches 2.
         return WriteFile(f + "/long.txt",
                          "0 move 1 1\n10 text " + std::string(kScriptMaxLineBytes, 'a') + "\n");
       },
       "line 2: longer than 4096 characters"},
      {"a missing file", [](const std::string& f) { return f + "/missing.txt"; },
       "cannot open script"},
  };
  for (const ScriptFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(folder);
    ZGHeadlessScript script;
    std::string error;
    EXPECT_FALSE(LoadHeadlessScript(path, script, error));
    EXPECT_NE(error.find(c.told), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << "names the file: " << error;
    EXPECT_TRUE(script.commands.empty());
  }
  // The loop uses non-fatal checks, so a failed case still gets here and the folder is removed.
  std::filesystem::remove_all(folder);
}

// The two texts reach the unknown-command and unknown-key messages. Both stay below the
// 4096-character line cap, at 3003 and 3007 characters.
TEST(HeadlessScript, ErrorsQuoteAtMostEightyCharactersOfTheLine) {
  const std::string word(3000, 'q');
  for (const std::string& text : {"10 " + word, "10 key " + word}) {
    ZGHeadlessScript script;
    std::string error;
    EXPECT_FALSE(ParseHeadlessScript(text, script, error));
    EXPECT_NE(error.find("\"" + std::string(80, 'q') + "...\""), std::string::npos) << error;
    EXPECT_EQ(error.find(std::string(81, 'q')), std::string::npos) << error;
    // Eighty characters, three dots and two quotes take 85, leaving at most 74 for the rest of the
    // message.
    EXPECT_LT(error.size(), 160u);
  }
}
