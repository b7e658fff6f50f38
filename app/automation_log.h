#pragma once
// The automation event log: one line per event, each starting with the step number.
//   <step> sound click.ogg | <step> music music_game_bg_2.mp3 | <step> scene menu
//   <step> message TITLE: TEXT | <step> save PATH (or "save-failed PATH")
#include <cstdio>
#include <string>

class AutomationLog {
  public:
    AutomationLog() = default;
    ~AutomationLog();
    AutomationLog(const AutomationLog&) = delete;
    AutomationLog& operator=(const AutomationLog&) = delete;

    // The path that writes the log to the standard output instead of a file (a browser
    // page shows it in its console).
    static constexpr const char* kConsole = "console";

    // Opens the file and starts listening; false with `error` set when it cannot be opened.
    bool open(const std::string& path, std::string& error);
    void write(const std::string& event);

  private:
    void listen();
    void stopListening();
    std::FILE* m_file = nullptr;
    bool m_ownsFile = false;
};
