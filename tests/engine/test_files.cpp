// Asset reading, the writable directory and message boxes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "headless_stage.h"
#include "stage/files.h"
#include "stage/message_box.h"

using namespace stage;

// Exercises the shared Files object against real temporary folders, then the message box functions
// in their headless mode. Both keep their settings for the whole process, so a change made in one
// test reaches the tests after it. The assets folder, XDG_DATA_HOME and the message listener are
// therefore put back or cleared before their test ends, while the writable path stays on the last
// folder chosen.
TEST(Files, ReadsAssetsRelativeToTheAssetsDirAndAbsolutePathsAsGiven) {
    const std::string dir = test_support::makeTempDir("assets");
    std::filesystem::create_directories(dir + "/data");
    std::ofstream(dir + "/data/hello.txt") << "hi there";
    Files& files = Files::instance();
    const std::string before = files.getAssetsDir();
    files.setAssetsDir(dir + "/");
    EXPECT_EQ(files.fullPathForFilename("data/hello.txt"), dir + "/data/hello.txt");
    EXPECT_TRUE(files.exists("data/hello.txt"));
    EXPECT_EQ(files.readText("data/hello.txt"), "hi there");
    EXPECT_EQ(files.readText(dir + "/data/hello.txt"), "hi there");
    // Filled beforehand, so the check below shows that a failed read empties the buffer instead of
    // leaving the old three bytes in it.
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(files.readWhole("data/missing.txt", bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(files.exists("data/missing.txt"));
    EXPECT_EQ(files.readText("data/missing.txt"), "");
    files.setAssetsDir(before);
}

TEST(Files, WritablePathIsMadeAndEndsInASlash) {
    const std::string dir = test_support::makeTempDir("data") + "/nested/save";
    Files::instance().setWritablePath(dir);
    const std::string path = Files::instance().getWritablePath();
    EXPECT_EQ(path, dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(Files, WritablePathDefaultsToTheUsersPreferencePath) {
    // SDL puts per-user data under XDG_DATA_HOME: point it at a fresh folder.
    const std::string home = test_support::makeTempDir("xdg");
    const char* saved = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer from getenv. From here on the
    // pointer serves just as a flag: null means the variable was unset and must be unset again.
    const std::string before = saved ? saved : "";
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    Files& files = Files::instance();
    files.setApplicationName("test-org", "test-app");
    files.setWritablePath("");
    const std::string path = files.getWritablePath();
    // Searching backwards from position 0 can match only at the start, so 0 means the path begins
    // with the fresh folder.
    EXPECT_EQ(path.rfind(home + "/", 0), 0u) << path;
    EXPECT_NE(path.find("test-app"), std::string::npos) << path;
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(path));
    // An explicit directory wins over the default.
    const std::string chosen = test_support::makeTempDir("chosen");
    files.setWritablePath(chosen);
    EXPECT_EQ(files.getWritablePath(), chosen + "/");
    if (saved)
        setenv("XDG_DATA_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(MessageBox, HeadlessMessagesAreRecordedAndHeardWithoutBlocking) {
    setMessageBoxHeadless(true);
    clearMessageBoxRecord();
    std::vector<std::string> heard;
    setMessageBoxListener([&](const MessageRecord& m) { heard.push_back(m.title + "|" + m.text); });
    showMessageBox("Not enough gold", "Shop");
    showMessageBox("Saved", "Info");
    ASSERT_EQ(messageBoxRecord().size(), 2u);
    EXPECT_EQ(messageBoxRecord()[0].title, "Shop");
    EXPECT_EQ(messageBoxRecord()[0].text, "Not enough gold");
    EXPECT_EQ(heard, (std::vector<std::string>{"Shop|Not enough gold", "Info|Saved"}));
    // The listener holds a reference to the local vector, so it has to go before the test returns.
    setMessageBoxListener(nullptr);
    clearMessageBoxRecord();
    EXPECT_TRUE(messageBoxRecord().empty());
}
