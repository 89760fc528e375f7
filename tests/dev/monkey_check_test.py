#!/usr/bin/env python3
"""The monkey's telemetry judge: a body tipping or falling over (moving fast with little
forward speed) is no jump, a scene restart to the level's own start point is no jump, and a
real jump is still caught."""

import csv
import importlib.util
import os
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
spec = importlib.util.spec_from_file_location("monkey", os.path.join(ROOT, "scripts", "dev", "monkey.py"))
monkey = importlib.util.module_from_spec(spec)
spec.loader.exec_module(monkey)

HEADER = ["step", "time", "scene", "bikeSpeed", "EngineRPM", "CurrentGear", "crashed", "isReverseOn", "x", "y", "z",
          "pitch", "yaw", "roll", "frontInAir", "Vertical", "Horizontal"]


def telemetry(positions, speed_kmh=0.0):
    """A telemetry file with one row per step at the given positions."""
    f = tempfile.NamedTemporaryFile("w", suffix=".csv", delete=False, newline="")
    w = csv.writer(f)
    w.writerow(HEADER)
    for i, (x, y, z) in enumerate(positions):
        w.writerow([i, "{:.4f}".format((i + 1) * 0.02), "level", speed_kmh, 0, 1, 0, 0, x, y, z, 0, 0, 0, 0, 0, 0])
    f.close()
    return f.name


class MonkeyJudge(unittest.TestCase):
    def judge(self, positions, spawn=None, speed_kmh=0.0):
        path = telemetry(positions, speed_kmh)
        try:
            return monkey.check_telemetry(path, "", 1 / 60, area=None, spawn=spawn)
        finally:
            os.unlink(path)

    def test_tipping_over_at_a_standstill_is_no_jump(self):
        # Falling sideways from rest, speeding up to 0.36 m a step, with no forward speed at all.
        positions = [(0.0, 1.0, 0.0)]
        for i in range(1, 13):
            positions.append((positions[-1][0] + 0.03 * i, 1.0 - 0.01 * i, 0.0))
        self.assertIsNone(self.judge(positions))

    def test_a_sudden_move_at_a_standstill_is_a_jump(self):
        positions = [(5.0, 1.0, 5.0)] * 5 + [(5.6, 1.0, 5.0)] + [(5.6, 1.0, 5.0)] * 3
        self.assertIn("position jump", self.judge(positions) or "")

    def test_a_scene_restart_to_the_levels_own_start_is_no_jump(self):
        positions = [(40.0, 1.0, 200.0)] * 5 + [(0.0, 1.0, 18.0)] * 5
        self.assertIsNone(self.judge(positions, spawn=(0.0, 18.0)))
        self.assertIn("position jump", self.judge(positions, spawn=(0.0, -11.0)) or "")
        # The full restart's place holds in every level.
        self.assertIsNone(self.judge([(40.0, 1.0, 200.0)] * 5 + [(0.0, 1.1, -11.0)] * 5, spawn=(0.0, 18.0)))


if __name__ == "__main__":
    unittest.main()
