"""Small sound synthesis kit (Python standard library only).

Signals are plain lists of floats in -1..1 at RATE samples per second.
Looping material is built "on a ring": events that run past the end wrap
around to the start, and filters/reverbs are run over two copies of the
loop so that their state at the loop point is exactly what it would be when
the loop plays again.  That makes the end flow into the start without a seam.
"""

import math
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


def seconds(n):
    return int(round(n * RATE))


def silence(n):
    return [0.0] * n


# envelopes ------------------------------------------------------------------

def adsr(n, attack, decay, sustain, release):
    """Attack/decay/sustain/release envelope of n samples (times in s)."""
    a, d, r = seconds(attack), seconds(decay), seconds(release)
    env = []
    for i in range(n):
        if i < a:
            v = i / float(max(a, 1))
        elif i < a + d:
            v = 1.0 - (1.0 - sustain) * (i - a) / float(max(d, 1))
        else:
            v = sustain
        if i > n - r:
            v *= max(0.0, (n - i) / float(max(r, 1)))
        env.append(v)
    return env


def percussive(n, attack, decay_rate):
    """Fast attack then exponential decay (decay_rate in 1/s)."""
    a = max(1, seconds(attack))
    k = math.exp(-decay_rate / RATE)
    env = []
    v = 1.0
    for i in range(n):
        if i < a:
            env.append(i / float(a))
        else:
            env.append(v)
            v *= k
    return env


def fade_edges(x, ms=3.0):
    """Short raised-cosine fades at both ends (avoids clicks)."""
    m = min(len(x) // 2, seconds(ms / 1000.0))
    for i in range(m):
        g = 0.5 - 0.5 * math.cos(math.pi * i / m)
        x[i] *= g
        x[-1 - i] *= g
    return x


# oscillators ----------------------------------------------------------------

def sweep(n, f0, f1, curve=1.0, shape="sine"):
    """Oscillator gliding from f0 to f1 Hz over n samples.
    curve > 1 stays near f0 longer; shape 'sine' or 'triangle'."""
    out = []
    phase = 0.0
    for i in range(n):
        t = (i / float(max(n - 1, 1))) ** curve
        f = f0 + (f1 - f0) * t
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            out.append(math.sin(TAU * p))
        else:
            out.append(4.0 * abs(p - 0.5) - 1.0)
    return out


def partials(n, freq, parts):
    """Sum of decaying sine partials: parts = [(ratio, amp, decay_rate)]."""
    out = [0.0] * n
    for ratio, amp, rate in parts:
        f = freq * ratio
        if f >= RATE / 2:
            continue
        w = TAU * f / RATE
        k = math.exp(-rate / RATE)
        g = amp
        for i in range(n):
            out[i] += g * math.sin(w * i)
            g *= k
    return out


def noise(n, rnd):
    return [rnd.uniform(-1.0, 1.0) for _ in range(n)]


# filters --------------------------------------------------------------------

def lowpass1(x, cutoff, state=0.0):
    """One-pole low-pass."""
    a = math.exp(-TAU * cutoff / RATE)
    y = []
    s = state
    for v in x:
        s = (1 - a) * v + a * s
        y.append(s)
    return y


def highpass1(x, cutoff):
    lo = lowpass1(x, cutoff)
    return [a - b for a, b in zip(x, lo)]


class Biquad:
    """RBJ cookbook band-pass (constant peak gain) with settable centre."""

    def __init__(self, q):
        self.q = q
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(1000.0)

    def set(self, freq):
        w = TAU * freq / RATE
        alpha = math.sin(w) / (2 * self.q)
        a0 = 1 + alpha
        self.b0 = alpha / a0
        self.b2 = -alpha / a0
        self.a1 = -2 * math.cos(w) / a0
        self.a2 = (1 - alpha) / a0

    def tick(self, x):
        y = self.b0 * x + self.b2 * self.x2 - self.a1 * self.y1 - self.a2 * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def bandpass(x, freq, q):
    f = Biquad(q)
    f.set(freq)
    return [f.tick(v) for v in x]


def _biquad_run(x, b0, b1, b2, a1, a2):
    y = []
    x1 = x2 = y1 = y2 = 0.0
    for v in x:
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, o
        y.append(o)
    return y


def lowpass2(x, cutoff, q=0.7071):
    """Two-pole (12 dB/octave) low-pass, RBJ cookbook; q 0.7071 = Butterworth."""
    w = TAU * cutoff / RATE
    alpha = math.sin(w) / (2 * q)
    c = math.cos(w)
    a0 = 1 + alpha
    return _biquad_run(x, (1 - c) / 2 / a0, (1 - c) / a0, (1 - c) / 2 / a0,
                       -2 * c / a0, (1 - alpha) / a0)


def highpass2(x, cutoff, q=0.7071):
    """Two-pole (12 dB/octave) high-pass, RBJ cookbook."""
    w = TAU * cutoff / RATE
    alpha = math.sin(w) / (2 * q)
    c = math.cos(w)
    a0 = 1 + alpha
    return _biquad_run(x, (1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0,
                       -2 * c / a0, (1 - alpha) / a0)


def gliding_bandpass(x, f0, f1, q, step=16):
    """Band-pass (constant peak gain) whose centre glides exponentially from
    f0 to f1 Hz over the length of x; coefficients updated every `step`."""
    n = len(x)
    y = []
    x1 = x2 = y1 = y2 = 0.0
    b0 = a1 = a2 = 0.0
    ratio = f1 / float(f0)
    for i, v in enumerate(x):
        if i % step == 0:
            f = f0 * ratio ** (i / float(max(n - 1, 1)))
            w = TAU * f / RATE
            alpha = math.sin(w) / (2 * q)
            a0 = 1 + alpha
            b0 = alpha / a0
            a1 = -2 * math.cos(w) / a0
            a2 = (1 - alpha) / a0
        o = b0 * (v - x2) - a1 * y1 - a2 * y2
        x2, x1 = x1, v
        y2, y1 = y1, o
        y.append(o)
    return y


def on_ring(process, x):
    """Run a stateful process over a looping signal so that it is seamless:
    process two copies back to back and keep the second."""
    y = process(x + x)
    return y[len(x):]


def reverb(x, mix=0.2, room=0.78, damp=0.35):
    """Small Schroeder reverb: 4 damped combs in parallel, 2 all-passes."""
    combs = [1557, 1617, 1491, 1422]
    acc = [0.0] * len(x)
    for d in combs:
        buf = [0.0] * d
        i = 0
        lp = 0.0
        for t, v in enumerate(x):
            out = buf[i]
            lp = out * (1 - damp) + lp * damp
            buf[i] = v + lp * room
            i = (i + 1) % d
            acc[t] += out
    for d in (556, 441):
        buf = [0.0] * d
        i = 0
        for t in range(len(acc)):
            b = buf[i]
            v = acc[t]
            buf[i] = v + b * 0.5
            acc[t] = b - v
            i = (i + 1) % d
    return [v * (1 - mix) + w * mix * 0.25 for v, w in zip(x, acc)]


# mixing -----------------------------------------------------------------------

def add_at(dst, src, start, gain=1.0, wrap=False):
    """Mix src into dst at sample `start` (wrapping round for loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def pan(x, position):
    """Equal-power pan, position -1 (left) .. 1 (right) -> (left, right)."""
    a = (position + 1) * math.pi / 4
    return [v * math.cos(a) for v in x], [v * math.sin(a) for v in x]


def peak(*chans):
    return max(max(abs(v) for v in c) for c in chans)


def normalise(chans, dbfs):
    g = 10 ** (dbfs / 20.0) / max(peak(*chans), 1e-9)
    return [[v * g for v in c] for c in chans]


def write_wav(path, chans):
    """Write 16-bit PCM; chans is a list of equally long channel lists."""
    n = len(chans[0])
    with wave.open(path, "wb") as w:
        w.setnchannels(len(chans))
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = bytearray()
        for i in range(n):
            for c in chans:
                v = max(-1.0, min(1.0, c[i]))
                frames += struct.pack("<h", int(round(v * 32767)))
        w.writeframes(bytes(frames))
