#pragma once
// The result of a won round 15 of chapter 1 laid over the running round, as the HUD lays
// it: three stars, then the chapter-unlock message, whose fireworks add one particle
// system every frame for three seconds.
class GameHarness;
class GameOver;

namespace bench {

// Frames from the result's creation until the first star lands and the message shows.
constexpr int kFramesUntilUnlockMessage = 24;
// The message shows for 3 s; its last frame removes it.
constexpr int kUnlockMessageFrames = 179;

// Lays a new result over the running scene (a round's) and steps until its message
// shows. With `fireworks` false the screen no longer finds its overlay under its tag and
// adds no fireworks, drawing everything else as before. Null when the message did not
// show.
GameOver* showUnlockResult(GameHarness& game, bool fireworks = true);

}  // namespace bench
