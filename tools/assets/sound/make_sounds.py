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

from synth import (RATE, Biquad, add_at, bandpass, fade_edges, highpass1, lowpass1,
                   normalise, noise, on_ring, pan, partials, percussive,
                   reverb, seconds, silence, sweep, write_wav)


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


def stream_channel(n, rnd):
    """Babbling water: band-passed noise layers swelling slowly (whole
    numbers of cycles per loop) plus lots of little bubbling blips."""
    out = [0.0] * n
    layers = [(420, 0.9, 0.55, 2), (900, 1.2, 0.35, 3), (1900, 1.6, 0.2, 5)]
    for freq, q, gain, cycles in layers:
        src = noise(n, rnd)
        filt = on_ring(lambda s: bandpass(s, freq, q), src)
        ph = rnd.uniform(0, 2 * math.pi)
        for i in range(n):
            lfo = 0.65 + 0.35 * math.sin(2 * math.pi * cycles * i / n + ph)
            out[i] += filt[i] * gain * lfo
    # gurgle: a band whose centre wanders quickly, like water over stones
    src = noise(n, rnd)
    wander = ring_wander(n, 0.09, rnd)
    def gurgle(sig):
        f = Biquad(2.5)
        y = []
        for i, v in enumerate(sig):
            if i % 32 == 0:
                f.set(650 + 650 * wander[i % n])
            y.append(f.tick(v))
        return y
    g = on_ring(gurgle, src)
    for i in range(n):
        out[i] += g[i] * 0.45 * (0.35 + 0.65 * wander[(i + n // 3) % n])
    # bubbling: short resonant pings that glide upwards
    for _ in range(int(NATURE_LEN * 9)):
        start = rnd.randrange(n)
        dur = rnd.uniform(0.02, 0.06)
        m = seconds(dur)
        f0 = rnd.uniform(500, 1300)
        ping = sweep(m, f0, f0 * rnd.uniform(1.2, 1.6), 1.0)
        env = percussive(m, 0.003, 70)
        add_at(out, [p * e for p, e in zip(ping, env)], start,
               rnd.uniform(0.02, 0.06), wrap=True)
    return on_ring(lambda s: lowpass1(s, 5000), out)


def chirp_note(f_start, f_end, dur, vibrato, rnd):
    m = seconds(dur)
    out = []
    phase = 0.0
    vr = rnd.uniform(25, 40)
    for i in range(m):
        t = i / float(m)
        f = f_start + (f_end - f_start) * t + vibrato * math.sin(2 * math.pi * vr * i / RATE)
        phase += f / RATE
        out.append(math.sin(2 * math.pi * phase))
    env = [math.sin(math.pi * i / m) ** 1.5 for i in range(m)]
    return [o * e for o, e in zip(out, env)]


def bird_phrase(rnd, kind):
    """A few chirps in a row; each kind of bird has its own song."""
    notes = []
    if kind == 0:      # quick falling 'tsee-tsee-tsee'
        base = rnd.uniform(3800, 4400)
        for j in range(rnd.randint(3, 5)):
            notes.append((j * 0.14, chirp_note(base, base * 0.72, 0.08, 60, rnd)))
    elif kind == 1:    # rising 'whit-wheet'
        base = rnd.uniform(2400, 2900)
        notes.append((0.0, chirp_note(base, base * 1.25, 0.12, 30, rnd)))
        notes.append((0.2, chirp_note(base * 1.1, base * 1.5, 0.16, 40, rnd)))
    else:              # trill
        base = rnd.uniform(3100, 3500)
        for j in range(rnd.randint(6, 9)):
            notes.append((j * 0.055, chirp_note(base * 1.08, base * 0.95, 0.045, 20, rnd)))
    length = max(t for t, _ in notes) + 0.25
    out = silence(seconds(length))
    for t, note in notes:
        add_at(out, note, seconds(t))
    return out


def nature():
    n = seconds(NATURE_LEN)
    rnd = random.Random(20)
    left = stream_channel(n, rnd)
    right = stream_channel(n, rnd)
    # mix a little of each side into the other so the stream sounds wide but whole
    left, right = ([a * 0.8 + b * 0.2 for a, b in zip(left, right)],
                   [b * 0.8 + a * 0.2 for a, b in zip(left, right)])
    birds_l = silence(n)
    birds_r = silence(n)
    t = 1.2
    while t < NATURE_LEN:
        kind = rnd.randrange(3)
        phrase = bird_phrase(rnd, kind)
        pl, pr = pan(phrase, rnd.uniform(-0.8, 0.8))
        gain = rnd.uniform(0.10, 0.18)
        add_at(birds_l, pl, seconds(t), gain, wrap=True)
        add_at(birds_r, pr, seconds(t), gain, wrap=True)
        t += rnd.uniform(2.2, 4.5)
    birds_l = on_ring(lambda s: reverb(s, 0.35), birds_l)
    birds_r = on_ring(lambda s: reverb(s, 0.35), birds_r)
    left = [a + b for a, b in zip(left, birds_l)]
    right = [a + b for a, b in zip(right, birds_r)]
    left, right = normalise([left, right], -1.6)
    return [fade_edges(left, 2.0), fade_edges(right, 2.0)]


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


def music():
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
                add_at(mel, marimba(hz(name), beats * BEAT), beat(t), vel, wrap=True)
            t += beats

    for half, (root, tones) in enumerate(CHORDS):
        t = half * 2.0
        # bass: root on the beat, a softer fifth-ish pickup on the 'and' of 2
        add_at(bass, bass_note(hz(root + "2"), BEAT * 1.5), beat(t), 0.9, wrap=True)
        add_at(bass, bass_note(hz(tones[2] + "2"), BEAT * 0.45),
               beat(t + 1.5), 0.45, wrap=True)
        # plucked chord tones on the off-beats
        for k, off in enumerate((0.5, 1.0, 1.5)):
            note = tones[(k + half) % 3] + "4"
            add_at(acc, pluck(hz(note), BEAT * 1.2, rnd), beat(t + off), 0.35, wrap=True)

    for b in range(BARS * 4):
        if b % 2 == 0:
            add_at(drums, kick(), beat(b), 0.75, wrap=True)
        else:
            add_at(drums, woodblock(), beat(b), 0.16, wrap=True)
        for e in range(2):
            add_at(hats, shaker(rnd), beat(b + e * 0.5),
                   0.10 if e == 0 else 0.16, wrap=True)

    mel = on_ring(lambda s: reverb(s, 0.25), mel)
    acc = on_ring(lambda s: reverb(s, 0.3), acc)
    ml, mr = pan(mel, -0.15)
    al, ar = pan(acc, 0.35)
    hl, hr = pan(hats, 0.25)
    left = [a + b + c + d * 0.9 + e for a, b, c, d, e in zip(ml, al, hl, bass, drums)]
    right = [a + b + c + d * 0.9 + e for a, b, c, d, e in zip(mr, ar, hr, bass, drums)]
    left, right = normalise([left, right], -2.0)
    return [fade_edges(left, 2.0), fade_edges(right, 2.0)]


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
