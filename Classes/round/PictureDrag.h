#pragma once
// How the picture follows a finger and glides on after it. Everything is counted in
// frames (the engine's steps), never in the touch events' own times, so the same finger
// path moves the picture the same way at 30, 60 or 240 touch events a second.
#include <array>

// One touch at a time, in screen x (design points). The picture holds still until the
// finger has gone the tap's reach from where it came down; from then on it catches up
// and moves exactly as far as the finger does, each frame by the sum of the moves since
// the last one. Lifted while moving, it glides on with the finger's speed over its last
// tenth of a second and slows to a stop within half a second.
class PictureDrag {
  public:
    static constexpr float kFollowAfter = 10;       // the tap's reach: closer than this is a tap
    static constexpr int kSpeedFrames = 6;          // the finger's speed is taken over 0.1 s
    static constexpr int kGlideFrames = 30;         // a glide stops within 0.5 s
    static constexpr float kGlideDecay = 0.88f;     // each glide frame keeps this much speed
    static constexpr float kGlideStopSpeed = 0.5f;  // points a frame below which it stops
    // A finger that has not moved for this many frames (50 ms) when it lifts is at rest:
    // it does not glide, whatever its speed before.
    static constexpr int kRestFrames = 3;

    // A finger comes down at x; `follows` false: it is only watched (a tap during a
    // collection, the tutorial), it never moves the picture. True when it stopped a glide.
    bool press(float x, bool follows);
    void move(float x);
    // The finger leaves at x. Its last moves are still to take (takeFingerMove); the
    // glide, when it left moving, starts with the next frame.
    void lift(float x);
    // The finger goes without a glide and without its last moves (the round froze).
    void cancel();
    // From now on the finger in contact moves the picture no more.
    void stopFollowing() { m_follows = false; }

    // The finger's moves not yet taken, once the picture follows it (0 before).
    float takeFingerMove();
    // Once a frame, after the frame's input: how far the picture moves in this frame.
    float frame();
    void stopGlide();

    bool isFingerDown() const { return m_down; }
    bool follows() const { return m_follows; }
    bool isGliding() const { return m_glideSpeed != 0; }
    float glideSpeed() const { return m_glideSpeed; }
    // The finger has gone the tap's reach from its start: the touch is not a tap.
    bool hasLeftTapReach() const { return m_started; }
    float startX() const { return m_startX; }
    float lastX() const { return m_fingerX; }

  private:
    void follow(float x);
    // The finger's speed over its last frames, in points a frame.
    float fingerSpeed() const;

    bool m_down = false;
    bool m_follows = false;
    bool m_started = false;
    float m_startX = 0;
    float m_fingerX = 0;
    float m_followedX = 0;  // where the picture has followed the finger to
    // Where the finger was at the end of each of the last frames, oldest first.
    std::array<float, kSpeedFrames> m_trail{};
    int m_trailLength = 0;
    bool m_movedThisFrame = false;
    int m_stillFrames = 0;  // whole frames since the finger last moved
    float m_glideSpeed = 0;
    int m_glideFrames = 0;
    bool m_liftFrame = false;  // the frame of the lift has its moves already
};
