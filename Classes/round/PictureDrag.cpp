// The finger's drag of the picture and the glide after it, frame by frame.
// Kept apart from the picture layer so that its arithmetic reads (and tests) on its own.
#include "round/PictureDrag.h"

#include <cmath>

bool PictureDrag::press(float x, bool follows) {
    const bool stoppedGlide = isGliding();
    stopGlide();
    m_down = true;
    m_follows = follows;
    m_started = false;
    m_startX = m_fingerX = m_followedX = x;
    m_movedThisFrame = false;
    m_stillFrames = 0;
    // The finger rested where it came down until this frame.
    m_trail[0] = x;
    m_trailLength = 1;
    return stoppedGlide;
}

void PictureDrag::move(float x) {
    if (m_down) follow(x);
}

void PictureDrag::lift(float x) {
    if (!m_down) return;
    follow(x);
    m_down = false;
    if (!m_follows || !m_started) return;
    if (!m_movedThisFrame && m_stillFrames + 1 >= kRestFrames) return;
    const float speed = fingerSpeed();
    if (std::fabs(speed) < kGlideStopSpeed) return;
    m_glideSpeed = speed;
    m_glideFrames = 0;
    m_liftFrame = true;
}

void PictureDrag::cancel() {
    m_down = false;
    m_follows = false;
    m_followedX = m_fingerX;
    stopGlide();
}

void PictureDrag::follow(float x) {
    if (x != m_fingerX) m_movedThisFrame = true;
    m_fingerX = x;
    if (std::fabs(x - m_startX) >= kFollowAfter) m_started = true;
}

float PictureDrag::takeFingerMove() {
    // Until the finger leaves the tap's reach the picture waits at the start; a finger it
    // does not follow (or a frozen round's moves) is let go of.
    if (!m_started) return 0;
    if (!m_follows) {
        m_followedX = m_fingerX;
        return 0;
    }
    const float move = m_fingerX - m_followedX;
    m_followedX = m_fingerX;
    return move;
}

float PictureDrag::fingerSpeed() const {
    // From the oldest place kept (at most kSpeedFrames frames ago) to the finger now.
    return (m_fingerX - m_trail[0]) / static_cast<float>(m_trailLength);
}

float PictureDrag::frame() {
    if (m_down) {
        m_stillFrames = m_movedThisFrame ? 0 : m_stillFrames + 1;
        m_movedThisFrame = false;
        const float move = takeFingerMove();
        if (m_trailLength == kSpeedFrames) {
            for (int i = 1; i < kSpeedFrames; ++i) m_trail[i - 1] = m_trail[i];
            m_trail[kSpeedFrames - 1] = m_fingerX;
        } else {
            m_trail[m_trailLength++] = m_fingerX;
        }
        return move;
    }
    if (!isGliding()) return 0;
    if (m_liftFrame) {
        m_liftFrame = false;
        return 0;
    }
    const float move = m_glideSpeed;
    m_glideSpeed *= kGlideDecay;
    if (++m_glideFrames >= kGlideFrames || std::fabs(m_glideSpeed) < kGlideStopSpeed) stopGlide();
    return move;
}

void PictureDrag::stopGlide() {
    m_glideSpeed = 0;
    m_glideFrames = 0;
    m_liftFrame = false;
}
