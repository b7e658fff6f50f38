/*
 * Turns game events into text lines led by the step count and gets them to a file or the standard
 * output. The callbacks set in listen all go through write, which for a file copies the line into
 * a fixed buffer that the step-end hook empties. That buffer and its two atomic offsets are shared
 * with the fatal-signal handler, which carries on where the normal path stopped. Nothing is logged
 * until open succeeds, and the destructor takes apart what open set up.
 */
#include "automation_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstring>
#include <iterator>

#include "save/common.h"
#include "stage/audio.h"
#include "stage/message_box.h"
#include "stage/scene.h"
#include "stage/stage.h"
#include "state/GameEvents.h"

namespace {

// Writes bytes [*out, used) of `bytes` to `fd`, moving *out past what was written; stops
// at an error (the log is an observer: a full disk must not stop the game).
void writeOut(int fd, const char* bytes, std::atomic<size_t>& out, size_t used) {
    size_t at = out.load();
    while (at < used) {
        const ssize_t n = ::write(fd, bytes + at, used - at);
        // Interrupted by a signal before a byte went out: try again from the same place.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += size_t(n);
        // Stored after each partial write, so a handler that breaks in goes on from here instead
        // of from the start.
        out.store(at);
    }
}

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
// The log whose held lines a fatal signal writes out, and the handlers it stood in for.
std::atomic<AutomationLog*> g_faultLog{nullptr};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Same order as kFatalSignals: entry i is what stood in for signal i.
struct sigaction g_previous[std::size(kFatalSignals)];

void onFatalSignal(int signal, siginfo_t* info, void*) {
    // write and sigaction may change errno, which the interrupted code could still be about to
    // read.
    const int saved = errno;
    if (AutomationLog* log = g_faultLog.load()) log->writeHeldAfterFault();
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    errno = saved;
    // A fault comes back at once when the faulting instruction runs again, now to the
    // handler before this one; a signal that was sent (kill, raise, abort) is sent again.
    if (!info || info->si_code <= 0) raise(signal);
}

void catchFatalSignals(AutomationLog* log) {
    // Set before the first handler goes in, so a signal that arrives halfway already finds its
    // log. There is one slot, so one file log at a time is covered.
    g_faultLog.store(log);
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &action, &g_previous[i]);
}

void releaseFatalSignals(AutomationLog* log) {
    // A log that does not hold the slot must leave the handlers of the one that does.
    if (g_faultLog.load() != log) return;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        sigaction(kFatalSignals[i], &g_previous[i], nullptr);
    g_faultLog.store(nullptr);
}
#else
// No fatal signals to catch on these platforms; the empty pair lets open and the destructor call
// them without a condition.
void catchFatalSignals(AutomationLog*) {}
void releaseFatalSignals(AutomationLog*) {}
#endif

}  // namespace

AutomationLog::~AutomationLog() {
    stopListening();
    if (m_stepEndHook >= 0) stage::Stage::instance().removeStepHook(m_stepEndHook);
    // The lines go out while the handlers still stand, and the handlers go before the descriptor
    // closes, so none of them writes to a closed descriptor.
    if (m_fd >= 0) {
        writeHeld();
        releaseFatalSignals(this);
        ::close(m_fd);
    }
}

bool AutomationLog::open(const std::string& path, std::string& error) {
    // "console": the standard output (in a browser, the page's console).
    if (path == kConsole) {
        // m_fd stays -1 and no buffer, hook or handler is set up: console lines are flushed one by
        // one in write.
        m_console = stdout;
    } else {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            error = "cannot write the log " + path + ": " + std::strerror(errno);
            return false;
        }
        // The buffer must exist before the hook and the handlers that read it.
        m_held = std::make_unique<char[]>(kHeldBytes);
        m_stepEndHook = stage::Stage::instance().addStepEndHook([this] { writeHeld(); });
        catchFatalSignals(this);
    }
    listen();
    return true;
}

void AutomationLog::write(const std::string& event) {
    const uint64_t step = stage::Stage::instance().getStepCount();
    if (m_console) {
        std::fprintf(m_console, "%" PRIu64 " %s\n", step, event.c_str());
        std::fflush(m_console);
        return;
    }
    if (m_fd < 0) return;
    // Room for the largest 64-bit count: 20 digits, the space and the closing zero make 22.
    char number[24];
    const int digits = std::snprintf(number, sizeof number, "%" PRIu64 " ", step);
    std::string line;
    line.reserve(size_t(digits) + event.size() + 1);
    line.append(number, size_t(digits)).append(event).push_back('\n');
    append(line.data(), line.size());
    if (!stage::Stage::instance().isStepping()) writeHeld();
}

void AutomationLog::append(const char* text, size_t length) {
    // With 65,000 bytes held, a line of 1,000 would pass 65,536: the held lines go out first and
    // this one starts at offset 0.
    if (m_used.load() + length > kHeldBytes) writeHeld();
    // A line longer than the whole buffer skips it. The held lines were written just above, so the
    // order in the file still holds.
    if (length > kHeldBytes) {
        std::atomic<size_t> out{0};
        writeOut(m_fd, text, out, length);
        return;
    }
    const size_t used = m_used.load();
    std::memcpy(m_held.get() + used, text, length);
    m_used.store(used + length);  // the line is whole before the handler can see it
}

void AutomationLog::writeHeld() {
    if (m_fd < 0 || m_used.load() == 0) return;
    writeOut(m_fd, m_held.get(), m_out, m_used.load());
    // m_used goes to 0 first: a signal between the two stores then sees nothing left, where the
    // other order would write every line twice. Bytes that an error kept out of the file are
    // dropped here.
    m_used.store(0);
    m_out.store(0);
}

void AutomationLog::writeHeldAfterFault() {
    if (m_fd >= 0 && m_held) writeOut(m_fd, m_held.get(), m_out, m_used.load());
}

void AutomationLog::listen() {
    // The callbacks hold a bare `this`, so stopListening has to clear them before the log is gone.
    stage::Audio::instance().setListener([this](const stage::AudioRequest& r) {
        write((r.kind == stage::AudioRequest::Kind::Music ? "music " : "sound ") + r.file);
    });
    stage::setMessageBoxListener(
        [this](const stage::MessageRecord& m) { write("message " + m.title + ": " + m.text); });
    stage::Stage::instance().setSceneListener(
        [this](stage::Scene* scene) { write("scene " + (scene ? scene->getName() : "")); });
    common::saveListener = [this](const std::string& path, bool written) {
        write((written ? "save " : "save-failed ") + path);
    };
    GameEvents::setListener([this](const std::string& line) { write(line); });
}

void AutomationLog::stopListening() {
    // A log that was not opened set no listeners, so it must not clear those of another.
    if (!m_console && m_fd < 0) return;
    stage::Audio::instance().setListener({});
    stage::setMessageBoxListener({});
    stage::Stage::instance().setSceneListener({});
    common::saveListener = {};
    GameEvents::setListener({});
}
