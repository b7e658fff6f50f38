"""Particle effects in the particle-designer property-list keys, with their textures.

Two endless effects (the glow under a magic lamp, the sparkle over the item the
magnifier points at) and six short bursts (fireworks, star landing, claim, spray,
clear, bonus). Textures are white so the colours come from the effect.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image, ImageChops, ImageDraw

import artkit as A
import sheetlib as S

GL_ONE = 1
GL_SRC_ALPHA = 770
GL_ONE_MINUS_SRC_ALPHA = 771


def tex_glow(size=64):
    img = A.solid(size, size, (255, 255, 255))
    img.putalpha(A.radial_alpha(size, size, 0.0, 2.0, 255))
    return img


def tex_star(size=64):
    """A four-pointed sparkle with a soft core."""
    big = size * 4
    m = Image.new("L", (big, big), 0)
    d = ImageDraw.Draw(m)
    c = big / 2
    pts = []
    for i in range(8):
        r = c * 0.98 if i % 2 == 0 else c * 0.16
        ang = math.radians(i * 45 - 90)
        pts.append((c + r * math.cos(ang), c + r * math.sin(ang)))
    d.polygon(pts, fill=255)
    m = m.resize((size, size), Image.LANCZOS)
    core = A.radial_alpha(size, size, 0.0, 1.5, 255)
    a = ImageChops.lighter(m, core.point(lambda v: v * 200 // 255))
    img = A.solid(size, size, (255, 255, 255))
    img.putalpha(a)
    return img


def tex_dot(size=24):
    img = A.solid(size, size, (255, 255, 255))
    img.putalpha(A.radial_alpha(size, size, 0.45, 1.2, 255))
    return img


TEXTURES = {
    "particle_glow.png": tex_glow,
    "particle_star.png": tex_star,
    "particle_dot.png": tex_dot,
}


def effect(texture, max_particles, duration, life, life_var, angle, angle_var, speed, speed_var,
           gravity=(0, 0), radial=0, tangential=0, source_var=(0, 0), size=20, size_var=0,
           end_size=0, rot_start=0, rot_end=0, start=(1, 1, 1, 1), start_var=(0, 0, 0, 0),
           finish=(1, 1, 1, 0), finish_var=(0, 0, 0, 0), additive=True):
    rate = max_particles / (life if duration < 0 else max(duration, 0.01))
    if duration >= 0:
        rate = max(rate, max_particles / max(duration, 0.01))
    d = {
        "configName": "",
        "emitterType": 0,
        "maxParticles": max_particles,
        "emissionRate": float(round(rate, 3)),
        "duration": float(duration),
        "particleLifespan": float(life),
        "particleLifespanVariance": float(life_var),
        "angle": float(angle),
        "angleVariance": float(angle_var),
        "speed": float(speed),
        "speedVariance": float(speed_var),
        "gravityx": float(gravity[0]),
        "gravityy": float(gravity[1]),
        "radialAcceleration": float(radial),
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": float(tangential),
        "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": float(source_var[0]),
        "sourcePositionVariancey": float(source_var[1]),
        "startParticleSize": float(size),
        "startParticleSizeVariance": float(size_var),
        "finishParticleSize": float(end_size),
        "finishParticleSizeVariance": 0.0,
        "rotationStart": float(rot_start),
        "rotationStartVariance": 0.0,
        "rotationEnd": float(rot_end),
        "rotationEndVariance": 0.0,
        "maxRadius": 0.0,
        "maxRadiusVariance": 0.0,
        "minRadius": 0.0,
        "rotatePerSecond": 0.0,
        "rotatePerSecondVariance": 0.0,
        "blendFuncSource": GL_SRC_ALPHA,
        "blendFuncDestination": GL_ONE if additive else GL_ONE_MINUS_SRC_ALPHA,
        "textureFileName": texture,
    }
    for prefix, c in (("startColor", start), ("startColorVariance", start_var),
                      ("finishColor", finish), ("finishColorVariance", finish_var)):
        for name, v in zip(("Red", "Green", "Blue", "Alpha"), c):
            d[prefix + name] = float(v)
    return d


EFFECTS = {
    # endless warm glow rising softly from under a magic lamp
    "shendengjiazai.plist": effect(
        "particle_glow.png", 40, -1, 1.4, 0.4, 90, 20, 18, 8, gravity=(0, 10),
        source_var=(22, 8), size=46, size_var=10, end_size=14,
        start=(1.0, 0.78, 0.3, 0.55), start_var=(0, 0.1, 0.1, 0.1), finish=(1.0, 0.45, 0.1, 0.0)),
    # endless sparkle marking the item the magnifier found
    "fadajing.plist": effect(
        "particle_star.png", 36, -1, 0.9, 0.3, 90, 180, 22, 10, source_var=(30, 30), size=26,
        size_var=10, end_size=4, rot_start=0, rot_end=180,
        start=(1.0, 1.0, 0.75, 1.0), start_var=(0, 0, 0.25, 0), finish=(0.5, 0.9, 1.0, 0.0)),
    # short burst: a slot's target is drawn again
    "xiaochu.plist": effect(
        "particle_star.png", 40, 0.25, 0.6, 0.2, 0, 180, 110, 40, gravity=(0, -60),
        source_var=(50, 10), size=20, size_var=8, end_size=2, rot_end=270,
        start=(0.6, 0.9, 1.0, 1.0), start_var=(0.3, 0.1, 0, 0), finish=(1.0, 1.0, 1.0, 0.0)),
    # short burst: a big time bonus
    "jiafen.plist": effect(
        "particle_star.png", 50, 0.3, 0.9, 0.3, 90, 60, 170, 60, gravity=(0, -260),
        source_var=(30, 6), size=24, size_var=8, end_size=6, rot_end=360,
        start=(0.55, 1.0, 0.4, 1.0), start_var=(0.2, 0, 0.3, 0), finish=(1.0, 1.0, 0.4, 0.0)),
    # short spray of confetti as the target notice leaves
    "penshe.plist": effect(
        "particle_dot.png", 60, 0.25, 1.0, 0.3, 90, 45, 260, 80, gravity=(0, -520),
        source_var=(20, 4), size=12, size_var=5, end_size=8,
        start=(0.8, 0.6, 0.5, 1.0), start_var=(0.2, 0.4, 0.5, 0), finish=(1.0, 1.0, 1.0, 0.0),
        additive=False),
    # short burst where a result star lands (the screen scales it by 2)
    "xingxingpaiji.plist": effect(
        "particle_star.png", 30, 0.12, 0.6, 0.2, 90, 180, 90, 30, gravity=(0, -80),
        source_var=(8, 8), size=16, size_var=6, end_size=2, rot_end=200,
        start=(1.0, 0.9, 0.4, 1.0), start_var=(0, 0.1, 0.2, 0), finish=(1.0, 0.6, 0.1, 0.0)),
    # one small firework (the unlock screen adds one every frame for 3 s): small sparks, as
    # the software renderer pays for every pixel of the sixty or so bursts alive at once
    "yanhuanbaozha.plist": effect(
        "particle_dot.png", 30, 0.06, 0.8, 0.15, 90, 180, 150, 20, gravity=(0, -110),
        size=7, size_var=2, end_size=2,
        start=(0.8, 0.7, 0.6, 1.0), start_var=(0.2, 0.3, 0.4, 0), finish=(1.0, 0.9, 0.5, 0.0)),
    # short burst of gold as the daily reward is claimed
    "lingqu.plist": effect(
        "particle_star.png", 60, 0.3, 1.0, 0.3, 90, 50, 200, 60, gravity=(0, -300),
        source_var=(24, 10), size=22, size_var=8, end_size=4, rot_end=300,
        start=(1.0, 0.85, 0.25, 1.0), start_var=(0, 0.1, 0.2, 0), finish=(1.0, 1.0, 0.6, 0.0)),
}


def main():
    shown = {}
    for name, make in TEXTURES.items():
        img = make()
        S.save_png(img, S.asset_path(name))
        bg = Image.new("RGBA", img.size, (30, 30, 40, 255))
        bg.alpha_composite(img)
        shown[name] = bg
    for name, d in EFFECTS.items():
        S.write_plist(d, S.asset_path(name))
    S.contact_sheet("particles", shown, columns=3)


if __name__ == "__main__":
    main()
