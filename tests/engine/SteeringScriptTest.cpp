// Script commands that hold keys and work a simulated gamepad, and what the player feeds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/HeadlessScript.h"
#include "engine/InputState.h"
#include "engine/ScriptPlayer.h"
#include "engine/ZGGameEvent.h"
#include "support/GameTestSupport.h"

namespace {

using Kind = ZGScriptCommand::Kind;

// A command keeps its control in x and its position or action in value; a key command has its key
// in value.
TEST(SteeringScript, ReadsHeldKeysAndPadCommands) {
  // Names are matched without regard to case, and a control can have more than one name: left and
  // LEFT give the same key, leftx and X the same axis.
  const std::string text =
      "0 keydown left\n"
      "+100 keyup LEFT\n"
      "100 keydown space\n"
      "110 pad connect\n"
      "120 pad axis leftx -32768\n"
      "120 pad axis X 32767\n"
      "120 pad axis righttrigger +5\n"
      "130 pad button a down\n"
      "130 pad button DPLEFT up\n"
      "130 pad button south press\n"
      "140 pad disconnect\n";
  ZGHeadlessScript script;
  std::string error;
  ASSERT_TRUE(ParseHeadlessScript(text, script, error)) << error;
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].kind, Kind::kKeyDown);
  EXPECT_EQ(c[0].value, kKeyLeft);
  EXPECT_EQ(c[1].kind, Kind::kKeyUp);
  EXPECT_EQ(c[1].value, kKeyLeft);
  EXPECT_EQ(c[2].value, ' ');
  EXPECT_EQ(c[3].kind, Kind::kPadConnect);
  EXPECT_EQ(c[4].kind, Kind::kPadAxis);
  EXPECT_EQ(c[4].x, kPadAxisLeftX);
  // Both ends of the signed 16-bit range are accepted here; the refusal test below tries one step
  // beyond each, 32768 and -32769.
  EXPECT_EQ(c[4].value, -32768);
  EXPECT_EQ(c[5].x, kPadAxisLeftX);
  EXPECT_EQ(c[5].value, 32767);
  EXPECT_EQ(c[6].x, kPadAxisTriggerRight);
  EXPECT_EQ(c[7].kind, Kind::kPadButton);
  EXPECT_EQ(c[7].x, kPadSouth);
  EXPECT_EQ(c[7].value, ZGScriptCommand::kPadDown);
  EXPECT_EQ(c[8].x, kPadDpadLeft);
  EXPECT_EQ(c[8].value, ZGScriptCommand::kPadUp);
  EXPECT_EQ(c[9].value, ZGScriptCommand::kPadPress);
  EXPECT_EQ(c[10].kind, Kind::kPadDisconnect);
}

// Each text breaks one rule, and the message has to start with the number of the line that broke
// it. A missing word is reported as an empty name in quotes, while surplus words have a message of
// their own.
TEST(SteeringScript, RefusesBadHeldKeyAndPadLinesNamingTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"10 keydown", "line 1: unknown key \"\""},
      {"10 keyup f13", "line 1: unknown key \"f13\""},
      {"10 keydown left right", "line 1: unexpected text after the command"},
      {"10 pad", "line 1: pad needs connect, disconnect, axis or button"},
      {"10 pad wiggle", "line 1: unknown pad command \"wiggle\""},
      {"10 pad axis", "line 1: unknown pad axis \"\""},
      {"10 pad axis z 5", "line 1: unknown pad axis \"z\""},
      {"10 pad axis leftx", "line 1: expected an axis position from -32768 to 32767"},
      {"10 pad axis leftx 32768", "line 1: expected an axis position"},
      {"10 pad axis leftx -32769", "line 1: expected an axis position"},
      {"10 pad axis leftx 0.5", "line 1: expected an axis position"},
      {"10 pad button", "line 1: unknown pad button \"\""},
      {"10 pad button turbo down", "line 1: unknown pad button \"turbo\""},
      {"10 pad button a", "line 1: a pad button goes down, up or press"},
      {"10 pad button a sideways", "line 1: a pad button goes down, up or press"},
      {"10 pad connect now", "line 1: unexpected text after the command"},
      {"10 pad axis leftx 5 6", "line 1: unexpected text after the command"},
      {"10 end\n5 pad connect", "line 2: time goes backwards"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ZGHeadlessScript script;
    std::string error;
    EXPECT_FALSE(ParseHeadlessScript(c.text, script, error));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // That lets the table shorten a message, as the later axis cases do.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_TRUE(script.commands.empty());
  }
  // A runaway name is quoted short.
  ZGHeadlessScript script;
  std::string error;
  // The name is 500 letters long, so a message below 140 characters can hold only a part of it.
  EXPECT_FALSE(
      ParseHeadlessScript("10 pad button " + std::string(500, 'q') + " down", script, error));
  EXPECT_LT(error.size(), 140u) << error;
}

// The events the player appends for one script, in order.
std::vector<ZGGameEvent> EventsOf(const std::string& text) {
  ZGHeadlessScript script;
  std::string error;
  // The fatal ASSERT macros need a function that returns void, so this one can only use EXPECT and
  // carries on after a failure.
  EXPECT_TRUE(ParseHeadlessScript(text, script, error)) << error;
  GameFixture f;
  ZGScriptPlayer player(script, f.game);
  ZGGameEventQueue queue;
  // One call at 1000 collects everything due up to then, and the scripts used here put all
  // commands at 0. No frame runs, so the events stay in the queue to be copied out.
  player.Feed(1000, queue, nullptr);
  return {queue.begin(), queue.end()};
}

TEST(SteeringScript, AKeyIsATapAndHeldKeysWaitForTheirRelease) {
  const std::vector<ZGGameEvent> events =
      EventsOf("0 key left\n0 keydown right\n0 keyup right\n0 key a\n0 text a b\n");
  // Nine events come from five commands: two for key left, one each for keydown, keyup and key a,
  // and four for the text, where the space is pressed and released.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kEventKey, kKeyLeft},    {kEventKeyUp, kKeyLeft},  // key: press and release
      {kEventKey, kKeyRight},                             // keydown
      {kEventKeyUp, kKeyRight},                           // keyup
      {kEventKey, 'a'},                                   // a character has no release
      {kEventKey, 'a'},         {kEventKey, ' '},         // text: space is let go again
      {kEventKeyUp, ' '},       {kEventKey, 'b'},
  };
  // Stops the test on a wrong count, since the loop below indexes both lists by the same number.
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, expected[i].first) << i;
    EXPECT_EQ(static_cast<int32_t>(events[i].value), expected[i].second) << i;
  }
}

TEST(SteeringScript, PadCommandsBecomePadEvents) {
  const std::vector<ZGGameEvent> events = EventsOf(
      "0 pad connect\n0 pad axis lefty -7\n0 pad button start press\n0 pad button b down\n"
      "0 pad button b up\n0 pad disconnect\n");
  // Six commands give seven events, because press turns into a down and an up. The kind, the
  // control and the position share one packed number, and the -7 checks that a negative position
  // gets through the packing.
  const std::vector<uint32_t> expected = {
      PackPadEvent(kPadConnected),
      PackPadEvent(kPadAxisMoved, kPadAxisLeftY, -7),
      PackPadEvent(kPadButtonDown, kPadStart),
      PackPadEvent(kPadButtonUp, kPadStart),
      PackPadEvent(kPadButtonDown, kPadEast),
      PackPadEvent(kPadButtonUp, kPadEast),
      PackPadEvent(kPadDisconnected),
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].type, kEventPad) << i;
    EXPECT_EQ(events[i].value, expected[i]) << i;
  }
}

// Splits a hold over two frames: the first feed presses, the second releases, and the state is
// read after each frame.
TEST(SteeringScript, TheFrameLoopKeepsWhatTheScriptHolds) {
  GameFixture f;
  ZGHeadlessScript script;
  std::string error;
  ASSERT_TRUE(ParseHeadlessScript(
      "10 keydown left\n10 pad connect\n10 pad axis leftx 9000\n10 pad button a down\n"
      "30 keyup left\n30 pad button a up\n",
      script, error))
      << error;
  ZGScriptPlayer player(script, f.game);
  player.Feed(10, f.queue, nullptr);
  f.Frame(10);
  // A reference to the game's live state, so the checks after the second frame see the new values
  // without fetching it again.
  const ZGInputState& input = f.game.Input();
  EXPECT_TRUE(input.IsKeyHeld(kKeyLeft));
  EXPECT_TRUE(input.Pad().connected);
  // The position comes back as the script gave it, with no scaling or dead zone applied.
  EXPECT_EQ(input.Pad().axes[kPadAxisLeftX], 9000);
  EXPECT_TRUE(input.Pad().IsHeld(kPadSouth));
  player.Feed(30, f.queue, nullptr);
  f.Frame(10);
  EXPECT_FALSE(input.IsKeyHeld(kKeyLeft));
  EXPECT_FALSE(input.Pad().IsHeld(kPadSouth));
  // A release ends the hold but does not lower the press count, so a press can still be seen after
  // the key is up.
  EXPECT_EQ(input.KeyPresses(kKeyLeft), 1u);
  EXPECT_EQ(input.Pad().presses[kPadSouth], 1u);
}

}  // namespace
