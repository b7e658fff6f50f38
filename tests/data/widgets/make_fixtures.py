# Writes the widget test fixtures (pictures and particle descriptions) into this folder.
# Run from tests/data/widgets: python3 make_fixtures.py
import zlib, struct, base64, gzip, math

def png(w, h, pixels):  # pixels: list of rows of (r,g,b,a)
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in pixels)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

# Seven-segment digits 0-9 and a colon, 12 x 16 cells.
GW, GH = 12, 16
SEG = {'0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc', '5': 'afgcd',
       '6': 'afgedc', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg'}
def glyph(ch):
    g = [[(0, 0, 0, 0)] * GW for _ in range(GH)]
    on = (255, 220, 60, 255)
    def fill(x0, y0, x1, y1):
        for y in range(y0, y1):
            for x in range(x0, x1):
                g[y][x] = on
    if ch == ':':
        fill(5, 4, 7, 6); fill(5, 10, 7, 12)
        return g
    s = SEG[ch]
    if 'a' in s: fill(2, 1, 10, 3)
    if 'g' in s: fill(2, 7, 10, 9)
    if 'd' in s: fill(2, 13, 10, 15)
    if 'f' in s: fill(1, 2, 3, 8)
    if 'b' in s: fill(9, 2, 11, 8)
    if 'e' in s: fill(1, 8, 3, 14)
    if 'c' in s: fill(9, 8, 11, 14)
    return g
chars = '0123456789:'
rows = [[] for _ in range(GH)]
for ch in chars:
    g = glyph(ch)
    for y in range(GH):
        rows[y] += g[y]
open('digits.png', 'wb').write(png(GW * len(chars), GH, rows))

# A soft round dot for particles.
D = 32
dot = [[(255, 255, 255, max(0, min(255, int(255 * (1 - math.hypot(x - 15.5, y - 15.5) / 16)))))
        for x in range(D)] for y in range(D)]
dotpng = png(D, D, dot)
open('dot.png', 'wb').write(dotpng)

# A 64 x 64 picture for the radial progress: solid red.
open('square.png', 'wb').write(png(64, 64, [[(255, 0, 0, 255)] * 64 for _ in range(64)]))

def plist(entries):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>']
    for k, v in entries:
        out.append('    <key>%s</key>' % k)
        if isinstance(v, str):
            out.append('    <string>%s</string>' % v)
        elif isinstance(v, int):
            out.append('    <integer>%d</integer>' % v)
        else:
            out.append('    <real>%g</real>' % v)
    out += ['</dict>', '</plist>', '']
    return '\n'.join(out)

common = [('angle', 90.0), ('angleVariance', 180.0), ('speed', 120.0), ('speedVariance', 40.0),
          ('gravityx', 0.0), ('gravityy', -150.0), ('radialAcceleration', 0.0),
          ('tangentialAcceleration', 0.0), ('sourcePositionVariancex', 4.0),
          ('sourcePositionVariancey', 4.0), ('startParticleSize', 18.0),
          ('startParticleSizeVariance', 6.0), ('finishParticleSize', 4.0),
          ('startColorRed', 1.0), ('startColorGreen', 0.8), ('startColorBlue', 0.2),
          ('startColorAlpha', 1.0), ('startColorVarianceRed', 0.0), ('startColorVarianceGreen', 0.2),
          ('startColorVarianceBlue', 0.2), ('startColorVarianceAlpha', 0.0),
          ('finishColorRed', 1.0), ('finishColorGreen', 0.2), ('finishColorBlue', 0.0),
          ('finishColorAlpha', 0.0), ('rotationStart', 0.0), ('rotationEnd', 180.0),
          ('blendFuncSource', 770), ('blendFuncDestination', 1)]
burst = [('emitterType', 0), ('maxParticles', 40), ('duration', 0.1),
         ('particleLifespan', 0.5), ('particleLifespanVariance', 0.1)] + common + [
         ('textureFileName', 'missing_dot.png'),
         ('textureImageData', base64.b64encode(gzip.compress(dotpng)).decode())]
open('burst.plist', 'w').write(plist(burst))
fountain = [('emitterType', 0), ('maxParticles', 60), ('duration', -1.0),
            ('particleLifespan', 1.0), ('particleLifespanVariance', 0.2)] + common + [
            ('textureFileName', 'dot.png')]
open('fountain.plist', 'w').write(plist(fountain))
ring = [('emitterType', 1), ('maxParticles', 50), ('duration', -1.0),
        ('particleLifespan', 1.5), ('particleLifespanVariance', 0.0), ('angle', 0.0),
        ('angleVariance', 180.0), ('maxRadius', 60.0), ('maxRadiusVariance', 0.0),
        ('minRadius', 10.0), ('rotatePerSecond', 90.0), ('rotatePerSecondVariance', 0.0),
        ('startParticleSize', 14.0), ('finishParticleSize', 6.0),
        ('startColorRed', 0.3), ('startColorGreen', 0.7), ('startColorBlue', 1.0),
        ('startColorAlpha', 1.0), ('finishColorRed', 0.8), ('finishColorGreen', 0.3),
        ('finishColorBlue', 1.0), ('finishColorAlpha', 0.0),
        ('blendFuncSource', 770), ('blendFuncDestination', 771),
        ('textureImageData', base64.b64encode(zlib.compress(dotpng)).decode())]
open('ring.plist', 'w').write(plist(ring))
