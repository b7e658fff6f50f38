/*
 * Routes one finger's press to registered delegates. A press asks them in order, and those that
 * accept become claimers, who alone hear its moves and its end or cancel. All of this lives in one
 * shared state, whose active flag makes moves and ends without a running press do nothing.
 * Delegates may be removed from inside a callback, so each loop runs over a copy and checks the
 * live lists before calling.
 */
#include "stage/touch.h"

#include <algorithm>

#include "draw_order.h"
#include "snapshot.h"
#include "stage/node.h"
#include "stage/scene.h"
#include "stage/stage.h"

namespace stage {

void Touch::setTouchInfo(int id, Vec2 location, bool starting) {
    id_ = id;
    // Must read location_ before the next line overwrites it. Pressing at (10,10) and moving to
    // (14,10) gives previous (10,10), while start_ stays (10,10).
    previous_ = starting ? location : location_;
    location_ = location;
    if (starting) start_ = location;
}

TouchDelegate::~TouchDelegate() {
    // The lists hold raw pointers, so a delegate has to leave them before its memory goes.
    TouchDispatcher::instance().removeDelegate(this);
}

Node* TouchDelegate::touchOrderNode() {
    // Null when the delegate is not itself a Node; such a delegate is then sorted as not shown.
    return dynamic_cast<Node*>(this);
}

namespace {

struct Entry {
    TouchDelegate* delegate;
    int priority;
    bool swallows;
    uint64_t registered;
};

struct DispatchState {
    std::vector<Entry> entries;
    std::vector<TouchDelegate*> claimers;
    Touch touch;
    bool active = false;
    bool enabled = true;
    int nextId = 0;
    uint64_t nextRegistration = 0;
};

DispatchState& state() {
    static DispatchState s;
    return s;
}

bool registered(const TouchDelegate* d) {
    for (const Entry& e : state().entries)
        if (e.delegate == d) return true;
    return false;
}

}  // namespace

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher dispatcher;
    return dispatcher;
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    if (!delegate) return;
    for (Entry& e : state().entries) {
        if (e.delegate == delegate) {
            // Adding a delegate again keeps its registration number, and so its place among
            // equals.
            e.priority = priority;
            e.swallows = swallows;
            return;
        }
    }
    state().entries.push_back({delegate, priority, swallows, state().nextRegistration++});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    auto& s = state();
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                   [&](const Entry& e) { return e.delegate == delegate; }),
                    s.entries.end());
    // Leaving the claimers as well is what stops toClaimers from calling it later in the same
    // press.
    s.claimers.erase(std::remove(s.claimers.begin(), s.claimers.end(), delegate), s.claimers.end());
}

void TouchDispatcher::removeAllDelegates() {
    // No cancel is sent; with active off, the rest of the press is ignored.
    state().entries.clear();
    state().claimers.clear();
    state().active = false;
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    return registered(delegate);
}

void TouchDispatcher::setDispatchEnabled(bool enabled) {
    // A press under way stays active: its moves are dropped while this is off, and its end arrives
    // as a cancel.
    state().enabled = enabled;
}

bool TouchDispatcher::isDispatchEnabled() const {
    return state().enabled;
}

bool TouchDispatcher::isTouchActive() const {
    return state().active;
}

void TouchDispatcher::touchBegan(Vec2 location) {
    auto& s = state();
    if (s.active) touchCancelled();  // one finger: a new press ends the old one
    if (!s.enabled) return;
    s.touch.setTouchInfo(++s.nextId, location, true);
    s.active = true;
    s.claimers.clear();

    // Who is asked, in order: priority, then the node drawn on top, then registration.
    // A delegate whose node is not in the running scene comes after those whose node is.
    struct Asked {
        Entry entry;
        bool shown;
        DrawOrderKey key;
    };
    const Node* root = Stage::instance().getRunningScene();
    std::vector<Asked> asked;
    for (const Entry& e : s.entries) {
        Asked a{e, false, {}};
        if (const Node* node = e.delegate->touchOrderNode(); node && root)
            a.shown = drawOrderKey(root, node, a.key);
        asked.push_back(std::move(a));
    }
    // Lower priority numbers go first. With priorities 0, -1 and 0, the -1 is asked first, then
    // whichever 0 has the greater key, as it is drawn later and lies on top.
    std::stable_sort(asked.begin(), asked.end(), [](const Asked& l, const Asked& r) {
        if (l.entry.priority != r.entry.priority) return l.entry.priority < r.entry.priority;
        if (l.shown != r.shown) return l.shown;
        if (l.shown && l.key != r.key) return l.key > r.key;
        return l.entry.registered < r.entry.registered;
    });
    for (const Asked& a : asked) {
        const Entry& entry = a.entry;
        if (!registered(entry.delegate)) continue;  // removed by an earlier delegate
        if (!entry.delegate->touchBegan(&s.touch)) continue;
        if (!registered(entry.delegate)) continue;  // removed itself while claiming
        s.claimers.push_back(entry.delegate);
        // Only a delegate that claimed the touch gets here, so one that declines never blocks
        // those after it.
        if (entry.swallows) break;
    }
}

namespace {
template <class Fn>
void toClaimers(Fn fn) {
    auto& s = state();
    static auto* pool = new std::vector<TouchDelegate*>();  // never destroyed
    const Snapshot<TouchDelegate*> claimers(*pool, s.claimers.begin(), s.claimers.end());
    for (size_t i = 0; i < claimers.size(); ++i) {
        TouchDelegate* d = claimers.at(i);
        // Removed during this dispatch: not called again.
        if (std::find(s.claimers.begin(), s.claimers.end(), d) == s.claimers.end()) continue;
        fn(d);
    }
}
}  // namespace

void TouchDispatcher::touchMoved(Vec2 location) {
    auto& s = state();
    if (!s.active || !s.enabled) return;
    s.touch.setTouchInfo(s.touch.getId(), location, false);
    toClaimers([&](TouchDelegate* d) { d->touchMoved(&s.touch); });
}

void TouchDispatcher::touchEnded(Vec2 location) {
    auto& s = state();
    if (!s.active) return;
    s.touch.setTouchInfo(s.touch.getId(), location, false);
    // Cleared before the callbacks, so a touchCancelled() made from one of them returns at once.
    s.active = false;
    // With dispatch switched off meanwhile, the claimers hear of a cancel instead.
    if (s.enabled)
        toClaimers([&](TouchDelegate* d) { d->touchEnded(&s.touch); });
    else
        toClaimers([&](TouchDelegate* d) { d->touchCancelled(&s.touch); });
    // Cleared only after the calls, since toClaimers skips whoever is no longer in this list.
    s.claimers.clear();
}

void TouchDispatcher::touchCancelled() {
    auto& s = state();
    if (!s.active) return;
    s.active = false;
    // Sent even while dispatch is off, with the touch still at its last recorded location.
    toClaimers([&](TouchDelegate* d) { d->touchCancelled(&s.touch); });
    s.claimers.clear();
}

}  // namespace stage
