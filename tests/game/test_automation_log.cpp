// The event log file: a step's lines reach the file when the step ends, a line between
// steps at once, in order and whole however many a step writes; a crash keeps the lines
// of the step it broke off.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "automation_log.h"
#include "headless_stage.h"
#include "stage/stage.h"
#include "state/GameEvents.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

class AutomationLogFile : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::openHeadlessStage();
        test_support::runEmptyScene();
        path_ = test_support::makeTempDir("automation_log") + "/events.log";
    }
    void TearDown() override {
        if (hook_ >= 0) stage::Stage::instance().removeStepHook(hook_);
        test_support::closeHeadlessStage();
    }
    // Each step writes `lines` lines of `length` bytes to the log (the line's index first,
    // padded with letters).
    void writeEachStep(AutomationLog& log, int lines, size_t length) {
        hook_ = stage::Stage::instance().addStepHook([&log, lines, length] {
            for (int i = 0; i < lines; ++i) log.write(lineText(i, length));
        });
    }
    static std::string lineText(int index, size_t length) {
        std::string text = "line " + std::to_string(index) + " ";
        text.resize(std::max(length, text.size()), 'x');
        return text;
    }
    std::string path_;
    int hook_ = -1;
};

TEST_F(AutomationLogFile, EachStepsLinesAreInTheFileOnceTheStepEnds) {
    struct Case {
        const char* what;
        int lines;
        size_t length;
    };
    const Case cases[] = {
        {"one short line a step", 1, 10},
        {"many lines a step, more than the log holds", 3000, 60},
        {"one line longer than the log holds", 1, AutomationLog::kHeldBytes + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::openHeadlessStage();
        test_support::runEmptyScene();
        AutomationLog log;
        std::string error;
        ASSERT_TRUE(log.open(path_, error)) << error;
        writeEachStep(log, c.lines, c.length);
        std::string expected;
        for (int step = 1; step <= 3; ++step) {
            test_support::runSteps(1);
            for (int i = 0; i < c.lines; ++i)
                expected += std::to_string(step) + " " + lineText(i, c.length) + "\n";
            // Read while the log is still open: nothing waits for the next line or the close.
            ASSERT_EQ(readFile(path_), expected) << "after step " << step;
        }
        // Between steps a line goes out at once; so do the game's reports.
        GameEvents::report("between steps");
        EXPECT_EQ(readFile(path_), expected + "3 between steps\n");
        stage::Stage::instance().removeStepHook(hook_);
        hook_ = -1;
    }
}

TEST_F(AutomationLogFile, ACrashKeepsTheLinesOfTheStepItBrokeOff) {
    struct Case {
        const char* what;
        void (*crash)();
    };
    const Case cases[] = {
        {"abort", [] { std::abort(); }},
        // A write to a page that takes none: a real fault, which no sanitizer stops before
        // it happens (a null pointer is caught and reported without one).
        {"a fault",
         [] {
             void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             *static_cast<volatile int*>(page) = 1;
         }},
    };
    // The dying copy runs this test again from its start (no threads forked with it), and
    // finds the log's path where this one leaves it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* kPathVariable = "SHARP_EYES_TEST_CRASH_LOG";
    if (const char* inherited = std::getenv(kPathVariable)) {
        path_ = inherited;
    } else {
        ::setenv(kPathVariable, path_.c_str(), 1);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t step = stage::Stage::instance().getStepCount() + 1;
        EXPECT_DEATH(
            {
                AutomationLog log;
                std::string error;
                if (!log.open(path_, error)) std::exit(0);  // not the death looked for
                GameEvents::report("between steps");
                stage::Stage::instance().addStepHook([&c] {
                    GameEvents::report("before the crash");
                    GameEvents::report("still before it");
                    c.crash();
                });
                test_support::runSteps(1);
            },
            "");
        EXPECT_EQ(readFile(path_), std::to_string(step - 1) + " between steps\n" +
                                       std::to_string(step) + " before the crash\n" +
                                       std::to_string(step) + " still before it\n");
    }
    ::unsetenv(kPathVariable);
}

}  // namespace
