/*
 * Feeds whole scripts to the console, either as a file or as typed at a terminal, and checks the
 * returned status, the printed text and the frame count. A script ends with 0 when it runs
 * through, 1 when an expect fails and 2 for a bad or refused line. The number formatting used in
 * the console's text is checked here too.
 */
#include <sstream>

#include "engine/EngineFixture.h"
#include "platform/engine/Console.h"
#include "platform/engine/Math.h"

using namespace sh;

namespace {

class ConsoleSessionTest : public EngineTest {
 protected:
  int run(const std::string& lines, bool interactive) {
    std::istringstream in(lines);
    // Clears the last run's text, so output() covers one session only; the Console is new as well,
    // while the world and its frame count carry on.
    out_.str("");
    Console console(out_);
    return console.run(in, interactive);
  }
  std::string output() const { return out_.str(); }
  std::ostringstream out_;
};

// Lines that would keep the game busy for ever are refused before a single frame runs.
TEST_F(ConsoleSessionTest, RunsLongerThanTheBoundsAreRefused) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Both bounds are needed: 10000001 frames of 0 s take no game time, and 1000 frames of 10 s are
  // few but make 10000 s.
  for (Case c : {Case{"frames 2147483647", "that would run 2147483647 frames; at most 10000000 at a time"},
                 Case{"frames 10000001 0", "that would run 10000001 frames; at most 10000000 at a time"},
                 Case{"frames 1000 10", "that would run 10000 s; at most 3600 s at a time"},
                 Case{"seconds 1 1e-45", "frames; at most 10000000 at a time"},
                 Case{"seconds 3.4e38", "that would run 3.4e+38 s; at most 3600 s at a time"},
                 Case{"seconds 3601", "that would run 3601 s; at most 3600 s at a time"}}) {
    long before = Time::frameCount();
    EXPECT_EQ(run(c.line, false), 2) << c.line;
    EXPECT_NE(output().find(c.error), std::string::npos) << output();
    EXPECT_EQ(Time::frameCount(), before) << c.line;
  }
  EXPECT_EQ(run("frames 3 0\nseconds 0.5 0.25", false), 0);
}

TEST_F(ConsoleSessionTest, AtATerminalFailuresAreToldAndTheSessionGoesOn) {
  const std::string lines = "bogus\nexpect scene Nowhere\nframes 1 2 3\nframes 2\nquit\nframes 5\n";
  long before = Time::frameCount();
  EXPECT_EQ(run(lines, true), 0);
  // Each line read costs one prompt, five in all. "frames 2" and "quit" print nothing, so the last
  // two prompts touch.
  EXPECT_EQ(output(),
            "Savanna Hunt console: type help for the commands, quit to leave.\n"
            "hunt> error: unknown command 'bogus' (help lists the commands)\n"
            "hunt> expect failed: scene Nowhere, got none\n"
            "hunt> error: usage: frames N [DT]\n"
            "hunt> hunt> ");
  EXPECT_EQ(Time::frameCount(), before + 2);  // nothing after quit
  // The same lines as a script stop at the first failure with its status.
  EXPECT_EQ(run(lines, false), 2);
  EXPECT_EQ(output(), "error (line 1): unknown command 'bogus' (help lists the commands)\n");
  // The first failure sets the status: the failed expect gives 1 and "bogus", which would give 2,
  // is not reached.
  EXPECT_EQ(run("expect scene Nowhere\nbogus", false), 1);
}

// help reads the table the parser dispatches through: every line it lists names a command that
// runs, and asking for one command gives its line.
TEST_F(ConsoleSessionTest, HelpListsEveryCommandWithItsArguments) {
  std::istringstream all(Console::HelpText());
  std::string line;
  int listed = 0;
  while (std::getline(all, line)) {
    ++listed;
    std::istringstream words(line);
    std::string name, second;
    words >> name;
    // The expect commands have two-word names, such as "expect log", so both words make the lookup
    // key.
    if (name == "expect") words >> second, name += " " + second;
    EXPECT_EQ(Console::HelpText(name), line + "\n") << line;
  }
  EXPECT_GT(listed, 30);
  EXPECT_NE(Console::HelpText().find("frames N [DT]\n"), std::string::npos);
  EXPECT_EQ(run("help seconds\nhelp expect log\nhelp nothing", false), 2);
  EXPECT_EQ(output(), "seconds S [DT]\nexpect log \"LINE\" [N]\nerror (line 3): unknown command 'nothing'\n");
}

TEST(NumberFormatTest, FloatsPrintAsPeopleReadThem) {
  struct Case {
    double value;
    const char* shown;
  };
  // At most four decimals are kept, so 1/3 gives 0.3333 and -1.04907e-06 gives 0 without a minus
  // sign.
  for (Case c : {Case{-1.04907e-06, "0"}, Case{0.0, "0"}, Case{-0.0, "0"}, Case{0.25, "0.25"}, Case{1.0 / 3, "0.3333"},
                 Case{-12.5, "-12.5"}, Case{180, "180"}, Case{1234.5678, "1234.5678"}, Case{3.4e38, "3.4e+38"},
                 Case{2147483647.0, "2147483647"}, Case{1e20, "1e+20"}, Case{0.3f, "0.3"}}) {
    EXPECT_EQ(formatNumber(c.value), c.shown) << c.value;
  }
  EXPECT_EQ(toString(Vec3(0.0f, -1e-7f, 2.5f)), "0 0 2.5");
  EXPECT_TRUE(Console::sameValue(formatNumber(1234.5678f), Value(1234.5678f)));
}

}  // namespace
