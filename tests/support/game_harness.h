#pragma once
// Starts the real game headless, the way the binary does (application delegate, menu
// scene), with a fresh temporary writable directory, a fixed seed and a set local wall
// clock that moves 1/60 s per step. A test steps frames, taps, drags and presses back at
// design points, finds nodes by tag and reads what the game showed, played and saved.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "stage/node.h"
#include "stage/scene.h"

class AppDelegate;

class GameHarness {
  public:
    struct Options {
        std::string now = "2026-03-01T09:00:00";  // local wall-clock time at launch
        long seed = 1;
        std::string dataDir;  // empty: a fresh temporary directory, removed afterwards
        bool launch = true;   // false: prepare only; call launch() yourself
        bool window = false;  // a window instead of the headless stage
        int windowWidth = 800, windowHeight = 480;  // its size in pixels
    };

    GameHarness();
    explicit GameHarness(Options options);
    // A launched harness in a real window through SDL's OpenGL renderer, on the display
    // ./scripts/test names in SHARP_EYES_TEST_DISPLAY (else DISPLAY). Null, with `why`
    // said, where there is no display or no window opens on it.
    static std::unique_ptr<GameHarness> inOpenGlWindow(long seed, std::string& why);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Sets every game variable to its value at program start (a fresh process).
    static void resetGameStateToStart();

    // Runs the application delegate's launch: the menu scene starts running.
    void launch();
    // Ends the running game (as a process exit would) and launches again in the same
    // data directory, with the clock where it is now.
    void relaunch();

    // Starts round R of chapter C straight away (C 0: the challenge mode) from the menu
    // scene, as --round does, and steps once so the play scene is running.
    void startRound(int chapter, int round);

    void step(int frames = 1);
    void tap(float x, float y);  // down, one step, up, one step
    void drag(float x1, float y1, float x2, float y2, int moves);
    void back();  // the back key, then one step
    void enterBackground();
    void enterForeground();

    stage::Scene* scene() const;
    // The node at a path of tags from the running scene: node({3, 30}).
    stage::Node* node(std::initializer_list<int> tags) const;
    template <class T>
    T* find(std::initializer_list<int> tags) const {
        return dynamic_cast<T*>(node(tags));
    }
    // Texts of every system-font label in the subtree, in tree order.
    static std::vector<std::string> labelTexts(const stage::Node* root);

    // What the audio layer was asked to play since launch: "sound F" / "music F".
    std::vector<std::string> sounds() const;
    void clearSounds();
    // Message boxes shown since launch: "TITLE: TEXT".
    std::vector<std::string> messages() const;

    // The centre of a node's bounding box in design points (where to tap a button).
    static stage::Vec2 centreOf(const stage::Node* node);
    void tapNode(const stage::Node* node);

    bool shot(const std::string& pngPath) const;
    const std::string& dataDir() const { return m_dataDir; }
    std::string savePath() const;
    bool stageEnded() const;
    // False when the stage did not open (a window with no display to open it on).
    bool stageOpen() const;

  private:
    void shutDown();
    Options m_options;
    std::string m_dataDir;
    bool m_ownDir = false;
    std::unique_ptr<AppDelegate> m_delegate;
};
