#pragma once
// The random draws of the game: lrand48, seeded once at launch from the clock or with a
// fixed seed (--seed N, tests).
void seedGameRandom(long seed);
void seedGameRandomFromClock();
// r = lrand48() / 2^31 in single precision, 0 <= r <= 1.
float randomFraction();
