// The automation script: the parser's good and bad lines, the runner's timing against
// the stage's steps, and the event log.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "automation_log.h"
#include "automation_runner.h"
#include "automation_script.h"
#include "command_line.h"
#include "content/ZwoptexUtils.h"
#include "game_harness.h"
#include "save/common.h"
#include "screens/GameHelp.h"
#include "stage/stage.h"
#include "state/System.h"

using K = ScriptCommand::Kind;

// Each row states the whole command, so the fields its kind does not use are checked too: they
// must stay 0 or empty.
TEST(AutomationScript, GoodLines) {
    struct Case {
        const char* line;
        K kind;
        float x1, y1, x2, y2;
        int steps;
        double seconds;
        const char* file;
    };
    const Case cases[] = {
        {"wait 10", K::Wait, 0, 0, 0, 0, 10, 0, ""},
        {"  wait 0   # nothing", K::Wait, 0, 0, 0, 0, 0, 0, ""},
        {"tap 396.5 112", K::Tap, 396.5f, 112, 0, 0, 0, 0, ""},
        {"down -5 0", K::Down, -5, 0, 0, 0, 0, 0, ""},
        {"move 1e2 3", K::Move, 100, 3, 0, 0, 0, 0, ""},
        {"up 7 8", K::Up, 7, 8, 0, 0, 0, 0, ""},
        {"drag 10 20 30 40 5", K::Drag, 10, 20, 30, 40, 5, 0, ""},
        {"back", K::Back, 0, 0, 0, 0, 0, 0, ""},
        {"clock +86400", K::Clock, 0, 0, 0, 0, 0, 86400, ""},
        {"clock +0.5", K::Clock, 0, 0, 0, 0, 0, 0.5, ""},
        {"clock +0.1", K::Clock, 0, 0, 0, 0, 0, 0.1, ""},
        {"clock +123456789.25", K::Clock, 0, 0, 0, 0, 0, 123456789.25, ""},
        {"clock +3155760000", K::Clock, 0, 0, 0, 0, 0, 3155760000.0, ""},  // 100 years
        {"shot out/menu.png", K::Shot, 0, 0, 0, 0, 0, 0, "out/menu.png"},
        {"quit\r", K::Quit, 0, 0, 0, 0, 0, 0, ""},
        {"tapitem 917", K::TapItem, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        std::string line = c.line;
        // The parser is handed the line without its carriage return, so the "quit\r" row reaches
        // it as "quit".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::optional<ScriptCommand> cmd;
        std::string error;
        ASSERT_TRUE(parseScriptLine(line, cmd, error)) << c.line << ": " << error;
        ASSERT_TRUE(cmd.has_value()) << c.line;
        EXPECT_EQ(cmd->kind, c.kind) << c.line;
        EXPECT_FLOAT_EQ(cmd->x1, c.x1) << c.line;
        EXPECT_FLOAT_EQ(cmd->y1, c.y1) << c.line;
        EXPECT_FLOAT_EQ(cmd->x2, c.x2) << c.line;
        EXPECT_FLOAT_EQ(cmd->y2, c.y2) << c.line;
        EXPECT_EQ(cmd->steps, c.steps) << c.line;
        // Seconds need double precision: as a float, 123456789.25 would become 123456792.
        EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds) << c.line;
        EXPECT_EQ(cmd->file, c.file) << c.line;
    }
    // Lines with nothing to run are a success without a command. The return value tells good from
    // bad, and the optional tells whether there is anything to do.
    for (const char* blank : {"", "   ", "# only a comment", "\t# indented"}) {
        std::optional<ScriptCommand> cmd;
        std::string error;
        EXPECT_TRUE(parseScriptLine(blank, cmd, error)) << blank;
        EXPECT_FALSE(cmd.has_value()) << blank;
    }
}

// The messages are compared whole. At this level they carry neither the script's name nor the line
// number, which parseScript puts in front.
TEST(AutomationScript, BadLinesNameWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A line's form is judged before the size of its count: 1000001 followed by a stray 7 gets the
    // usage message, not the limit. A count too big for 64 bits still gets the limit message. Zero
    // steps are refused for a drag, though "wait 0" is good, and 1e40 is refused because it is
    // beyond the range of a float.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "expected 'wait N'"},
        {"wait -1", "expected 'wait N'"},
        {"wait 2.5", "expected 'wait N'"},
        {"wait 10 20", "expected 'wait N'"},
        {"tap 1", "expected 'tap X Y'"},
        {"tap x 1", "expected 'tap X Y'"},
        {"tap 1 2 3", "expected 'tap X Y'"},
        {"tap nan 2", "expected 'tap X Y'"},
        // Only plain decimal numbers, whichever C++ library reads them.
        {"tap 0x10 2", "expected 'tap X Y'"},
        {"tap +5 2", "expected 'tap X Y'"},
        {"tap 5e 2", "expected 'tap X Y'"},
        {"tap 1e40 2", "expected 'tap X Y'"},
        {"tap inf 2", "expected 'tap X Y'"},
        {"clock +0x10", "expected 'clock +S'"},
        {"drag 1 2 3 4", "expected 'drag X1 Y1 X2 Y2 N'"},
        {"drag 1 2 3 4 0", "expected 'drag X1 Y1 X2 Y2 N'"},
        {"back now", "expected 'back'"},
        {"clock 60", "expected 'clock +S'"},
        {"clock +", "expected 'clock +S'"},
        {"clock +-5", "expected 'clock +S'"},
        {"clock +1e30", "expected 'clock +S'"},  // would wrap the clock round
        {"shot", "expected 'shot FILE'"},
        {"quit 0", "expected 'quit'"},
        {"WAIT 1", "unknown command 'WAIT'"},
        {"tapitem", "expected 'tapitem ID'"},
        {"tapitem -3", "expected 'tapitem ID'"},
        {"tapitem 9 1", "expected 'tapitem ID'"},
        // Counts are bounded: no line asks for unbounded steps or memory.
        {"wait 1000001", "N is more than 1000000 steps"},
        {"wait 99999999999999999999", "N is more than 1000000 steps"},
        {"drag 0 0 800 480 1000000000", "N is more than 1000000 steps"},
        {"drag 0 0 800 480 1000001 7", "expected 'drag X1 Y1 X2 Y2 N'"},
    };
    for (const Case& c : cases) {
        std::optional<ScriptCommand> cmd;
        std::string error;
        EXPECT_FALSE(parseScriptLine(c.line, cmd, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

// A script is bounded as a whole: its size, each line's and each count's, whatever the
// file (a script of /dev/zero ends at once, refused).
TEST(AutomationScript, ScriptsLinesAndCountsHaveLimits) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // empty: the script is good
    };
    // Made of '#' alone, so it is a comment of exactly the allowed length: valid, yet it yields no
    // command. One more '#' takes it over.
    const std::string longest(kMaxScriptLineBytes, '#');
    // Each line is 7 bytes, so the loop stops at 149796 lines or 1048572 bytes, the last whole
    // line that fits. The "over it" row adds one more and reaches 1048579, 3 bytes past the limit.
    std::string largest;
    while (largest.size() + 7 <= kMaxScriptBytes) largest += "wait 1\n";
    // The errors differ in what they name. A script that is too large is reported by name alone, a
    // line that is too long by its number but without its text, and a bad count by number and
    // text.
    const Case cases[] = {
        {"a count at the limit", "wait 1000000\ndrag 0 0 800 480 1000000\n", ""},
        {"a line at the limit", "wait 1\n" + longest + "\n", ""},
        {"a line over it", "wait 1\n" + longest + "#\nwait 1\n",
         "s line 2: a line of more than 4096 bytes"},
        {"a carriage return is not counted", longest + "\r\n", ""},
        {"a script at the limit", largest, ""},
        {"a script over it", largest + "wait 1\n", "s: a script of more than 1048576 bytes"},
        {"a count over it, with the line", "wait 1\nwait 1000001\n",
         "s line 2: N is more than 1000000 steps: wait 1000001"},
    };
    for (const Case& c : cases) {
        const ParsedScript parsed = parseScript(c.text, "s");
        EXPECT_EQ(parsed.error, c.error) << c.what;
        if (!c.error.empty()) {
            // One bad line discards the whole script, including the good "wait 1" before it, so a
            // caller never gets the first part of a broken script.
            EXPECT_TRUE(parsed.commands.empty()) << c.what;
        }
    }
    // This device never reaches an end of file, so loading has to stop once the limit is passed.
    // It also holds no newline, yet the error is the one for the whole script, not the one for a
    // long line.
    EXPECT_EQ(loadScript("/dev/zero").error, "/dev/zero: a script of more than 1048576 bytes");
    EXPECT_EQ(loadScript("/no/such/script").error, "cannot read the script /no/such/script");
}

TEST(AutomationScript, ParseNamesTheBadLineAndKeepsLineNumbers) {
    ParsedScript good = parseScript("# start\nwait 3\n\ntap 1 2\n", "s.txt");
    EXPECT_TRUE(good.error.empty());
    ASSERT_EQ(good.commands.size(), 2u);
    EXPECT_EQ(good.commands[0].line, 2);
    EXPECT_EQ(good.commands[1].line, 4);

    ParsedScript bad = parseScript("wait 3\ntap 1 2\nhop\n", "s.txt");
    EXPECT_TRUE(bad.commands.empty());
    // The full form of an error is the script's name, the line number, the parser's message and
    // then the offending line itself.
    EXPECT_EQ(bad.error, "s.txt line 3: unknown command 'hop': hop");
}

namespace {

class Automation : public ::testing::Test {
  protected:
    void SetUp() override { game.relaunch(); }  // same day: the menu alone
    // Parses a script that is meant to be good. EXPECT is used because ASSERT works only in
    // functions returning void; after a failure the test goes on with an empty list.
    std::vector<ScriptCommand> script(const std::string& text) {
        ParsedScript parsed = parseScript(text, "test");
        EXPECT_TRUE(parsed.error.empty()) << parsed.error;
        return parsed.commands;
    }
    GameHarness game;
};

}  // namespace

TEST_F(Automation, WaitAndTapRunOnTheStepsTheySay) {
    AutomationRunner runner(script("wait 3\ntap 758 152.5\n"), true);
    stage::Stage& stage = stage::Stage::instance();
    // Installed before the first step, since the step numbers below count from here.
    runner.install();
    // Steps 1..3 wait; step 4 queues the down, step 5 delivers it and queues the up,
    // step 6 delivers the up: the help opens, and the script being done, the run ends
    // after that step.
    for (int i = 1; i <= 5; ++i) {
        // Checking after every step catches a runner that is early as well as one that is late: if
        // the wait took only two steps, the help would already be open after step 5.
        game.step();
        ASSERT_EQ(game.node({GameHelp::kTag}), nullptr) << "step " << i;
        ASSERT_FALSE(stage.isEnding()) << "step " << i;
    }
    game.step();
    EXPECT_NE(game.node({GameHelp::kTag}), nullptr);
    EXPECT_TRUE(runner.finished());
    EXPECT_TRUE(stage.isEnding());
}

TEST_F(Automation, ClockCommandMovesTheWallClock) {
    AutomationRunner runner(script("clock +3600\n"), false);
    runner.install();
    // Read after install() and before the step, so the difference covers the command itself: the
    // clock has to move while the step runs, not when the runner is installed.
    const long long before = System::currentTimeMillis();
    game.step();
    const long long moved = System::currentTimeMillis() - before;
    EXPECT_GE(moved, 3600 * 1000);
    // One step is 16.67 ms, rounded up to 17, so the accepted range is 3600000 to 3600017 ms.
    EXPECT_LE(moved, 3600 * 1000 + 17);  // plus the step's 1/60 s
}

TEST_F(Automation, LogRecordsSoundsScenesAndSavesWithTheirSteps) {
    const std::string path = game.dataDir() + "events.log";
    {
        AutomationLog log;
        std::string error;
        ASSERT_TRUE(log.open(path, error)) << error;
        // The log is already open here, so the click's sound goes into it. This is the same spot
        // that opens the help in the test above.
        game.tap(758, 152.5f);
        const uint64_t clickStep = stage::Stage::instance().getStepCount();
        common::saveGameData("duv_data.bin");
        // No round was played: the play sheet is not loaded and says so.
        ZwoptexUtils::getInstance()->getGamePlayAniFrames("keben.png");
        const uint64_t assertStep = stage::Stage::instance().getStepCount();
        // Without this wait the file could be read below before the save's line is in it.
        common::flushSaves();  // the save is told once the writer has written it
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        EXPECT_NE(text.find(std::to_string(clickStep) + " sound click.ogg\n"), std::string::npos)
            << text;
        // The save's step is left out of the search, unlike those of the sound and the message,
        // because its line is written only when the writer is done.
        EXPECT_NE(text.find(" save " + game.savePath() + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find(std::to_string(assertStep) + " message Assert error: "),
                  std::string::npos)
            << text;
        // The same message also reaches the harness, and it has to be the only one of the test.
        EXPECT_EQ(game.messages().size(), 1u);
    }
}

TEST(AutomationFlags, GameFlagsParseAndBadValuesAreRefused) {
    {
        const char* argv[] = {"sharp-eyes", "--seed", "42",    "--now", "2026-03-01T09:00:00",
                              "--script",   "s.txt",  "--log", "e.log", "--headless"};
        CommandLine c;
        std::string error;
        // The count covers the program's name and every flag and value in the array, which has no
        // null at its end; it has to change along with the list.
        ASSERT_EQ(parseCommandLine(10, argv, c, error), ParseStatus::Ok) << error;
        EXPECT_EQ(c.seed, 42);
        EXPECT_EQ(c.now, "2026-03-01T09:00:00");
        EXPECT_EQ(c.scriptPath, "s.txt");
        EXPECT_EQ(c.logPath, "e.log");
        EXPECT_FALSE(c.demo);
    }
    // The time must be complete and in range: a date alone, month 13, hour 24 and a trailing zone
    // letter are all refused. So are a seed that is not a whole number and an empty script path.
    const char* bad[][3] = {
        {"sharp-eyes", "--seed", "x"},
        {"sharp-eyes", "--seed", "1.5"},
        {"sharp-eyes", "--now", "2026-03-01"},
        {"sharp-eyes", "--now", "2026-13-01T09:00:00"},
        {"sharp-eyes", "--now", "2026-03-01T24:00:00"},
        {"sharp-eyes", "--now", "2026-03-01T09:00:00Z"},
        {"sharp-eyes", "--script", ""},
    };
    for (const auto& argv : bad) {
        CommandLine c;
        std::string error;
        EXPECT_EQ(parseCommandLine(3, argv, c, error), ParseStatus::Error) << argv[1] << argv[2];
        // The message must name the flag at fault, so that a long command line can be corrected.
        EXPECT_NE(error.find(argv[1]), std::string::npos) << error;
    }
}

TEST(AutomationFlags, RoundTakesAChapterAndARound) {
    struct Case {
        const char* chapter;
        const char* round;
        bool ok;
        // Compared only for accepted rows; the refused ones just hold zeros.
        int wantChapter, wantRound;
    };
    // Chapters 1 to 3 take rounds 1 to 15, and both ends are tried. Chapter 0 is different:
    // whatever round is given with it here, 7 or 0, the result is round 1.
    const Case cases[] = {
        {"1", "2", true, 1, 2},    {"3", "15", true, 3, 15}, {"0", "7", true, 0, 1},
        {"0", "0", true, 0, 1},    {"1", "0", false, 0, 0},  {"1", "16", false, 0, 0},
        {"4", "1", false, 0, 0},   {"-1", "1", false, 0, 0}, {"x", "1", false, 0, 0},
        {"2", "1.5", false, 0, 0},
    };
    for (const Case& c : cases) {
        const char* argv[] = {"sharp-eyes", "--round", c.chapter, c.round};
        CommandLine line;
        std::string error;
        const ParseStatus status = parseCommandLine(4, argv, line, error);
        EXPECT_EQ(status == ParseStatus::Ok, c.ok) << c.chapter << " " << c.round << ": " << error;
        if (c.ok && line.round) {
            EXPECT_EQ(line.round->first, c.wantChapter);
            EXPECT_EQ(line.round->second, c.wantRound);
        } else if (!c.ok) {
            EXPECT_NE(error.find("--round"), std::string::npos) << error;
        }
    }
    // The flag takes two values, so a chapter without a round counts as a missing value, and the
    // message shows both as C R.
    const char* missing[] = {"sharp-eyes", "--round", "1"};
    CommandLine line;
    std::string error;
    EXPECT_EQ(parseCommandLine(3, missing, line, error), ParseStatus::Error);
    EXPECT_NE(error.find("needs a value (C R)"), std::string::npos) << error;
}
