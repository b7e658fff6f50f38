// Entry point: reads the command line, sets up files, runs the application.
#include <cstdio>

#include "command_line.h"
#include "engine_demo.h"
#include "stage/application.h"
#include "stage/files.h"

int main(int argc, char** argv) {
    CommandLine options;
    std::string error;
    if (parseCommandLine(argc, argv, options, error) != ParseStatus::Ok) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), commandLineUsage(argv[0]).c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", commandLineUsage(argv[0]).c_str());
        return 0;
    }

    stage::Files& files = stage::Files::instance();
    files.setApplicationName("sharp-eyes", "sharp-eyes");
    if (!options.assetsDir.empty()) files.setAssetsDir(options.assetsDir);
    if (!options.dataDir.empty()) files.setWritablePath(options.dataDir);

    stage::RunOptions run;
    run.stage.headless = options.headless;
    run.stage.title = "火眼金睛";
    run.maxSteps = options.frames;
    run.shotPath = options.shotPath;

    EngineDemo delegate;
    return stage::Application::run(delegate, run);
}
