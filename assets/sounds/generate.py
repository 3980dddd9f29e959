#!/usr/bin/env python3
"""Writes the game's small synthetic sound effects as 16-bit mono WAV files.

Run from anywhere: python3 assets/sounds/generate.py. The output is
deterministic, so re-running it leaves the committed files unchanged.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, samples):
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def click():
    # A short tick for buttons: a decaying 2 kHz burst.
    n = int(RATE * 0.03)
    return [math.sin(2 * math.pi * 2000 * i / RATE) * math.exp(-i / (RATE * 0.004)) * 0.8 for i in range(n)]


def pop():
    # A bubble pop for the biceps: a fast downward pitch sweep.
    n = int(RATE * 0.12)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (900 - 700 * t) / RATE
        out.append(math.sin(phase) * (1 - t) ** 2 * 0.9)
    return out


def flash():
    # A camera flash: a noise burst over a rising whine.
    rng = random.Random(7)
    n = int(RATE * 0.35)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (3000 + 3000 * t) / RATE
        noise = rng.uniform(-1, 1) * math.exp(-t * 12)
        whine = math.sin(phase) * 0.25 * (1 - t)
        out.append((noise * 0.7 + whine) * 0.8)
    return out


if __name__ == "__main__":
    write("click.wav", click())
    write("pop.wav", pop())
    write("flash.wav", flash())
