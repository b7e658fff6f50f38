/*
 * Runs the whole game inside a test: it opens a stage, headless or in a real window, starts the
 * app delegate with a given seed, clock and data directory, and drives it frame by frame. Input is
 * queued on the stage and handled by the step that follows, so the input methods step the stage
 * themselves. Stage, clock, audio record and game state belong to the whole process; hence
 * harnesses must not overlap in time. Relaunching shuts the game down and starts it again on the
 * same data directory.
 */
#include "game_harness.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "AppDelegate.h"
#include "headless_stage.h"
#include "round/GamePlay.h"
#include "save/common.h"
#include "stage/application.h"
#include "stage/audio.h"
#include "stage/files.h"
#include "stage/label.h"
#include "stage/message_box.h"
#include "stage/stage.h"
#include "state/GameState.h"
#include "state/System.h"

namespace {

// A window that cannot be opened raises no exception: the stage stays closed, the constructor then
// skips the launch, and inOpenGlWindow() turns that into a null result.
void openStage(const GameHarness::Options& options) {
    if (options.window) {
        if (!test_support::openWindowStage(options.windowWidth, options.windowHeight)) return;
    } else {
        test_support::openHeadlessStage();
    }
    stage::Audio::instance().setRecording(true);  // sounds() reads the record
    stage::Stage::instance().setRenderEnabled(true);
}

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sharp-eyes-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X in place, so it needs a writable string that
    // ends with them. The slash is added afterwards because savePath() simply appends the file
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    return pattern + "/";
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

// Returns null with the reason in `why` when there is no display or no window, so that a test can
// skip itself instead of failing.
std::unique_ptr<GameHarness> GameHarness::inOpenGlWindow(long seed, std::string& why) {
    const char* display = std::getenv("SHARP_EYES_TEST_DISPLAY");
    // An empty variable counts as unset, and the test's own display is preferred to the general
    // one.
    if (!display || !*display) display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "no display (./scripts/test starts Xvfb for this)";
        return nullptr;
    }
    // SDL picks its video driver when video starts, so these are set before the harness opens the
    // stage. The last argument, 1, replaces a value already in the environment.
    SDL_setenv("DISPLAY", display, 1);
    SDL_setenv("SDL_VIDEODRIVER", "x11", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    Options options;
    options.seed = seed;
    options.window = true;
    auto game = std::make_unique<GameHarness>(options);
    // Stages opened after this one are headless again.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!game->stageOpen()) {
        why = std::string("no window could be opened: ") + SDL_GetError();
        return nullptr;
    }
    return game;
}

// The writable path, the start values and the clock are all in place before launch(), since the
// game may read them as it starts. With options.launch off, the test calls launch() itself.
GameHarness::GameHarness(Options options) : m_options(std::move(options)) {
    openStage(m_options);
    m_dataDir = m_options.dataDir;
    // Only a directory made here is removed by the destructor; one passed in stays, so a later
    // harness can go on from its save. A given "/tmp/a" becomes "/tmp/a/".
    if (m_dataDir.empty()) {
        m_dataDir = makeTempDir();
        m_ownDir = true;
    } else if (m_dataDir.back() != '/') {
        m_dataDir += '/';
    }
    stage::Files::instance().setWritablePath(m_dataDir);
    resetGameStateToStart();
    if (!System::setClock(m_options.now)) throw std::runtime_error("bad clock " + m_options.now);
    if (m_options.launch && stageOpen()) launch();
}

// The game is shut down while the stage is still open, and the data directory goes last, once
// nothing runs that could write to it. Errors in removing it are collected rather than thrown, as
// an exception leaving a destructor would end the program.
GameHarness::~GameHarness() {
    shutDown();
    test_support::closeHeadlessStage();
    System::useSystemClock();
    if (m_ownDir) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
}

void GameHarness::resetGameStateToStart() {
    restoreStartValues();
}

// Shutting down first lets this be called on a running game. The records are cleared so that
// sounds() and messages() tell of this launch only.
void GameHarness::launch() {
    shutDown();
    stage::Audio::instance().clearRecord();
    stage::clearMessageBoxRecord();
    m_delegate = std::make_unique<AppDelegate>(m_options.seed);
    m_delegate->applicationDidFinishLaunching();
}

void GameHarness::relaunch() {
    // As a new process would: a fresh stage and start values, the same data directory,
    // the clock where it is now.
    const int64_t nowMicros = System::currentTimeMillis() * 1000;
    shutDown();
    test_support::closeHeadlessStage();
    openStage(m_options);
    stage::Files::instance().setWritablePath(m_dataDir);
    resetGameStateToStart();
    // The time was read before the shutdown and is set again here, so the restart itself takes no
    // game time. It is kept in whole milliseconds: 1,500,700 microseconds come back as 1,500,000.
    System::setClockMicros(nowMicros);
    launch();
}

// Does nothing when no game was launched, so the destructor, launch() and relaunch() can call it
// unconditionally.
void GameHarness::shutDown() {
    if (!m_delegate) return;
    // Let the running scene leave the stage, as it does when the process ends.
    stage::Stage& stage = stage::Stage::instance();
    stage.replaceScene(stage::Scene::create());
    stage.startLoop();
    stage.step();
    // The delegate goes last, after the step in which an empty scene takes the place of the
    // game's.
    m_delegate.reset();
}

void GameHarness::startRound(int chapter, int round) {
    GamePlay::startRound(chapter, round);
    step();
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) stage::Stage::instance().step();
}

// Press and release fall in separate frames, so a tap moves the game on by two frames.
void GameHarness::tap(float x, float y) {
    stage::Stage::instance().queueTouchDown({x, y});
    step();
    stage::Stage::instance().queueTouchUp({x, y});
    step();
}

// Takes moves + 2 frames. The moves are evenly spaced and the last lands on the end point: from x
// = 600 to 200 in 12 moves, the first is at 566.7 and the twelfth at 200. With no moves, only the
// press and the release remain.
void GameHarness::drag(float x1, float y1, float x2, float y2, int moves) {
    stage::Stage& stage = stage::Stage::instance();
    stage.queueTouchDown({x1, y1});
    step();
    for (int i = 1; i <= moves; ++i) {
        const float t = float(i) / float(moves);
        stage.queueTouchMove({x1 + (x2 - x1) * t, y1 + (y2 - y1) * t});
        step();
    }
    stage.queueTouchUp({x2, y2});
    step();
}

void GameHarness::back() {
    stage::Stage::instance().queueBackKey();
    step();
}

// Needs a launched game, as the delegate is dereferenced without a check; the same goes for
// enterForeground().
void GameHarness::enterBackground() {
    stage::Application::enterBackground(*m_delegate);
}
void GameHarness::enterForeground() {
    stage::Application::enterForeground(*m_delegate);
}

stage::Scene* GameHarness::scene() const {
    return stage::Stage::instance().getRunningScene();
}

// Follows the tags downwards from the running scene, one level for each tag. A missing child gives
// null, and an empty list gives the scene itself.
stage::Node* GameHarness::node(std::initializer_list<int> tags) const {
    stage::Node* n = scene();
    for (int tag : tags) {
        if (!n) return nullptr;
        n = n->getChildByTag(tag);
    }
    return n;
}

// Lists a parent's text before its children's, in child order. Hidden labels are included, since
// visibility is not looked at; a null root gives an empty list.
std::vector<std::string> GameHarness::labelTexts(const stage::Node* root) {
    std::vector<std::string> out;
    if (!root) return out;
    if (auto* label = dynamic_cast<const stage::Label*>(root)) out.push_back(label->getString());
    for (const stage::Node* child : root->getChildren()) {
        for (std::string& t : labelTexts(child)) out.push_back(std::move(t));
    }
    return out;
}

// Entries read "music " or "sound " followed by the file, in the order of the record, which starts
// afresh at launch() and clearSounds().
std::vector<std::string> GameHarness::sounds() const {
    std::vector<std::string> out;
    for (const stage::AudioRequest& r : stage::Audio::instance().record()) {
        out.push_back((r.kind == stage::AudioRequest::Kind::Music ? "music " : "sound ") + r.file);
    }
    return out;
}

void GameHarness::clearSounds() {
    stage::Audio::instance().clearRecord();
}

std::vector<std::string> GameHarness::messages() const {
    std::vector<std::string> out;
    for (const stage::MessageRecord& m : stage::messageBoxRecord()) {
        out.push_back(m.title + ": " + m.text);
    }
    return out;
}

// The bounding box is in the parent's coordinates, so it is the parent that converts the centre to
// world coordinates. A node without a parent is taken to be in them already.
stage::Vec2 GameHarness::centreOf(const stage::Node* node) {
    const stage::Rect box = node->getBoundingBox();
    const stage::Vec2 local(box.midX(), box.midY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
}

void GameHarness::tapNode(const stage::Node* node) {
    const stage::Vec2 p = centreOf(node);
    tap(p.x, p.y);
}

bool GameHarness::shot(const std::string& pngPath) const {
    return stage::Stage::instance().saveFrame(pngPath);
}

std::string GameHarness::savePath() const {
    return m_dataDir + "duv_data.bin";
}

bool GameHarness::stageEnded() const {
    return stage::Stage::instance().isEnding();
}

bool GameHarness::stageOpen() const {
    return stage::Stage::instance().isOpen();
}
