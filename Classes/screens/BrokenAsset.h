#pragma once
// A game file that is missing or cannot be read (a sheet, a picture, a font, a particle
// list, a data file) ends the launch: a game with holes in its menus or an empty picture
// is no game. The first such file is said once, by name, in a message box (so the
// automation log has it) and on the standard error, and the stage ends; the files that fail
// after it only follow from it and are not said again. This covers files loaded at any
// time, not only at start-up.
#include <string>

class BrokenAsset {
  public:
    // The binary's exit status after a broken file.
    static constexpr int kExitStatus = 4;

    // Takes the engine's reports of files it could not load, from now on; a new launch
    // starts with none found.
    static void watch();
    // Says a file of the game's own (a data file) is broken, as the engine does its own;
    // `line`, when above 0, is the line of the file at fault, said with the file.
    static void report(const std::string& file, const std::string& reason, int line = 0);

    static bool found();
    // The first broken file, with the assets' folder in front, and what is wrong with it.
    static const std::string& file();
    static const std::string& reason();
};
