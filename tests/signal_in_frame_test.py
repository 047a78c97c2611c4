#!/usr/bin/python3
"""Ctrl-C (SIGINT) and SIGTERM at every step of a sweep's two frames, each
at once as the seam lets it land (tests/hand_off_seam.cpp): the frame on the
wire goes out whole, no later one begins, and the sweep says it was stopped
and exits 128 + the signal's number, also when the signal came during the
last frame.
    signal_in_frame_test.py BUILD SEAM"""

import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "exact_kill"))
import programs  # noqa: E402

BUILD, SEAM = sys.argv[1], os.path.abspath(sys.argv[2])
SWEEP = [(65, 56, 6, 3), (65, 56, 100, 178)]  # 8000 and 8020 kHz


def sweep(signal=None):
    """The steps the seam saw, how the sweep ended, its standard error and
    the frames the board acted on."""
    with tempfile.TemporaryDirectory(prefix="vortak-signal-") as work, \
            programs.Board(BUILD, work, strict=True) as board:
        steps_file = os.path.join(work, "steps")
        extra = {"LD_PRELOAD": SEAM, "VORTAK_SEAM_DEVICE": board.device,
                 "VORTAK_SEAM_STEPS": steps_file}
        if signal:
            extra["VORTAK_SEAM_KILL"] = signal
        if "ASAN_OPTIONS" in os.environ:  # the seam comes before the sanitizer's runtime
            extra["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        done = subprocess.run([BUILD + "/cli/vortak-cli", "sweep", "8000", "8020", "20",
                               "--port", board.device, "--dwell", "0"],
                              env=board.environment(**extra), capture_output=True, text=True,
                              timeout=60)
        with open(steps_file) as f:
            steps = f.read().splitlines()
        return steps, done.returncode, done.stderr, board.stop()


def main():
    steps, status, _, frames = sweep()
    assert status == 0 and frames == SWEEP and steps, (status, frames)
    failures = 0
    for name, number in (("INT", 2), ("TERM", 15)):
        for step in range(len(steps)):
            seen, status, said, frames = sweep("before:%d:%s" % (step, name))
            # the frames begun by then, each whole
            begun = sum(line.startswith("device 65") for line in seen)
            wrong = []
            if status != 128 + number:
                wrong.append("exit %s" % status)
            if "vortak-cli: stopped by SIG%s; no frame was cut" % name not in said:
                wrong.append("said %r" % said)
            if frames != SWEEP[:max(begun, 1)]:
                wrong.append("the board acted on %s" % frames)
            if wrong:
                failures += 1
                print("FAILED: SIG%s before step %d (%s): %s" %
                      (name, step, steps[step], "; ".join(wrong)))
    print("%d steps, each with SIGINT and SIGTERM: %d failed" % (len(steps), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
