"""The game's sounds: fifteen short effects (OGG), a victory jingle and the
background music loop (MP3).

Everything is synthesised here from tones, chords, noise and envelopes into
16-bit WAV, then encoded with fixed options: sox -R (repeatable) for Vorbis and
lame in constant bit rate without tags for MP3, so the same sources give the
same bytes.
"""

import array
import math
import os
import random
import subprocess
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import sheetlib as S

SR = 44100


def buffer(seconds):
    return array.array("d", bytes(8 * int(seconds * SR)))


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """'C5', 'F#4', 'Bb3' -> frequency."""
    letter, rest = name[0], name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return midi(12 * (int(rest) + 1) + NOTE[letter] + shift)


def tone(buf, t0, freq, dur, amp=0.5, partials=((1, 1.0),), tau=None, attack=0.004,
         release=0.02, freq_end=None, vibrato=None, partial_tau=None):
    """Adds a tone: partials (multiple, weight), exponential decay tau (s) or a
    sustained level, a short attack and release, an optional glide to freq_end
    and vibrato (rate Hz, depth in semitones). partial_tau makes the upper
    partials die away faster (tau / multiple ** partial_tau)."""
    n0 = int(t0 * SR)
    n = int(dur * SR)
    if n0 >= len(buf):
        return
    n = min(n, len(buf) - n0)
    phases = [0.0] * len(partials)
    two_pi = 2 * math.pi
    taus = []
    for mult, _ in partials:
        if tau is None:
            taus.append(None)
        else:
            taus.append(tau / (mult ** partial_tau) if partial_tau else tau)
    rel_n = max(1, int(release * SR))
    att_n = max(1, int(attack * SR))
    for i in range(n):
        t = i / SR
        f = freq
        if freq_end is not None:
            f = freq * (freq_end / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 2 ** (vibrato[1] * math.sin(two_pi * vibrato[0] * t) / 12)
        env = 1.0
        if i < att_n:
            env = i / att_n
        if i > n - rel_n:
            env *= max(0.0, (n - i) / rel_n)
        s = 0.0
        for k, (mult, w) in enumerate(partials):
            phases[k] += two_pi * f * mult / SR
            e = env if taus[k] is None else env * math.exp(-t / taus[k])
            s += w * e * math.sin(phases[k])
        buf[n0 + i] += amp * s


def noise(buf, t0, dur, amp=0.3, tau=None, lowpass=0.3, seed=1, attack=0.002, swell=None):
    """Adds filtered noise; lowpass is the one-pole coefficient (1 = unfiltered).
    swell = (rise s, fall s) makes a whoosh instead of a hit."""
    rng = random.Random(seed)
    n0 = int(t0 * SR)
    n = min(int(dur * SR), len(buf) - n0)
    y = 0.0
    att_n = max(1, int(attack * SR))
    for i in range(n):
        t = i / SR
        y += lowpass * (rng.uniform(-1, 1) - y)
        env = min(1.0, i / att_n)
        if tau is not None:
            env *= math.exp(-t / tau)
        if swell:
            rise, fall = swell
            env *= min(1.0, t / rise) if t < rise else math.exp(-(t - rise) / fall)
        env *= max(0.0, min(1.0, (n - i) / (0.005 * SR)))
        buf[n0 + i] += amp * env * y


BELL = ((1, 1.0), (2, 0.35), (3, 0.18), (4.2, 0.08))
MARIMBA = ((1, 1.0), (4, 0.25), (10, 0.05))
SOFT_SQUARE = ((1, 1.0), (3, 0.3), (5, 0.12), (7, 0.05))
BRASS = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12), (6, 0.06))
PLUCK = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12))


def finish(buf, peak=0.85, fade=0.01):
    """Soft-limits, normalises to the peak and fades the last few ms to silence."""
    m = max(1e-9, max(abs(v) for v in buf))
    g = peak / m
    n = len(buf)
    fn = int(fade * SR)
    for i in range(n):
        v = buf[i] * g
        v = math.tanh(v * 1.2) / math.tanh(1.2)
        if i > n - fn:
            v *= (n - i) / fn
        buf[i] = v
    return buf


def write_wav(buf, path):
    data = array.array("h", (int(max(-32767, min(32767, round(v * 32767)))) for v in buf))
    if sys.byteorder == "big":
        data.byteswap()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data.tobytes())


def encode(buf, name):
    wav = S.out_path("sounds", name.rsplit(".", 1)[0] + ".wav")
    write_wav(buf, wav)
    out = S.asset_path(name)
    if name.endswith(".ogg"):
        subprocess.run(["sox", "-R", "-V1", wav, "-C", "4", out], check=True)
    else:
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "--cbr", "-b", "128",
                        "-q", "2", wav, out], check=True)


# --------------------------------------------------------------------------
# Effects

def click():
    b = buffer(0.07)
    tone(b, 0, 1500, 0.07, 0.6, ((1, 1.0), (2.1, 0.4)), tau=0.012)
    noise(b, 0, 0.01, 0.2, tau=0.002, lowpass=0.8, seed=3)
    return finish(b, 0.7)


def dtrue():
    b = buffer(0.42)
    tone(b, 0.00, hz("E6"), 0.30, 0.5, BELL, tau=0.09, partial_tau=0.7)
    tone(b, 0.07, hz("A6"), 0.35, 0.55, BELL, tau=0.12, partial_tau=0.7)
    return finish(b, 0.8)


def dfalse():
    b = buffer(0.34)
    tone(b, 0.00, 220, 0.13, 0.5, SOFT_SQUARE, release=0.02)
    tone(b, 0.15, 175, 0.18, 0.5, SOFT_SQUARE, tau=0.12, release=0.03)
    return finish(b, 0.75)


def buyc():
    b = buffer(0.7)
    noise(b, 0, 0.03, 0.4, tau=0.008, lowpass=0.9, seed=5)
    tone(b, 0.02, hz("C7"), 0.6, 0.45, BELL, tau=0.18, partial_tau=0.6)
    tone(b, 0.02, hz("E7"), 0.6, 0.35, BELL, tau=0.18, partial_tau=0.6)
    tone(b, 0.11, hz("G7"), 0.55, 0.4, BELL, tau=0.2, partial_tau=0.6)
    return finish(b, 0.8)


def buys():
    b = buffer(0.45)
    tone(b, 0.00, hz("Eb4"), 0.16, 0.5, SOFT_SQUARE, tau=0.2)
    tone(b, 0.20, hz("Bb3"), 0.24, 0.5, SOFT_SQUARE, tau=0.16)
    return finish(b, 0.7)


def wancheng():
    b = buffer(0.9)
    for i, n in enumerate(("C5", "E5", "G5", "C6")):
        tone(b, i * 0.08, hz(n), 0.8 - i * 0.08, 0.4, BELL, tau=0.25, partial_tau=0.6)
    return finish(b, 0.8)


def deng_book():
    b = buffer(0.7)
    noise(b, 0.0, 0.32, 0.5, lowpass=0.15, seed=7, swell=(0.18, 0.05))
    tone(b, 0.22, 120, 0.35, 0.8, ((1, 1.0), (2, 0.3)), tau=0.08, freq_end=70)
    noise(b, 0.22, 0.12, 0.4, tau=0.03, lowpass=0.35, seed=8)
    noise(b, 0.36, 0.08, 0.25, tau=0.02, lowpass=0.4, seed=9)
    return finish(b, 0.8)


def deng_jinbi():
    b = buffer(0.9)
    rng = random.Random(12)
    notes = ["C7", "E7", "G7", "D7", "A6", "C7", "E7"]
    t = 0.0
    for n in notes:
        tone(b, t, hz(n), 0.35, 0.35, BELL, tau=0.09, partial_tau=0.6)
        t += rng.uniform(0.05, 0.09)
    return finish(b, 0.8)


def deng_time1():
    b = buffer(0.65)
    tone(b, 0, 480, 0.32, 0.5, ((1, 1.0), (2, 0.3)), freq_end=1440, release=0.03)
    tone(b, 0.28, hz("G6"), 0.35, 0.5, BELL, tau=0.12, partial_tau=0.6)
    tone(b, 0.28, hz("B6"), 0.35, 0.35, BELL, tau=0.12, partial_tau=0.6)
    return finish(b, 0.8)


def deng_time2():
    b = buffer(0.6)
    tone(b, 0, 900, 0.5, 0.5, ((1, 1.0), (3, 0.25), (5, 0.08)), freq_end=200,
         vibrato=(9, 0.4), release=0.05)
    return finish(b, 0.75)


def unbited():
    b = buffer(2.3)
    seq = [("G4", 0.0, 0.36), ("F#4", 0.4, 0.36), ("F4", 0.8, 0.36), ("E4", 1.2, 1.0)]
    for n, t, d in seq:
        vib = (5.5, 0.35) if d > 0.5 else None
        tone(b, t, hz(n), d, 0.45, BRASS, attack=0.03, release=0.12, vibrato=vib)
        tone(b, t, hz(n) / 2, d, 0.2, ((1, 1.0), (2, 0.3)), attack=0.03, release=0.12)
    return finish(b, 0.8)


def star():
    b = buffer(0.6)
    tone(b, 0.0, hz("A6"), 0.5, 0.4, BELL, tau=0.15, partial_tau=0.5)
    tone(b, 0.0, hz("E7"), 0.5, 0.25, BELL, tau=0.12, partial_tau=0.5)
    tone(b, 0.09, hz("A7"), 0.45, 0.15, BELL, tau=0.1, partial_tau=0.5)
    noise(b, 0, 0.05, 0.08, tau=0.02, lowpass=0.95, seed=4)
    return finish(b, 0.75)


def daojishi():
    b = buffer(0.12)
    tone(b, 0, 1000, 0.12, 0.6, ((1, 1.0), (2.5, 0.5)), tau=0.018, partial_tau=1.0)
    noise(b, 0, 0.01, 0.3, tau=0.002, lowpass=0.7, seed=6)
    return finish(b, 0.75)


def skillup():
    b = buffer(0.75)
    for i, n in enumerate(("C5", "E5", "G5", "C6", "E6")):
        tone(b, i * 0.055, hz(n), 0.3, 0.35, SOFT_SQUARE, tau=0.1)
    tone(b, 0.28, hz("G6"), 0.45, 0.35, BELL, tau=0.14, partial_tau=0.6)
    tone(b, 0.28, hz("C7"), 0.45, 0.3, BELL, tau=0.14, partial_tau=0.6)
    return finish(b, 0.8)


def meiri():
    b = buffer(1.3)
    for i, n in enumerate(("G5", "C6", "E6", "G6")):
        tone(b, i * 0.09, hz(n), 0.9, 0.35, BELL, tau=0.3, partial_tau=0.6)
    rng = random.Random(21)
    t = 0.4
    for _ in range(6):
        tone(b, t, hz(rng.choice(["C7", "E7", "G7"])), 0.3, 0.18, BELL, tau=0.08)
        t += 0.08
    noise(b, 0.35, 0.6, 0.05, lowpass=0.95, seed=22, swell=(0.1, 0.2))
    return finish(b, 0.8)


def victory():
    """A short fanfare for a passed round."""
    b = buffer(3.0)
    steps = [("G4", 0.00), ("C5", 0.13), ("E5", 0.26), ("G5", 0.39)]
    for n, t in steps:
        tone(b, t, hz(n), 0.16, 0.4, BRASS, attack=0.01, release=0.04)
    for n in ("C5", "E5", "G5", "C6"):
        tone(b, 0.55, hz(n), 1.6, 0.3, BRASS, attack=0.02, tau=0.9, release=0.3)
    tone(b, 0.55, hz("C3"), 1.6, 0.45, ((1, 1.0), (2, 0.4)), tau=0.7, release=0.3)
    noise(b, 0.55, 1.8, 0.12, tau=0.5, lowpass=0.9, seed=30)
    for i, n in enumerate(("E6", "G6", "C7")):
        tone(b, 0.6 + i * 0.12, hz(n), 0.6, 0.18, BELL, tau=0.2, partial_tau=0.6)
    return finish(b, 0.85, fade=0.2)


# --------------------------------------------------------------------------
# Background music: 16 bars at 120 beats per minute, 32 s, I-V-vi-IV in C.
# Every note of the last bar has died away before the end and the first note
# starts from silence, so the loop joins without a click.

BEAT = 0.5
BAR = 4 * BEAT
CHORDS = [("C", ["C4", "E4", "G4", "C5"], "C2"), ("G", ["B3", "D4", "G4", "B4"], "G2"),
          ("Am", ["C4", "E4", "A4", "C5"], "A2"), ("F", ["C4", "F4", "A4", "C5"], "F2")]
ARP = [0, 1, 2, 3, 2, 1, 2, 1]
# melody per 4-bar phrase: (eighth index within the phrase, note, eighths long)
PHRASE_A = [(0, "E5", 2), (2, "G5", 2), (4, "C6", 3), (7, "G5", 1),
            (8, "D5", 2), (10, "G5", 2), (12, "B5", 4),
            (16, "C6", 2), (18, "B5", 1), (19, "A5", 1), (20, "E5", 4),
            (24, "F5", 2), (26, "A5", 2), (28, "G5", 4)]
PHRASE_B = [(0, "G5", 1), (1, "A5", 1), (2, "G5", 2), (4, "E5", 2), (6, "C5", 2),
            (8, "D5", 3), (11, "E5", 1), (12, "D5", 4),
            (16, "E5", 2), (18, "A5", 2), (20, "C6", 3), (23, "B5", 1),
            (24, "A5", 2), (26, "F5", 2), (28, "E5", 2), (30, "D5", 2)]
PHRASE_END = [(0, "E5", 2), (2, "G5", 2), (4, "C6", 3), (7, "G5", 1),
              (8, "D5", 2), (10, "G5", 2), (12, "B5", 4),
              (16, "C6", 2), (18, "E6", 2), (20, "D6", 2), (22, "C6", 2),
              (24, "A5", 2), (26, "G5", 2), (28, "C6", 2)]


def music():
    length = 16 * BAR
    b = buffer(length)
    eighth = BEAT / 2
    for bar in range(16):
        t_bar = bar * BAR
        name, tones, root = CHORDS[bar % 4]
        last = bar == 15
        # bass on beats 1 and 3
        for beat in (0, 2):
            if last and beat == 2:
                break
            tone(b, t_bar + beat * BEAT, hz(root), 0.9, 0.34, PLUCK, tau=0.35, partial_tau=0.8,
                 release=0.08)
            tone(b, t_bar + beat * BEAT, hz(root) * 2, 0.5, 0.10, ((1, 1.0),), tau=0.25)
        # marimba arpeggio in eighths (the last bar stops half way)
        for k, idx in enumerate(ARP):
            if last and k >= 4:
                break
            tone(b, t_bar + k * eighth, hz(tones[idx]), 0.45, 0.13, MARIMBA, tau=0.16,
                 partial_tau=0.9, attack=0.003, release=0.05)
        # soft percussion: a tick on every off-beat, a gentle kick on beat 1
        for k in range(1, 8, 2):
            if last and k >= 4:
                break
            noise(b, t_bar + k * eighth, 0.05, 0.05, tau=0.012, lowpass=0.9, seed=bar * 8 + k)
        tone(b, t_bar, 110, 0.18, 0.28, ((1, 1.0),), tau=0.05, freq_end=45)
    # the tune: phrases A, B, A, end over the four 4-bar lines (the first line quieter)
    for line, phrase in enumerate((PHRASE_A, PHRASE_B, PHRASE_A, PHRASE_END)):
        vol = 0.16 if line == 0 else 0.22
        for idx, note, ln in phrase:
            t = line * 4 * BAR + idx * eighth
            d = ln * eighth
            tone(b, t, hz(note), d + 0.25, vol, BELL, tau=0.35 + 0.1 * ln, partial_tau=0.7,
                 attack=0.006, release=0.12, vibrato=(5, 0.08) if ln >= 4 else None)
    return finish(b, 0.7, fade=0.15)


SOUNDS = [
    ("buyc.ogg", buyc), ("buys.ogg", buys), ("click.ogg", click), ("dtrue.ogg", dtrue),
    ("dfalse.ogg", dfalse), ("wancheng.ogg", wancheng), ("deng_book.ogg", deng_book),
    ("deng_jinbi.ogg", deng_jinbi), ("deng_time1.ogg", deng_time1),
    ("deng_time2.ogg", deng_time2), ("music_monster_aoteman.mp3", victory),
    ("unbited.ogg", unbited), ("star.ogg", star), ("daojishi.ogg", daojishi),
    ("skillup.ogg", skillup), ("meiri.ogg", meiri), ("music_game_bg_2.mp3", music),
]


def main():
    for name, make in SOUNDS:
        encode(make(), name)


if __name__ == "__main__":
    main()
