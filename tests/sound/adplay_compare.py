#!/usr/bin/env python3
"""Compares our player with Debian's adplay on the game's songs: song lengths, note onsets at the
times each player's rules predict, and pitch at each note. Not part of ctest (needs adplay).

    tests/sound/adplay_compare.py build/release/data build/release/bin/render_song OUTDIR

Our player: an interrupt every 11387 / 1193180 s for 96 ticks a second (D = 1093180 / 96), a delta
of N > 0 ticks lasting N + 1 interrupts. adplay: N ticks of 1 / 96 s. adplay is given a copy in which
every 80h note off is written as 90h with velocity 0 (the same event to our player, which renders
both files to identical samples), because adplay neither releases notes ended by 80h events nor
keeps their time (it stretches such songs about 3.5-fold)."""
import math, os, struct, subprocess, sys, wave

LEN = {0x80: 2, 0x90: 2, 0xA0: 2, 0xB0: 2, 0xC0: 1, 0xD0: 1, 0xE0: 2, 0xF0: 2}
RATE = 49716
PERIOD = 11387 / 1193180
FIRST_TICK = 0.164776  # render_song's first interrupt after the start (the chip test takes 164 ms)
FNUM = [343, 363, 385, 408, 432, 458, 485, 514, 544, 577, 611, 647]


def events(b):
    data, tps = struct.unpack_from('<H', b, 8)[0], struct.unpack_from('<H', b, 12)[0]
    pos, rs, out = data, 0, []

    def delta():
        nonlocal pos
        v = 0
        while True:
            x = b[pos]; pos += 1; v = (v << 7) | (x & 0x7F)
            if not x & 0x80:
                return v
    d = delta()
    while pos < len(b):
        if b[pos] & 0x80:
            rs = b[pos]; pos += 1
        n = LEN.get(rs & 0xF0, 0); dat = b[pos:pos + n]; pos += n
        out.append((d, rs, bytes(dat)))
        if rs & 0xF0 == 0xF0 and dat[:1] == b'\x2f':
            break
        d = delta()
    return out, data, tps


def vlq(n):
    o = [n & 0x7F]; n >>= 7
    while n:
        o.append(0x80 | (n & 0x7F)); n >>= 7
    return bytes(reversed(o))


def offs_as_note_ons(b):
    ev, data, _ = events(b)
    body = b''
    for d, s, dat in ev:
        if s & 0xF0 == 0x80:
            s, dat = 0x90 | (s & 0x0F), dat[:1] + b'\x00'
        body += vlq(d) + bytes([s]) + dat
    return b[:data] + body


def note_ons(b):
    ev, _, tps = events(b)
    tick = intr = 0; out = []
    for i, (d, s, dat) in enumerate(ev):
        tick += d
        intr += d + 1 if (i == 0 or d > 0) else 0
        if s & 0xF0 == 0x90 and dat[1] > 0:
            out.append((tick, intr, s & 0x0F, dat[0]))
    return out, tps, tick, intr


def load(path):
    w = wave.open(path); r = w.getframerate(); raw = w.readframes(w.getnframes())
    s = struct.unpack('<%dh' % (len(raw) // 2), raw)
    return [(s[i] + s[i + 1]) // 2 for i in range(0, len(s), 2)], r


def envelope(s, r):
    out = []
    for k in range(len(s) * 1000 // r - 1):
        a, e = k * r // 1000, (k + 1) * r // 1000
        out.append(math.sqrt(sum(x * x for x in s[a:e]) / (e - a)))
    return out


def rise(env, t_ms):
    a = int(t_ms)
    if a < 34 or a + 34 > len(env):
        return 1.0
    return (sum(env[a + 2:a + 32]) / 30 + 1) / (sum(env[a - 32:a - 2]) / 30 + 1)


def score(env, times, off):
    v = [math.log(rise(env, t * 1000 + off)) for t in times]
    return sum(v) / len(v), sum(1 for x in v if x > math.log(1.15))


def goertzel(s, r, a, n, hz):
    k = 2 * math.cos(2 * math.pi * hz / r); s1 = s2 = 0.0
    for x in s[a:a + n]:
        s1, s2 = x + k * s1 - s2, s1
    return s1 * s1 + s2 * s2 - k * s1 * s2


def note_hz(n):
    if n < 12: return (FNUM[n] // 2) * RATE / 2 ** 20
    if n < 24: return FNUM[n - 12] * RATE / 2 ** 20
    if n < 108: return FNUM[n % 12] * RATE / 2 ** (20 - (n // 12 - 1))
    return (2 * FNUM[n - 108] if n < 115 else 1023) * RATE / 2 ** 13


def main():
    data_dir, render, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    for name in ['PUZ000', 'PUZ001', 'PUZ002', 'PUZ007', 'PUZ004', 'PUZ005', 'PUZ006']:
        src = os.path.join(data_dir, name + '.CMF'); b = open(src, 'rb').read()
        copy = os.path.join(out, name + '-offs-as-ons.CMF'); open(copy, 'wb').write(offs_as_note_ons(b))
        ours_wav, adplay_wav = os.path.join(out, name + '-ours.wav'), os.path.join(out, name + '-adplay.wav')
        subprocess.run([render, src, ours_wav, '600'], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(['adplay', '-O', 'disk', '-d', adplay_wav, '-f', str(RATE), '-o', copy], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ons, tps, ticks, intr = note_ons(b); rhythm = b'\xb0\x67\x01' in b
        ours, r1 = load(ours_wav); adp, r2 = load(adplay_wav)
        e1, e2 = envelope(ours, r1), envelope(adp, r2)
        p1 = sorted(set(FIRST_TICK + (i - 1) * PERIOD for t, i, c, n in ons))
        p2 = sorted(set(t / tps for t, i, c, n in ons))
        res = []
        for env, pred in ((e1, p1), (e2, p2)):
            off = max(range(-100, 101), key=lambda o: score(env, pred, o)[0])
            res.append((off, score(env, pred, off)[1], score(env, pred, off + 37)[1], len(pred)))
        cross = score(e1, [t + FIRST_TICK for t in p2], 0)[1]
        good = [0, 0]; tot = 0
        for t, i, c, n in ons[::max(1, len(ons) // 150)]:
            if rhythm and c >= 11:
                continue
            hz = note_hz(n); tot += 1
            for k, (s, r, t0) in enumerate(((ours, r1, FIRST_TICK + (i - 1) * PERIOD + res[0][0] / 1000),
                                            (adp, r2, t / tps + res[1][0] / 1000))):
                a, m = int((t0 + 0.015) * r), int(0.040 * r)
                e = goertzel(s, r, a, m, hz)
                if e > goertzel(s, r, a, m, hz * 2 ** (-1 / 24)) and e > goertzel(s, r, a, m, hz * 2 ** (1 / 24)):
                    good[k] += 1
        print('%s: %d note ons at %d times, %d ticks, rhythm mode %s' % (name, len(ons), len(p1), ticks, rhythm))
        print('  length: ours %.2f s (predicted %.2f), adplay %.2f s (ticks / 96: %.2f)' % (
            len(ours) / r1 - 0.5 - FIRST_TICK, (intr + 1) * PERIOD, len(adp) / r2, ticks / tps))
        print('  onsets: ours best offset %+d ms, a rise at %d/%d predicted times (37 ms later: %d; at adplay\'s '
              'times: %d)' % (res[0][0], res[0][1], res[0][3], res[0][2], cross))
        print('          adplay best offset %+d ms, a rise at %d/%d predicted times (37 ms later: %d)' % (
            res[1][0], res[1][1], res[1][3], res[1][2]))
        print('  pitch: strongest at the note\'s frequency, not a quarter tone off: ours %d/%d, adplay %d/%d' % (
            good[0], tot, good[1], tot))


if __name__ == '__main__':
    main()
