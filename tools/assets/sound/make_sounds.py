#!/usr/bin/python3
"""Synthesises the game's sounds as WAV files.

usage: make_sounds.py OUT_DIR

Writes bubble_01..04.wav (pops), Nature_stream_birds.wav (ambient loop) and
algebra_music.wav (menu tune loop); build.sh encodes them.
Everything is seeded, so every run gives the same samples.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from synth import (RATE, TAU, Biquad, add_at, fade_edges, gliding_bandpass, highpass1,
                   highpass2, lowpass1, lowpass2, normalise, noise, on_ring, pan,
                   partials, percussive, reverb, seconds, silence, sweep, write_wav)


# pops -------------------------------------------------------------------------

def bloop(dur, f0, f1, curve, decay, click, seed, body=0.0):
    """A soap-bubble pop: a quick upward-gliding sine with a soft tail, a
    tiny airy noise burst at the start, and optionally a rounder body tone."""
    rnd = random.Random(seed)
    n = seconds(dur)
    tone = sweep(n, f0, f1, curve)
    env = percussive(n, 0.004, decay)
    out = [t * e for t, e in zip(tone, env)]
    if body:
        low = sweep(n, f0 * 0.5, f1 * 0.5, curve)
        env2 = percussive(n, 0.003, decay * 1.6)
        out = [o + body * l * e for o, l, e in zip(out, low, env2)]
    burst_n = seconds(0.012)
    burst = highpass1(noise(burst_n, rnd), 2500)
    benv = percussive(burst_n, 0.0005, 380)
    add_at(out, [b * e for b, e in zip(burst, benv)], 0, click)
    out = lowpass1(out, 6000)
    return fade_edges(out, 2.0)


def pops():
    return {
        "bubble_01": bloop(0.13, 380, 1250, 1.6, 30, 0.35, 1),
        "bubble_02": bloop(0.17, 260, 820, 1.3, 24, 0.25, 2, body=0.4),
        "bubble_03": bloop(0.11, 620, 1700, 2.0, 40, 0.45, 3),
        "bubble_04": double_bloop(),
    }


def double_bloop():
    """Two tiny bubbles popping right after each other."""
    a = bloop(0.09, 450, 1150, 1.5, 45, 0.3, 4)
    b = bloop(0.13, 330, 980, 1.4, 32, 0.25, 5)
    out = silence(seconds(0.20))
    add_at(out, a, 0, 0.8)
    add_at(out, b, seconds(0.065), 1.0)
    return fade_edges(out, 2.0)


# nature loop --------------------------------------------------------------------

NATURE_LEN = 24.0
BROOK_KNEE = 0.8     # where the brook's soft limiting starts (before normalising)


def ring_wander(n, step, rnd):
    """Smooth random curve in 0..1 that loops: random points every `step`
    seconds on a ring, joined by cosine interpolation."""
    k = max(2, int(round(n / float(seconds(step)))))
    pts = [rnd.random() for _ in range(k)]
    out = []
    for i in range(n):
        pos = i * k / float(n)
        j = int(pos)
        t = pos - j
        t = 0.5 - 0.5 * math.cos(math.pi * t)
        out.append(pts[j % k] * (1 - t) + pts[(j + 1) % k] * t)
    return out


def log_uniform(rnd, lo, hi):
    return lo * (hi / float(lo)) ** rnd.random()


def gurgle(rnd, level):
    """One little gurgle or bubble of the brook: a short burst of noise
    through a resonant band-pass whose centre glides (mostly upwards, the way
    a bubble's note rises as it reaches the surface)."""
    if rnd.random() < 0.45:      # low, round gurgle
        fc = log_uniform(rnd, 160, 650)
        dur = rnd.uniform(0.06, 0.15)
        q = rnd.uniform(3.0, 6.0)
        glide = rnd.uniform(0.85, 1.35)
    else:                        # small bright bubble
        fc = log_uniform(rnd, 450, 2300)
        dur = rnd.uniform(0.025, 0.08)
        q = rnd.uniform(6.0, 14.0)
        glide = rnd.uniform(1.1, 1.7)
    m = seconds(dur)
    y = gliding_bandpass(noise(m, rnd), fc, min(fc * glide, 2600.0), q)
    a = max(1, int(m * rnd.uniform(0.12, 0.3)))
    for i in range(m):
        if i < a:
            e = math.sin(0.5 * math.pi * i / a) ** 2
        else:
            e = math.cos(0.5 * math.pi * (i - a) / float(m - a)) ** 2
        y[i] *= e
    # same loudness whatever the bandwidth, then a gentle tilt so the low
    # gurgles carry the sound and the bright bubbles only sparkle on top
    rms = math.sqrt(sum(v * v for v in y) / m)
    gain = level / max(rms, 1e-9) * (fc / 500.0) ** -0.35
    return [v * gain for v in y]


def brook(n, rnd):
    """A gentle babbling brook, stereo: a soft wash, a wandering gurgle band
    and a low rumble per side, and hundreds of short overlapping gurgles and
    bubbles scattered across the stereo field. The flow swells slowly; every
    curve and every filter runs on the ring, so the loop has no seam."""
    flow = ring_wander(n, 2.4, rnd)
    sides = []
    for side in range(2):
        # wash: noise kept to the low middle, swelling with the flow
        wash = on_ring(lambda s: lowpass2(lowpass2(highpass2(s, 220), 1300), 1300),
                       noise(n, rnd))
        # a band whose centre wanders quickly, like water over stones
        wander = ring_wander(n, 0.12, rnd)
        def band(sig):
            f = Biquad(3.0)
            y = []
            for i, v in enumerate(sig):
                if i % 32 == 0:
                    f.set(300 + 800 * wander[i % len(wander)])
                y.append(f.tick(v))
            return y
        gurg = on_ring(band, noise(n, rnd))
        off = n // 3 if side else 0
        out = [0.0] * n
        for i in range(n):
            fl = flow[(i + off) % n]
            out[i] = (wash[i] * (0.5 + 0.5 * fl) * 0.5
                      + gurg[i] * (0.3 + 0.7 * wander[(i + n // 5) % n]) * 0.14)
        sides.append(out)
    # soft low rumble, the same on both sides
    rumble = on_ring(lambda s: highpass2(lowpass2(lowpass2(s, 110), 110), 35),
                     noise(n, rnd))
    slow = ring_wander(n, 4.0, rnd)
    for i in range(n):
        r = rumble[i] * (0.6 + 0.4 * slow[i]) * 0.45
        sides[0][i] += r
        sides[1][i] += r
    # the gurgles themselves: more of them, and louder, where the flow swells
    count = 0
    while count < int(NATURE_LEN * 42):
        start = rnd.randrange(n)
        fl = flow[start]
        if rnd.random() > 0.35 + 0.65 * fl:
            continue
        count += 1
        g = gurgle(rnd, rnd.uniform(0.25, 1.0) * (0.55 + 0.45 * fl) * 0.16)
        gl, gr = pan(g, rnd.uniform(-0.85, 0.85))
        add_at(sides[0], gl, start, wrap=True)
        add_at(sides[1], gr, start, wrap=True)
    # round off the few loudest gurgles so the brook can sit a little higher,
    # then roll off the top so it sounds like water, not hiss
    sides = [[BROOK_KNEE * math.tanh(v / BROOK_KNEE) for v in c] for c in sides]
    return [on_ring(lambda s: lowpass2(lowpass2(s, 3800), 3800), c) for c in sides]


def bird_syllable(dur, points, rnd, vibrato=0.0, vib_rate=30.0, attack=0.2, level=1.0):
    """One fast chirp: a sine whose pitch glides through `points` (Hz, evenly
    spaced in time, joined smoothly in log frequency), with a little vibrato
    or flutter, and a smooth rise and fall so nothing clicks."""
    m = seconds(dur)
    logs = [math.log(p) for p in points]
    segs = len(points) - 1
    vph = rnd.random()
    a = max(1, int(m * attack))
    out = []
    phase = 0.0
    for i in range(m):
        t = i / float(max(m - 1, 1)) * segs
        j = min(int(t), segs - 1)
        u = t - j
        u = 0.5 - 0.5 * math.cos(math.pi * u)
        f = math.exp(logs[j] * (1 - u) + logs[j + 1] * u)
        f *= 1.0 + vibrato * math.sin(TAU * (vph + vib_rate * i / RATE))
        phase += f / RATE
        if i < a:
            e = math.sin(0.5 * math.pi * i / a) ** 2
        else:
            e = math.cos(0.5 * math.pi * (i - a) / float(m - a)) ** 1.5
        out.append(level * e * math.sin(TAU * phase))
    return out


def song_chatter(rnd):
    """A busy little bird: 4-7 quick chirps that swoop up, down and over."""
    k = rnd.uniform(0.94, 1.06)
    shapes = [(3000, 5200), (5400, 3300), (3400, 5600, 4100), (4700, 3000),
              (3600, 4400, 3200)]
    notes = []
    t = 0.0
    last = None
    for j in range(rnd.randint(4, 7)):
        s = rnd.choice([x for x in range(len(shapes)) if x != last])
        last = s
        dur = rnd.uniform(0.045, 0.085)
        lvl = 0.75 + 0.25 * math.sin(math.pi * (j + 0.5) / 7.0)
        notes.append((t, bird_syllable(dur, [p * k for p in shapes[s]], rnd,
                                       vibrato=0.012, vib_rate=rnd.uniform(40, 55),
                                       attack=0.18, level=lvl)))
        t += dur + rnd.uniform(0.025, 0.05)
    return notes


def song_whistler(rnd):
    """A clear whistler: two or three 'tee' notes, a rising 'wheee' and a
    falling 'tew' to finish."""
    k = rnd.uniform(1.04, 1.14)
    notes = []
    t = 0.0
    for _ in range(rnd.randint(1, 2)):
        dur = rnd.uniform(0.08, 0.1)
        notes.append((t, bird_syllable(dur, [2650 * k, 3100 * k], rnd, 0.008, 22,
                                       attack=0.25, level=0.8)))
        t += dur + rnd.uniform(0.06, 0.09)
    dur = rnd.uniform(0.13, 0.15)
    notes.append((t, bird_syllable(dur, [2550 * k, 2900 * k, 3900 * k], rnd, 0.015, 18,
                                   attack=0.3, level=1.0)))
    t += dur + rnd.uniform(0.05, 0.08)
    if rnd.random() < 0.6:
        dur = rnd.uniform(0.05, 0.07)
        notes.append((t, bird_syllable(dur, [3400 * k, 3800 * k], rnd, 0.0, 20,
                                       attack=0.3, level=0.6)))
        t += dur + rnd.uniform(0.04, 0.06)
    notes.append((t, bird_syllable(rnd.uniform(0.1, 0.12), [3700 * k, 3300 * k, 2600 * k],
                                   rnd, 0.01, 25, attack=0.15, level=0.85)))
    return notes


def song_trill(rnd):
    """A small bird further off: a quick trill of 6-8 falling chirps that
    drifts down and fades."""
    k = rnd.uniform(0.95, 1.05)
    notes = []
    t = 0.0
    count = rnd.randint(6, 8)
    for j in range(count):
        dur = rnd.uniform(0.04, 0.052)
        drop = 1.0 - 0.02 * j
        notes.append((t, bird_syllable(dur, [5900 * k * drop, 4100 * k * drop], rnd,
                                       0.01, 60, attack=0.15,
                                       level=1.0 - 0.4 * j / float(count))))
        t += dur + rnd.uniform(0.012, 0.022)
    return notes


# (song, stereo position, loudness); BIRD_LEVEL sets all of them against the brook
BIRD_LEVEL = 0.38
BIRDS = [(song_chatter, -0.6, 0.8), (song_whistler, 0.6, 1.15), (song_trill, 0.15, 0.7)]


def phrase(notes):
    out = silence(seconds(max(t for t, _ in notes) + 0.2))
    for t, note in notes:
        add_at(out, note, seconds(t))
    return out


def nature():
    n = seconds(NATURE_LEN)
    rnd = random.Random(20)
    left, right = brook(n, rnd)
    birds_l = silence(n)
    birds_r = silence(n)
    # seven phrases spread over the loop, the three birds taking turns
    order = [0, 1, 2, 0, 1, 0, 2]
    for j, who in enumerate(order):
        song, where, loud = BIRDS[who]
        t = 1.0 + j * NATURE_LEN / len(order) + rnd.uniform(-0.5, 0.5)
        pl, pr = pan(phrase(song(rnd)), where + rnd.uniform(-0.1, 0.1))
        gain = loud * rnd.uniform(0.85, 1.0) * BIRD_LEVEL
        add_at(birds_l, pl, seconds(t), gain, wrap=True)
        add_at(birds_r, pr, seconds(t), gain, wrap=True)
    birds_l = on_ring(lambda s: reverb(s, 0.25, room=0.7, damp=0.5), birds_l)
    birds_r = on_ring(lambda s: reverb(s, 0.25, room=0.7, damp=0.5), birds_r)
    left = [a + b for a, b in zip(left, birds_l)]
    right = [a + b for a, b in zip(right, birds_r)]
    # no fades at the ends: everything was built on the ring, so the last
    # sample runs straight on into the first
    return normalise([left, right], -1.6)



# menu music ------------------------------------------------------------------------

BPM = 120
BEAT = 60.0 / BPM
BARS = 24
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def hz(name):
    """'A4' -> 440.0; sharps as 'F#4'."""
    semis = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    midi = 12 * (int(rest) + 1) + semis
    return 440.0 * 2 ** ((midi - 69) / 12.0)


# one bar per string: "note:beats" separated by spaces, R = rest
MELODY = [
    # A
    "E4:1 G4:1 C5:1.5 B4:0.5", "D5:1 B4:1 G4:2", "A4:1 C5:1 E5:1 D5:1",
    "C5:1.5 A4:0.5 F4:2", "E4:1 G4:1 C5:1 E5:1", "D5:1 C5:0.5 B4:0.5 G4:2",
    "A4:1 C5:1 B4:1 D5:1", "C5:3 R:1",
    # B
    "A4:0.5 A4:0.5 C5:1 F5:1 E5:1", "D5:1 B4:1 G4:1 B4:1", "G4:1 B4:1 E5:1.5 D5:0.5",
    "C5:1 A4:1 E4:2", "F4:1 A4:1 C5:1 A4:1", "B4:1 D5:1 G5:2",
    "E5:1 C5:1 A4:1 C5:1", "D5:2 B4:1 G4:1",
    # A again, climbing a little higher, then leading back to the start
    "E4:1 G4:1 C5:1.5 B4:0.5", "D5:1 B4:1 G4:2", "A4:1 C5:1 E5:1 G5:1",
    "F5:1 E5:1 C5:2", "E5:1 D5:1 C5:1 G4:1", "B4:1 D5:1 G5:2",
    "F5:1 E5:1 D5:1 B4:1", "C5:1.5 B4:0.5 G4:1 D4:1",
]

# chord per half bar (root, chord tones)
C, G, Am, F, Em = ("C", ["C", "E", "G"]), ("G", ["G", "B", "D"]), \
    ("A", ["A", "C", "E"]), ("F", ["F", "A", "C"]), ("E", ["E", "G", "B"])
CHORDS = [
    C, C, G, G, Am, Am, F, F, C, C, G, G, F, G, C, C,
    F, F, G, G, Em, Em, Am, Am, F, F, G, G, Am, F, G, G,
    C, C, G, G, Am, Am, F, F, C, C, G, G, F, G, G, G,
]


def marimba(freq, dur):
    n = seconds(dur + 0.6)
    tone = partials(n, freq, [(1.0, 1.0, 5.5), (3.93, 0.22, 22), (9.2, 0.05, 45),
                              (2.0, 0.08, 9)])
    attack = min(n, seconds(0.003))
    for i in range(attack):
        tone[i] *= i / float(attack)
    return tone


def pluck(freq, dur, rnd):
    """Karplus-Strong plucked string."""
    n = seconds(dur)
    period = max(2, int(round(RATE / freq)))
    buf = lowpass1(noise(period, rnd), 3000)
    out = []
    idx = 0
    for _ in range(n):
        a = buf[idx]
        b = buf[(idx + 1) % period]
        buf[idx] = 0.996 * 0.5 * (a + b)
        out.append(a)
        idx = (idx + 1) % period
    return fade_edges(out, 4.0)


def bass_note(freq, dur):
    n = seconds(dur)
    tone = partials(n, freq, [(1.0, 1.0, 2.5), (2.0, 0.25, 6), (3.0, 0.08, 10)])
    env = percussive(n, 0.008, 1.5)
    return fade_edges([t * e for t, e in zip(tone, env)], 12.0)


def kick():
    n = seconds(0.25)
    body = sweep(n, 140, 48, 0.5)
    env = percussive(n, 0.002, 18)
    return [b * e for b, e in zip(body, env)]


def shaker(rnd, length=0.06):
    n = seconds(length)
    x = highpass1(noise(n, rnd), 5000)
    env = [math.sin(math.pi * i / n) ** 3 for i in range(n)]
    return [a * e for a, e in zip(x, env)]


def woodblock():
    n = seconds(0.08)
    tone = partials(n, 1650, [(1.0, 1.0, 60), (1.48, 0.5, 80)])
    return fade_edges(tone, 1.0)


def breathe_out(x, n):
    """Let the last n samples die away smoothly to silence (cos^2 curve, so
    it leaves at zero slope)."""
    m = len(x)
    for i in range(n):
        u = (i + 1) / float(n)
        x[m - n + i] *= math.cos(0.5 * math.pi * u) ** 2
    return x


def music():
    """The menu tune, 24 bars. It loops by starting over, so its edges are
    shaped for that: nothing runs over from the end into the start (the
    first beat starts from silence, as it does the very first time), and the
    last half beat breathes out to silence. Then the join is silent on both
    sides and sits exactly on the beat, so the loop stays clean even if a
    decoder adds a few milliseconds of padding."""
    rnd = random.Random(42)
    n = seconds(BARS * 4 * BEAT)
    mel = silence(n)
    acc = silence(n)
    bass = silence(n)
    drums = silence(n)
    hats = silence(n)
    beat = lambda b: seconds(b * BEAT)

    for bar, line in enumerate(MELODY):
        t = bar * 4.0
        for tok in line.split():
            name, beats = tok.split(":")
            beats = float(beats)
            if name != "R":
                vel = 0.9 if t % 2 == 0 else 0.75
                add_at(mel, marimba(hz(name), beats * BEAT), beat(t), vel)
            t += beats

    for half, (root, tones) in enumerate(CHORDS):
        t = half * 2.0
        # nothing new starts in the very last half beat
        last = half == len(CHORDS) - 1
        # bass: root on the beat, a softer fifth-ish pickup on the 'and' of 2
        add_at(bass, bass_note(hz(root + "2"), BEAT * 1.5), beat(t), 0.9)
        if not last:
            add_at(bass, bass_note(hz(tones[2] + "2"), BEAT * 0.45),
                   beat(t + 1.5), 0.45)
        # plucked chord tones on the off-beats
        for k, off in enumerate((0.5, 1.0, 1.5)):
            note = tones[(k + half) % 3] + "4"
            string = pluck(hz(note), BEAT * 1.2, rnd)
            if not (last and off == 1.5):
                add_at(acc, string, beat(t + off), 0.35)

    for b in range(BARS * 4):
        if b % 2 == 0:
            add_at(drums, kick(), beat(b), 0.75)
        else:
            add_at(drums, woodblock(), beat(b), 0.16)
        for e in range(2):
            add_at(hats, shaker(rnd), beat(b + e * 0.5), 0.10 if e == 0 else 0.16)

    mel = reverb(mel, 0.25)
    acc = reverb(acc, 0.3)
    ml, mr = pan(mel, -0.15)
    al, ar = pan(acc, 0.35)
    hl, hr = pan(hats, 0.25)
    left = [a + b + c + d * 0.9 + e for a, b, c, d, e in zip(ml, al, hl, bass, drums)]
    right = [a + b + c + d * 0.9 + e for a, b, c, d, e in zip(mr, ar, hr, bass, drums)]
    left, right = normalise([left, right], -2.0)
    tail = beat(0.5)
    return [breathe_out(left, tail), breathe_out(right, tail)]


def main():
    out = sys.argv[1]
    only = set(sys.argv[2:])
    jobs = [("pops", None), ("nature", "Nature_stream_birds"), ("music", "algebra_music")]
    for job, name in jobs:
        if only and job not in only:
            continue
        if job == "pops":
            for pname, sig in pops().items():
                sig = normalise([sig], -3.0)
                write_wav(os.path.join(out, pname + ".wav"), sig)
        elif job == "nature":
            write_wav(os.path.join(out, name + ".wav"), nature())
        else:
            write_wav(os.path.join(out, name + ".wav"), music())


if __name__ == "__main__":
    main()
