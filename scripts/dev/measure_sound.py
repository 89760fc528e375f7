#!/usr/bin/env python3
"""Figures from a recorded run (a `velocore --audio-out` WAV, with the run's --telemetry CSV).

  measure_sound.py stats WAV                 peak, full-scale samples, level of every second
  measure_sound.py shifts WAV CSV [LO HI]    each gear change: the level in the click's band
                                             (default 4500-12000 Hz) 17-77 ms after it over
                                             the level just before and just after it
  measure_sound.py speeds WAV CSV            the level of the mix where each speed is first
                                             passed, with gear and engine speed there
  measure_sound.py landing WAV T_LIFT        the loudest 10 ms after a drop started at T_LIFT
                                             over the loudest 10 ms of the second before it
                                             and of a second well after the touchdown

Levels are RMS in dB re full scale; "before"/"after" windows where another shift's click
would fall are left out, as the ride tests do.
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


def window(x, rate, t0, t1):
    return x[max(0, int(t0 * rate)):max(0, int(t1 * rate))]


def band_rms(x, rate, lo, hi):
    if len(x) < 16:
        return 0.0
    spectrum = np.fft.rfft(x * np.hanning(len(x)))
    f = np.fft.rfftfreq(len(x), 1.0 / rate)
    keep = (f >= lo) & (f <= hi)
    return float(np.sqrt(np.sum(np.abs(spectrum[keep]) ** 2)) / len(x))


def loudest_10ms(x, rate, t0, t1):
    best, t = 0.0, max(t0, 0.0)
    while t + 0.01 <= t1:
        best = max(best, rms(window(x, rate, t, t + 0.01)))
        t += 0.005
    return best


def telemetry(path):
    return [r for r in csv.DictReader(open(path)) if r["CurrentGear"] != ""]


def stats(argv):
    mono, raw, rate = read_wav(argv[0])
    print(f"{argv[0]}: {len(mono) / rate:.2f} s at {rate} Hz, peak {np.max(np.abs(raw)):.3f} "
          f"({db(np.max(np.abs(raw))):.1f} dBFS), samples at full scale {np.mean(np.abs(raw) >= 0.9999) * 100:.3f} %")
    levels = [db(rms(window(mono, rate, s, s + 1))) for s in range(int(len(mono) / rate))]
    print("level of each second (dBFS):", " ".join(f"{v:.0f}" for v in levels))
    print(f"quietest second {min(levels):.1f} dBFS")


def shifts(argv):
    mono, _, rate = read_wav(argv[0])
    lo, hi = (float(argv[2]), float(argv[3])) if len(argv) > 3 else (4500.0, 12000.0)
    rows = telemetry(argv[1])
    changes = [(float(b["time"]), int(a["CurrentGear"]), int(b["CurrentGear"]), float(a["EngineRPM"]))
               for a, b in zip(rows, rows[1:]) if a["CurrentGear"] != b["CurrentGear"]]
    worst = None
    for i, (t, g0, g1, rpm) in enumerate(changes):
        before_free = i == 0 or changes[i - 1][0] <= t - 0.4
        after_free = i + 1 == len(changes) or changes[i + 1][0] >= t + 0.32
        if not before_free and not after_free:
            continue
        click = band_rms(window(mono, rate, t + 0.017, t + 0.077), rate, lo, hi)
        refs = []
        if before_free:
            refs.append(band_rms(window(mono, rate, t - 0.16, t - 0.1), rate, lo, hi))
        if after_free:
            refs.append(band_rms(window(mono, rate, t + 0.25, t + 0.31), rate, lo, hi))
        margin = db(click) - db(max(refs))
        worst = margin if worst is None else min(worst, margin)
        print(f"  {t:6.2f} s gear {g0}->{g1} at {rpm:6.0f} rpm: {margin:+5.1f} dB over the engine")
    print(f"smallest margin {worst:+.1f} dB" if worst is not None else "no isolated gear change")


def speeds(argv):
    mono, _, rate = read_wav(argv[0])
    rows = telemetry(argv[1])
    for kmh in (30, 60, 90, 120, 150, 180, 200):
        r = next((r for r in rows if float(r["bikeSpeed"]) >= kmh), None)
        if r:
            t = float(r["time"])
            print(f"  {kmh:3d} km/h at {t:6.2f} s, gear {r['CurrentGear']}, {float(r['EngineRPM']):6.0f} rpm: "
                  f"{db(rms(window(mono, rate, t - 0.15, t + 0.15))):6.1f} dBFS")


def landing(argv):
    mono, _, rate = read_wav(argv[0])
    lift = float(argv[1])
    peak = loudest_10ms(mono, rate, lift, lift + 1.5)
    t_peak = lift + np.argmax([rms(window(mono, rate, t, t + 0.01)) for t in np.arange(lift, lift + 1.5, 0.005)]) * 0.005
    around = max(loudest_10ms(mono, rate, lift - 1.0, lift - 0.05), loudest_10ms(mono, rate, t_peak + 0.8, t_peak + 1.8))
    print(f"loudest 10 ms at {t_peak:.2f} s: {db(peak):.1f} dBFS, the ride around it at most {db(around):.1f} dBFS: "
          f"{db(peak) - db(around):+.1f} dB")


if __name__ == "__main__":
    commands = {"stats": stats, "shifts": shifts, "speeds": speeds, "landing": landing}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](sys.argv[2:])
