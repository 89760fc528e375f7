#!/usr/bin/env python3
"""Figures from a recorded run (--audio-out WAV, with its --telemetry CSV when given).

  measure_sound.py run.wav [run.csv] [--band LO HI]

Prints: the peak and the share of samples at full scale; the level (dB re full scale) of
every second; with telemetry, every gear change with the level in the click's band
right after it against the engine just before and after it, and the level of the whole
mix at a list of speeds together with the engine speed there.
"""
import csv
import sys
import wave

import numpy as np


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate, channels = w.getframerate(), w.getnchannels()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32767.0
    return data.reshape(-1, channels).mean(axis=1), data, rate


def db(x):
    return 20.0 * np.log10(max(x, 1e-9))


def rms(x):
    return float(np.sqrt(np.mean(x * x))) if len(x) else 0.0


def band_rms(x, rate, lo, hi):
    if len(x) < 16:
        return 0.0
    spectrum = np.fft.rfft(x * np.hanning(len(x)))
    f = np.fft.rfftfreq(len(x), 1.0 / rate)
    keep = (f >= lo) & (f <= hi)
    return float(np.sqrt(np.sum(np.abs(spectrum[keep]) ** 2)) / len(x))


def window(x, rate, t0, t1):
    return x[max(0, int(t0 * rate)):max(0, int(t1 * rate))]


def main(argv):
    band = (4500.0, 11000.0)
    if "--band" in argv:
        i = argv.index("--band")
        band = (float(argv[i + 1]), float(argv[i + 2]))
        del argv[i:i + 3]
    mono, raw, rate = read_wav(argv[1])
    print(f"{argv[1]}: {len(mono) / rate:.2f} s at {rate} Hz, peak {np.max(np.abs(raw)):.3f}, "
          f"samples at full scale {np.mean(np.abs(raw) >= 0.9999) * 100:.3f} %")
    print("level per second (dBFS):", " ".join(f"{db(rms(window(mono, rate, s, s + 1))):.0f}"
                                            for s in range(int(len(mono) / rate))))
    if len(argv) < 3:
        return
    rows = list(csv.DictReader(open(argv[2])))
    gear_prev = None
    print(f"gear changes, band {band[0]:.0f}-{band[1]:.0f} Hz: click 17-77 ms after / engine before, engine after")
    for r in rows:
        if r["CurrentGear"] == "":
            continue
        g, t = int(r["CurrentGear"]), float(r["time"])
        if gear_prev is not None and g != gear_prev:
            click = band_rms(window(mono, rate, t + 0.017, t + 0.077), rate, *band)
            before = band_rms(window(mono, rate, t - 0.16, t - 0.1), rate, *band)
            after = band_rms(window(mono, rate, t + 0.25, t + 0.31), rate, *band)
            print(f"  {t:6.2f} s gear {gear_prev}->{g} at {float(r['EngineRPM']):6.0f} rpm: "
                  f"{db(click) - db(before):+5.1f} dB over before, {db(click) - db(after):+5.1f} dB over after")
        gear_prev = g
    print("level around a speed (0.3 s of mix), first time it is passed:")
    for kmh in (30, 60, 90, 120, 150, 180, 200):
        for r in rows:
            if r["bikeSpeed"] and float(r["bikeSpeed"]) >= kmh:
                t = float(r["time"])
                print(f"  {kmh:3d} km/h at {t:6.2f} s, gear {r['CurrentGear']}, {float(r['EngineRPM']):6.0f} rpm: "
                      f"{db(rms(window(mono, rate, t - 0.15, t + 0.15))):6.1f} dBFS")
                break


if __name__ == "__main__":
    main(sys.argv)
