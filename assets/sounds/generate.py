#!/usr/bin/env python3
"""Writes the game's synthetic sound effects as 16-bit mono WAV files.

Run from anywhere: python3 assets/sounds/generate.py. The output is
deterministic, so re-running it leaves the committed files unchanged.
Voices (the bodyguard's push and strain, the star's cry) are a pulse train
through vowel formants; the rest are tones, sweeps and filtered noise.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
TAU = 2 * math.pi


def write(name, samples):
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


class Resonator:
    """Two-pole band-pass at a (changeable) centre frequency and bandwidth."""

    def __init__(self):
        self.y1 = self.y2 = 0.0

    def __call__(self, x, freq, bandwidth):
        r = math.exp(-math.pi * bandwidth / RATE)
        c = 2 * r * math.cos(TAU * freq / RATE)
        y = (1 - r) * x + c * self.y1 - r * r * self.y2
        self.y2, self.y1 = self.y1, y
        return y


def voice(n, f0, formants, amp, breath=0.1, seed=1):
    """A voiced sound: f0(t), formants(t) -> [(freq, bandwidth, gain)], amp(t); t in 0..1."""
    rng = random.Random(seed)
    res = [Resonator() for _ in range(3)]
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += f0(t) / RATE
        # A glottal-like pulse: a sharp rise once per period, then a smooth fall.
        p = phase % 1.0
        source = (1 - p) ** 3 - 0.25 + rng.uniform(-1, 1) * breath
        y = 0.0
        for r, (freq, bw, g) in zip(res, formants(t)):
            y += r(source, freq, bw) * g
        out.append(y * amp(t))
    return out


def click():
    # A short tick for buttons: a decaying 2 kHz burst.
    n = int(RATE * 0.03)
    return [math.sin(TAU * 2000 * i / RATE) * math.exp(-i / (RATE * 0.004)) * 0.8 for i in range(n)]


def pop():
    # A bubble pop for the biceps: a fast downward pitch sweep.
    n = int(RATE * 0.12)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += TAU * (900 - 700 * t) / RATE
        out.append(math.sin(phase) * (1 - t) ** 2 * 0.9)
    return out


def flash():
    # A camera flash: a noise burst over a rising whine.
    rng = random.Random(7)
    n = int(RATE * 0.35)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += TAU * (3000 + 3000 * t) / RATE
        noise = rng.uniform(-1, 1) * math.exp(-t * 12)
        whine = math.sin(phase) * 0.25 * (1 - t)
        out.append((noise * 0.7 + whine) * 0.8)
    return out


def push():
    # The bodyguard leaning into the crowd: a short, low "hmph".
    n = int(RATE * 0.24)
    s = voice(n, lambda t: 125 - 25 * t,
              lambda t: [(450, 90, 1.0), (900, 120, 0.5), (2400, 200, 0.12)],
              lambda t: min(1, t / 0.08) * (1 - t) ** 1.5, breath=0.25, seed=3)
    return normalise(s, 0.8)


def strain():
    # A held "nnngh" to loop while the biceps swell; the game raises its pitch with the strain.
    # 75 periods of 150 Hz and 3 of the 6 Hz tremble make exactly 0.5 s, so it loops seamlessly;
    # the filters settle during a lead-in that is cut off.
    period = RATE // 2
    lead = RATE
    n = lead + period
    phase = 0.0
    res = [Resonator() for _ in range(3)]
    out = []
    for i in range(n):
        tt = i / RATE
        f0 = 150 * (1 + 0.02 * math.sin(TAU * 6 * tt))
        phase += f0 / RATE
        p = phase % 1.0
        src = (1 - p) ** 3 - 0.25
        y = res[0](src, 300, 80) + 0.6 * res[1](src, 1100, 140) + 0.2 * res[2](src, 2600, 220)
        out.append(y * (1 + 0.15 * math.sin(TAU * 6 * tt)))
    return normalise(out[lead:], 0.7)


def whoosh():
    # A fan thrown off the carpet: band-passed noise sweeping up and down.
    rng = random.Random(5)
    n = int(RATE * 0.5)
    a, b = Resonator(), Resonator()
    out = []
    for i in range(n):
        t = i / n
        centre = 300 + 1500 * math.sin(math.pi * t) ** 2
        x = rng.uniform(-1, 1)
        y = a(x, centre, 400) + 0.5 * b(x, centre * 2.1, 700)
        out.append(y * math.sin(math.pi * t) ** 1.5)
    return normalise(out, 0.8)


def hurt():
    # The star losing a life point: a short cry, "ow", falling in pitch, on a soft thump.
    n = int(RATE * 0.42)

    def formants(t):
        k = min(1, t * 1.6)  # "a" towards "u"
        return [(800 - 430 * k, 110, 1.0), (1250 - 450 * k, 140, 0.6), (2800, 250, 0.15)]

    s = voice(n, lambda t: 480 - 200 * t, formants,
              lambda t: min(1, t / 0.04) * (1 - t) ** 1.2, breath=0.12, seed=9)
    s = normalise(s, 0.75)
    for i in range(int(RATE * 0.12)):
        t = i / RATE
        s[i] += math.sin(TAU * (90 - 200 * t) * t) * math.exp(-t * 35) * 0.4
    return normalise(s, 0.85)


def bell(f, t, decay):
    return (math.sin(TAU * f * t) + 0.4 * math.sin(TAU * 2 * f * t) * math.exp(-t * 6)
            + 0.2 * math.sin(TAU * 3.01 * f * t) * math.exp(-t * 9)) * math.exp(-t / decay)


def win():
    # A bright rising jingle, then a held major chord.
    n = int(RATE * 1.6)
    out = [0.0] * n
    notes = [(0.0, 523.25), (0.1, 659.25), (0.2, 783.99), (0.3, 1046.5)]
    for start, f in notes:
        for i in range(int(start * RATE), n):
            out[i] += bell(f, i / RATE - start, 0.25) * 0.3
    for f in (523.25, 659.25, 783.99, 1046.5):
        for i in range(int(0.45 * RATE), n):
            t = i / RATE - 0.45
            out[i] += bell(f, t, 0.5) * 0.22 * min(1, t / 0.01)
    return normalise(out, 0.85)


def lose():
    # A sad brass "wah wah wah waaah" falling by semitones, the last note wobbling.
    notes = [(0.0, 0.28, 392.0), (0.32, 0.28, 369.99), (0.64, 0.28, 349.23), (0.96, 0.7, 329.63)]
    n = int(RATE * 1.8)
    out = [0.0] * n
    lp = 0.0
    for start, length, f in notes:
        phase = 0.0
        for i in range(int(start * RATE), min(n, int((start + length + 0.1) * RATE))):
            t = i / RATE - start
            wob = 1 + (0.03 * math.sin(TAU * 5 * t) if length > 0.5 else 0)
            phase += f * wob / RATE
            saw = 2 * (phase % 1.0) - 1
            env = min(1, t / 0.03) * (1 if t < length else max(0, 1 - (t - length) / 0.1))
            # The "wah": brightness opening and closing over each note.
            mute = 0.5 - 0.5 * math.cos(TAU * min(1, t / length) * (0.5 if length > 0.5 else 1))
            out[i] += saw * env * (0.3 + 0.7 * mute)
    # A gentle low-pass keeps it round.
    for i in range(n):
        lp += (out[i] - lp) * 0.18
        out[i] = lp
    return normalise(out, 0.8)


def car():
    # The car pulling up: a short brake squeal, then a door shutting.
    n = int(RATE * 0.9)
    rng = random.Random(11)
    out = [0.0] * n
    phase = 0.0
    for i in range(int(RATE * 0.4)):
        t = i / RATE
        phase += (2300 + 120 * math.sin(TAU * 18 * t)) / RATE
        out[i] += math.sin(TAU * phase) * min(1, t / 0.03) * max(0, 1 - t / 0.4) * 0.25
        out[i] += rng.uniform(-1, 1) * 0.05 * max(0, 1 - t / 0.4)
    door = int(RATE * 0.55)
    body = Resonator()
    for i in range(door, n):
        t = (i - door) / RATE
        knock = math.sin(TAU * (110 - 150 * t) * t) * math.exp(-t * 25)
        rattle = body(rng.uniform(-1, 1), 700, 300) * math.exp(-t * 40) * 4
        out[i] += knock * 0.8 + rattle * 0.3
    return normalise(out, 0.8)


def engine():
    # The car driving in: a low engine rumble swelling as it comes near, then idling down.
    n = int(RATE * 1.8)
    rng = random.Random(13)
    out, phase, lp = [], 0.0, 0.0
    for i in range(n):
        t = i / n
        f = 42 + 22 * math.sin(math.pi * min(1, t * 1.2))
        phase += f / RATE
        p = phase % 1.0
        tone = (2 * p - 1) * 0.6 + math.sin(TAU * 2 * phase) * 0.3
        x = tone + rng.uniform(-1, 1) * 0.35
        lp += (x - lp) * 0.08
        swell = math.sin(math.pi * min(1, t * 1.1)) ** 1.2 if t < 0.9 else 0.99 * (1 - t) * 10
        out.append(lp * max(0, swell))
    return normalise(out, 0.8)


if __name__ == "__main__":
    for name, make in [("click", click), ("pop", pop), ("flash", flash), ("push", push),
                       ("strain", strain), ("whoosh", whoosh), ("hurt", hurt), ("win", win),
                       ("lose", lose), ("car", car), ("engine", engine)]:
        write(name + ".wav", make())
