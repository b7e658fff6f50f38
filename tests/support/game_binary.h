#pragma once
// The game binary built beside the test programs, for the tests that run it as a player or
// a script would: <build>/tests/game_tests -> <build>/app/sharp-eyes.
#include <filesystem>

namespace test_support {

inline std::filesystem::path gameBinary() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
           "sharp-eyes";
}

}  // namespace test_support
