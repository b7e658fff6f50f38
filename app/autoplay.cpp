/*
 * Plays the game by itself through queued touches, as a player's finger would. A step hook works
 * through a queue of gesture operations; when the queue is empty, plan looks at which screens are
 * up and queues the next gesture. A listener on the game's event lines counts finished rounds and
 * moves the limit after which a run without progress is given up. The level sets the pauses and
 * the chance of a miss, and the random choices draw from one seeded generator.
 */
#include "autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "autoplay_view.h"
#include "round/GalleryLayer.h"
#include "round/GameUI.h"
#include "screens/GameAbout.h"
#include "screens/GameExit.h"
#include "screens/GameExitMenu.h"
#include "screens/GameHelp.h"
#include "screens/GameJiNeng.h"
#include "screens/GameMenuLayer.h"
#include "screens/GameOver.h"
#include "screens/GamePause.h"
#include "screens/GameRound.h"
#include "screens/GameShop.h"
#include "screens/GameXuanGuan.h"
#include "screens/Gamedl.h"
#include "stage/stage.h"
#include "state/GameEvents.h"
#include "state/GameState.h"
#include "state/System.h"
#include "widgets/ScreenShape.h"

using autoplay::pressableButton;
using autoplay::screenOf;

// The level is clamped because missChance and thinkFrames use it as a table index. A round count
// of 0 or less sets no limit: plan ends the run by count only when it is above 0.
AutoPlayer::AutoPlayer(int level, uint32_t seed, int rounds)
    : m_level(std::clamp(level, kMinLevel, kMaxLevel)), m_roundsWanted(rounds), m_rng(seed) {}

AutoPlayer::~AutoPlayer() {
    if (m_hook >= 0) stage::Stage::instance().removeStepHook(m_hook);
    if (m_listener >= 0) GameEvents::removeListener(m_listener);
}

void AutoPlayer::install() {
    // Each part is added once, however often install is called; both hold `this`, so the
    // destructor removes them.
    if (m_hook < 0) m_hook = stage::Stage::instance().addStepHook([this] { onStep(); });
    // The end of a round is what the result screen shows; counting it here saves reading
    // the result's pictures.
    if (m_listener < 0) {
        m_listener = GameEvents::addListener([this](const std::string& line) {
            // rfind with position 0 tests whether the line starts with the word. "clock " is 6
            // characters, so "clock 900" reports 900.
            if (line.rfind("end ", 0) == 0) roundEnded();
            if (line.rfind("round ", 0) == 0) m_tapsThisRound = 0;
            if (line.rfind("clock ", 0) == 0) clockReported(std::atoi(line.c_str() + 6));
        });
    }
}

// Called for each clock line. The first one after a round's end only records the value, as
// m_lastClock is -1. Later, with 500 steps gone and 900 frames left, the limit becomes at least
// 1400 + kStuckSteps; max keeps a later report from lowering it.
void AutoPlayer::clockReported(int framesLeft) {
    // A clock that moved since its last report runs; one that stands still (a tutorial
    // waiting, or a game gone wrong) gives no more time.
    if (m_lastClock >= 0 && framesLeft != m_lastClock)
        m_stuckLimit =
            std::max(m_stuckLimit, m_stepsSinceEnd + std::max(framesLeft, 0) + kStuckSteps);
    m_lastClock = framesLeft;
}

void AutoPlayer::roundEnded() {
    ++m_roundsEnded;
    // The next round starts with a fresh allowance, and the clock of the last one must not be
    // compared with the new one.
    m_stepsSinceEnd = 0;
    m_stuckLimit = kStuckSteps;
    m_lastClock = -1;
    if (m_roundsEnded % kStatsEvery != 0) return;
    // The second number in statm is the resident pages, counted here at 4 KB each: 25,000 pages
    // print as 100000. It stays -1 where the file cannot be read.
    long rssKb = -1;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2) rssKb = resident * 4;
        std::fclose(f);
    }
    std::printf("autoplay: rounds %d nodes %zu rss_kb %ld\n", m_roundsEnded,
                stage::Node::liveCount(), rssKb);
    std::fflush(stdout);
}

void AutoPlayer::onStep() {
    stage::Stage& stage = stage::Stage::instance();
    if (m_endAsked) return;
    // Counted ahead of the wait below, so steps spent waiting use up the limit too.
    if (++m_stepsSinceEnd > m_stuckLimit) {
        std::fprintf(stderr, "autoplay: gave up: no round ended in %d steps\n", m_stuckLimit);
        m_stuck = true;
        m_endAsked = true;
        stage.end();
        return;
    }
    if (m_wait > 0) {
        --m_wait;
        return;
    }
    // plan may queue nothing, for instance when it ends the run; the loop is then skipped and the
    // next step asks again.
    if (m_ops.empty()) plan();
    while (!m_ops.empty()) {
        // A copy, because pop_front destroys the element.
        const Op op = m_ops.front();
        m_ops.pop_front();
        switch (op.kind) {
            case Op::Kind::Down:
                stage.queueTouchDown(op.p);
                break;
            case Op::Kind::Move:
                stage.queueTouchMove(op.p);
                break;
            case Op::Kind::Up:
                stage.queueTouchUp(op.p);
                break;
            case Op::Kind::Wait:
                // This step is the first of the wait: 3 frames leave m_wait at 2, two more steps
                // count it down, and the operation after it runs three steps from now.
                m_wait = op.frames - 1;
                return;
        }
    }
}

// --- gestures ----------------------------------------------------------------------

void AutoPlayer::idle(int frames) {
    // At least one step, so operations on either side of an idle do not land in the same step.
    m_ops.push_back({Op::Kind::Wait, {}, std::max(1, frames)});
}

void AutoPlayer::tapAt(stage::Vec2 p, int waitAfter) {
    m_ops.push_back({Op::Kind::Down, p, 0});
    idle(1);
    m_ops.push_back({Op::Kind::Up, p, 0});
    idle(waitAfter);
}

void AutoPlayer::press(stage::MenuItem* item, int waitAfter) {
    // The button's place is read now and only the point goes into the queue, so a button deleted
    // before the touch is not reached through an old pointer.
    tapAt(autoplay::centreOnScreen(item), waitAfter);
}

void AutoPlayer::swipe(float fromX, float toX, float y) {
    constexpr int kMoves = 10;
    m_ops.push_back({Op::Kind::Down, {fromX, y}, 0});
    // Ten moves a step apart: from 600 to 300 the finger goes 30 points a step, 570 first and 300
    // last.
    for (int i = 1; i <= kMoves; ++i) {
        idle(1);
        m_ops.push_back({Op::Kind::Move, {fromX + (toX - fromX) * i / kMoves, y}, 0});
    }
    idle(1);
    m_ops.push_back({Op::Kind::Up, {toX, y}, 0});
    idle(thinkFrames());
}

namespace {
// A menu laid out on 800 points sits in the middle of a wider screen: its points move by
// this much.
float centring() {
    // An extra width of 160 moves the points by 80.
    return extraWidth() / 2;
}
}  // namespace

// The picture follows the finger point for point: a finger that moves dx moves it by
// dx, in moves of at most 20 points a frame. It rests before it lifts, so the picture
// does not glide on past what it was to bring into view.
void AutoPlayer::dragPicture(float dx) {
    constexpr float kMaxStep = 20;
    constexpr float kLongest = 600;  // the finger stays on the screen; longer drags come again
    dx = std::clamp(dx, -kLongest, kLongest);
    // A dx of 250 takes 13 moves of about 19 points, from 125 left of the middle to 125 right of
    // it. max keeps one move for a dx of 0, which would otherwise give none.
    const int moves = std::max(1, int(std::ceil(std::abs(dx) / kMaxStep)));
    const float startX = screenWidth() / 2 - dx / 2;
    const float y = 240;
    m_ops.push_back({Op::Kind::Down, {startX, y}, 0});
    for (int i = 1; i <= moves; ++i) {
        idle(1);
        m_ops.push_back({Op::Kind::Move, {startX + dx * float(i) / float(moves), y}, 0});
    }
    idle(PictureDrag::kSpeedFrames + 1);
    m_ops.push_back({Op::Kind::Up, {startX + dx, y}, 0});
    idle(thinkFrames());
}

// A look elsewhere: 200 points at 20 a frame, lifted while moving, so that the picture
// glides on; the next look waits until it has stopped (a touch would stop it).
void AutoPlayer::flickPicture(float direction) {
    constexpr float kStep = 20;
    constexpr int kMoves = 10;
    // Only the sign of `direction` counts, and 0 goes to the right. The finger starts 100 points
    // to one side of the middle and lifts 100 points to the other.
    const float dir = direction < 0 ? -1.0f : 1.0f;
    const float startX = screenWidth() / 2 - dir * kStep * kMoves / 2;
    const float y = 240;
    m_ops.push_back({Op::Kind::Down, {startX, y}, 0});
    for (int i = 1; i <= kMoves; ++i) {
        idle(1);
        m_ops.push_back({Op::Kind::Move, {startX + dir * kStep * float(i), y}, 0});
    }
    idle(1);
    m_ops.push_back({Op::Kind::Up, {startX + dir * kStep * kMoves, y}, 0});
    idle(std::max(thinkFrames(), PictureDrag::kGlideFrames + 2));
}

bool AutoPlayer::chance(double p) {
    // Each call uses up a draw, so a call added, removed or moved changes the later choices of a
    // run with the same seed.
    return std::uniform_real_distribution<double>(0, 1)(m_rng) < p;
}

int AutoPlayer::pick(int n) {
    // A list of one takes no draw. An empty list gives 0 as well, so callers check for that before
    // they index.
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng);
}

double AutoPlayer::missChance() const {
    // One entry for each level from kMinLevel up, as in thinkFrames: the range of levels and the
    // length of both tables must change together.
    static constexpr double kMiss[] = {0.25, 0.15, 0.08, 0.03, 0};
    return kMiss[m_level - kMinLevel];
}

int AutoPlayer::thinkFrames() const {
    static constexpr int kFrames[] = {40, 30, 20, 14, 8};
    return kFrames[m_level - kMinLevel];
}

// --- what to do next ---------------------------------------------------------------

void AutoPlayer::plan() {
    stage::Scene* scene = autoplay::runningScene();
    // Nothing to act on yet: look again in ten steps.
    if (!scene) return idle(10);
    // Waits for the result screen instead of stopping as soon as the count is reached.
    if (m_roundsWanted > 0 && m_roundsEnded >= m_roundsWanted &&
        screenOf<GameOver>(GameOver::kTag)) {
        stage::Stage::instance().end();
        m_endAsked = true;
        return;
    }
    // The order matters: a pop-over gets the touches before the menu screens, and both before a
    // running round. Each of the two returns true when it has dealt with a screen, even if it only
    // chose to wait.
    if (planPopOver()) return;
    if (planMenuScene()) return;
    GameUI* hud = screenOf<GameUI>(GameUI::kTag);
    GalleryLayer* picture = screenOf<GalleryLayer>(GalleryLayer::kTag);
    if (hud && picture && game_state == 1) return planRound(hud, picture);
    idle(10);  // a transition, a result still building, a notice sliding
}

bool AutoPlayer::planMenuScene() {
    if (auto* reward = screenOf<Gamedl>(Gamedl::kTag)) {
        // Let the claim animation play before closing the reward.
        if (stage::MenuItem* close = pressableButton(reward, "fh.png")) {
            // Queued ahead of the press, so the animation gets its time before the finger goes
            // down.
            idle(120);
            press(close, thinkFrames());
        } else {
            idle(10);
        }
        return true;
    }
    if (auto* confirm = screenOf<GameExit>(GameExit::kTag)) {
        if (stage::MenuItem* cancel = pressableButton(confirm, "quxiao.png"))
            return press(cancel, thinkFrames()), true;
        return idle(10), true;
    }
    if (stage::Node* page = autoplay::screenWithTag(GameHelp::kTag)) {
        // Both pages are looked up under GameHelp's tag, so the type has to tell them apart. Any
        // other node with that tag, or a page without a pressable button, falls through to the
        // checks below.
        if (dynamic_cast<GameHelp*>(page) || dynamic_cast<GameAbout*>(page)) {
            if (stage::MenuItem* close = pressableButton(page, "fh.png"))
                return press(close, thinkFrames()), true;
        }
    }
    if (auto* chapters = screenOf<GameXuanGuan>(GameXuanGuan::kTag)) {
        // Now and then the challenge; otherwise the highest open chapter (the padlocks).
        const int want = chance(0.2) ? 0 : std::clamp(RoundIDMax, 1, 3);
        // Swipes left while RoundId is below the wanted chapter, right while it is above, and taps
        // the middle when they agree. `want` is drawn anew at each plan, so the goal can change
        // between two swipes.
        if (RoundId < want) {
            swipe(600 + centring(), 300 + centring(), 240);
        } else if (RoundId > want) {
            swipe(200 + centring(), 500 + centring(), 240);
        } else {
            tapAt({400 + centring(), 240}, 30);
        }
        (void)chapters;
        return true;
    }
    if (screenOf<GameRound>(GameRound::kTag)) {
        // The highest open round, sometimes an earlier one, never one whose ring shows it
        // cooling down; a chapter without a playable round goes back.
        const int chapter = std::clamp(RoundId, 1, 3);
        // Clamped to the 15 rounds of a chapter, which keeps the index into m_lTime within that
        // chapter's part.
        const int open = std::clamp(RoundMax[chapter - 1], 1, 15);
        std::vector<int> playable;
        for (int n = 1; n <= open; ++n) {
            // 15 stamps for each chapter: chapter 2, round 3 is index 17. Stamps are in
            // milliseconds, and a round is open again 1200 seconds after its stamp; 0 or less
            // means it has none.
            const int64_t stamp = m_lTime[(chapter - 1) * 15 + n - 1];
            const int64_t now = System::currentTimeMillis();
            if (stamp <= 0 || (now - stamp) / 1000 >= 1200) playable.push_back(n);
        }
        if (playable.empty()) {
            if (stage::MenuItem* close = pressableButton(autoplay::screenWithTag(2), "fh.png"))
                return press(close, thinkFrames()), true;
            return idle(60), true;
        }
        int n = playable.back();
        // The size less one leaves the last entry out of the draw: from 1, 2 and 4 it picks 1 or
        // 2, so this is truly an earlier round.
        if (playable.size() > 1 && chance(0.2)) n = playable[pick(int(playable.size()) - 1)];
        // Five rounds to a row, rows going down from the top: round 8 is row 1, column 2, which
        // gives x 394 (before centring) and y 211.
        const int i = (n - 1) / 5, j = (n - 1) % 5;
        tapAt({132.0f * j + 130 + centring(), 480.0f - 125 * i - 144}, 30);
        return true;
    }
    if (auto* menu = screenOf<GameMenuLayer>(GameMenuLayer::kTag)) {
        stage::Node* buttons = menu->getChildByTag(GameMenuLayer::kMenuTag);
        const std::vector<stage::MenuItem*> items = autoplay::pressableButtons(buttons);
        // The start button is the last of the menu's items.
        if (!items.empty()) return press(items.back(), thinkFrames()), true;
        return idle(10), true;
    }
    return false;
}

bool AutoPlayer::planPopOver() {
    using autoplay::screenWithTag;
    if (auto* skills = screenOf<GameJiNeng>(GameJiNeng::kTag)) {
        const std::vector<stage::MenuItem*> all = autoplay::pressableButtons(skills);
        std::vector<stage::MenuItem*> upgrades;
        for (stage::MenuItem* b : all)
            if (autoplay::showsFrame(b, "jsjd.png")) upgrades.push_back(b);
        // Half the time one upgrade is pressed, and the close follows in the same queue. If
        // neither button can be pressed, nothing is queued and the next step plans again.
        if (!upgrades.empty() && chance(0.5)) {
            press(upgrades[pick(int(upgrades.size()))], thinkFrames());
        }
        if (stage::MenuItem* close = pressableButton(skills, "fh.png")) press(close, thinkFrames());
        return true;
    }
    if (auto* leave = screenOf<GameExitMenu>(GameExitMenu::kTag)) {
        // Leaves in 3 of 10 cases and otherwise cancels; the long pause after the press gives the
        // scene time to change.
        const char* choice = chance(0.3) ? "queding.png" : "quxiao.png";
        if (stage::MenuItem* b = pressableButton(leave, choice)) return press(b, 90), true;
        return idle(10), true;
    }
    if (auto* shop = screenOf<GameShop>(GameShop::kTag)) {
        std::vector<stage::MenuItem*> buys;
        for (stage::MenuItem* b : autoplay::pressableButtons(shop))
            if (autoplay::showsFrame(b, "p_goumaid.png")) buys.push_back(b);
        // At most one purchase for each plan, and the close is queued right behind it.
        if (!buys.empty() && chance(0.7)) press(buys[pick(int(buys.size()))], thinkFrames());
        if (stage::MenuItem* close = pressableButton(shop, "fh.png")) press(close, thinkFrames());
        return true;
    }
    if (auto* result = screenOf<GameOver>(GameOver::kTag)) {
        // Buttons answer once the first star has landed.
        stage::MenuItem* next = pressableButton(result, "oxygd.png");
        stage::MenuItem* again = pressableButton(result, "ocxksd.png");
        if (!next && !again) return idle(10), true;
        // Three times the usual pause on a result: 120 steps at the lowest level, 24 at the
        // highest.
        idle(thinkFrames() * 3);
        stage::MenuItem* choice = next ? next : again;
        // Each draw is made only if the one before failed, so the second 0.08 comes to about 7.4
        // percent and the way back to about 4.2, or 42 without a next button. A drawn button that
        // cannot be pressed leaves the first choice standing, so `choice` is not null.
        if (chance(0.08)) {
            if (stage::MenuItem* b = pressableButton(result, "shopd.png")) choice = b;
        } else if (chance(0.08)) {
            if (stage::MenuItem* b = pressableButton(result, "jinengd.png")) choice = b;
        } else if (chance(next ? 0.05 : 0.5)) {
            // Back to the menus now and then; after a challenge or a lost round more often.
            if (stage::MenuItem* b = pressableButton(result, "fh.png")) choice = b;
        } else if (next && chance(0.1)) {
            if (again) choice = again;
        }
        press(choice, 30);
        return true;
    }
    if (auto* pause = screenOf<GamePause>(GamePause::kTag)) {
        // The purchase goes into the queue ahead of the button that leaves the pause.
        if (chance(0.5)) {
            std::vector<stage::MenuItem*> buys;
            for (stage::MenuItem* b : autoplay::pressableButtons(pause))
                if (autoplay::showsFrame(b, "p_goumaid.png")) buys.push_back(b);
            if (!buys.empty()) press(buys[pick(int(buys.size()))], thinkFrames());
        }
        // The second draw is made only when the first fails: 10 percent, then 4.5, and the
        // remaining 85.5 go back to the round.
        const char* way = chance(0.1)    ? "p_jinengd.png"
                          : chance(0.05) ? "p_tuichud.png"
                                         : "p_fanhuid.png";
        if (stage::MenuItem* b = pressableButton(pause, way)) return press(b, thinkFrames()), true;
        // The drawn button may not be there to press; going back is the fallback.
        if (stage::MenuItem* b = pressableButton(pause, "p_fanhuid.png"))
            return press(b, thinkFrames()), true;
        return idle(10), true;
    }
    (void)screenWithTag;
    return false;
}
