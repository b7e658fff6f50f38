#pragma once
// The automation event log: one line per event, each starting with the step number.
//   <step> sound click.ogg | <step> music music_game_bg_2.mp3 | <step> scene menu
//   <step> message TITLE: TEXT | <step> save PATH (or "save-failed PATH")
//
// A log file gets a step's lines together when the step ends (a round's build logs
// hundreds of lines in one step); a line written between steps goes out at once. A fatal
// signal (a crash, an abort) writes out the lines of the step in hand before the program
// dies, so a crash keeps every event before it. The standard output ("console") gets
// each line as it comes, in turn with whatever else the program prints there.
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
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
    // The lines held for the end of a step; a longer step writes them out as it fills.
    static constexpr size_t kHeldBytes = 64 * 1024;

    // Opens the file and starts listening; false with `error` set when it cannot be opened.
    bool open(const std::string& path, std::string& error);
    void write(const std::string& event);

    // Writes out the held lines (the end of a step, the close; a fatal signal does the
    // same through writeHeldAfterFault).
    void writeHeld();
    // For the fatal signal's handler: writes what is held with nothing but write(2).
    void writeHeldAfterFault();

  private:
    void listen();
    void stopListening();
    void append(const char* text, size_t length);

    std::FILE* m_console = nullptr;  // the standard output, for kConsole
    int m_fd = -1;                   // the log file
    // The held lines: bytes [m_out, m_used) are not in the file yet. Both only grow
    // between writeHeld calls, each after the bytes it covers are in place, so the signal
    // handler sees whole lines.
    std::unique_ptr<char[]> m_held;
    std::atomic<size_t> m_used{0}, m_out{0};
    int m_stepEndHook = -1;
};
