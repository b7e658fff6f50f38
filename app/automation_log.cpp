#include "automation_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "GameEvents.h"
#include "common.h"
#include "stage/audio.h"
#include "stage/message_box.h"
#include "stage/scene.h"
#include "stage/stage.h"

AutomationLog::~AutomationLog() {
    stopListening();
    if (m_file && m_ownsFile) std::fclose(m_file);
}

bool AutomationLog::open(const std::string& path, std::string& error) {
    // "console": the standard output (in a browser, the page's console).
    m_ownsFile = path != kConsole;
    m_file = m_ownsFile ? std::fopen(path.c_str(), "w") : stdout;
    if (!m_file) {
        error = "cannot write the log " + path + ": " + std::strerror(errno);
        return false;
    }
    listen();
    return true;
}

void AutomationLog::write(const std::string& event) {
    if (!m_file) return;
    std::fprintf(m_file, "%" PRIu64 " %s\n", stage::Stage::instance().getStepCount(),
                 event.c_str());
    std::fflush(m_file);  // a crash keeps the events before it
}

void AutomationLog::listen() {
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
    if (!m_file) return;
    stage::Audio::instance().setListener({});
    stage::setMessageBoxListener({});
    stage::Stage::instance().setSceneListener({});
    common::saveListener = {};
    GameEvents::setListener({});
}
