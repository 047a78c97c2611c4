#!/usr/bin/python3
"""An exact kill at every point of a frame's hand-off in the real programs.

  exact_kill_test.py BUILD SEAM [--killed set,sweep,scpi,window]
                     [--next set,scpi,window] [--readings time-out,plain]
                     [--long-gap]

The hand-off seam (SEAM, preloaded) lists the steps of each program's
frames as it makes them: every write of a byte (or of a whole store frame)
to the board's device and every rewrite of the board's record. For each of
them, and each firmware reading of the simulator, the program runs again on
a fresh board and is killed with SIGKILL just before that step, and once
just after the last; then the next program sets 15020 kHz (65 60 88 47).
In every run the board must end on that word, the doubt the record left
must be said where the next program says things (vortak-cli's standard
output and error, vortak-scpi's error queue as 203, the window's port line)
and nothing said where there is none, and a word nobody sent may reach the
board only where the next program warned of one. The next program comes at
once (within the time-out firmware's 500 ms), and with --long-gap also after
it. The lock file a killed program leaves goes at once, as the next program
would take it over, so that a suite beside this one never meets it stale.
Prints the figures: runs, doubts found, words nobody sent."""

import argparse
import concurrent.futures
import itertools
import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "exact_kill"))
import programs  # noqa: E402

NEXT_WORD = (65, 60, 88, 47)
# 8000 kHz (56 6 3), and 5560 kHz, whose word holds a command's value (56 65 176)
KILLED_KHZ = [8000, 5560]
FRAMES = ["apply", "store"]
SANITIZER = ("Sanitizer", "runtime error:")


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("seam")
    parser.add_argument("--killed", default="set,sweep,scpi,window")
    parser.add_argument("--next", default="set")
    parser.add_argument("--readings", default="time-out,plain")
    parser.add_argument("--long-gap", action="store_true")
    return parser.parse_args()


def frames_written(steps):
    """The frames the killed program handed to the device, byte by byte or whole."""
    written = [int(b) for line in steps if line.startswith("device ") for b in line.split()[1:]]
    return {tuple(written[i:i + 4]) for i in range(0, len(written) - 3, 4)}


def kill_points(steps, frame):
    """Before each step of the frame's hand-off, from the record of its
    intent on, and after the last."""
    first = 0
    if frame == "store":
        store = next(i for i, line in enumerate(steps) if line.startswith("device 66"))
        first = max(i for i in range(store) if steps[i] == "record clear")
    return [("before", i) for i in range(first, len(steps))] + [("after", len(steps) - 1)]


class Run:
    def __init__(self, options, killed, khz, frame, strict):
        self.options = options
        self.killed = killed
        self.khz = khz
        self.frame = frame
        self.strict = strict

    def environment(self, board, steps_file, kill=None):
        extra = {"LD_PRELOAD": os.path.abspath(self.options.seam),
                 "VORTAK_SEAM_DEVICE": board.device, "VORTAK_SEAM_STEPS": steps_file}
        if kill:
            extra["VORTAK_SEAM_KILL"] = "%s:%d" % kill
        if "ASAN_OPTIONS" in os.environ:  # the seam comes before the sanitizer's runtime
            extra["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":verify_asan_link_order=0"
        return board.environment(**extra)

    def killed_program(self, board, work, kill=None):
        """Runs the killed program on the board: its steps and status."""
        steps_file = os.path.join(work, "steps")
        status = programs.KILLED[self.killed](self.options.build, board,
                                              self.environment(board, steps_file, kill),
                                              self.khz, self.frame, steps_file)
        board.remove_stale_lock()
        steps = []
        if os.path.exists(steps_file):
            with open(steps_file) as f:
                steps = f.read().splitlines()
            os.remove(steps_file)
        return steps, status

    def name(self):
        return "%s %d kHz %s" % (self.killed, self.khz, self.frame)

    def trace(self):
        with tempfile.TemporaryDirectory(prefix="vortak-exact-kill-") as work, \
                programs.Board(self.options.build, work, self.strict) as board:
            steps, status = self.killed_program(board, work)
            board.stop()
        if status != 0 or not steps:
            raise AssertionError("%s ended with %s after %d steps without a kill" %
                                 (self.name(), status, len(steps)))
        return steps


def record_is_right(record, handed):
    """Whether the record left says what the board was handed: the bytes of
    the frame begun, or that the byte (or the whole frame) being handed over
    may or may not be there."""
    if not record:
        return handed % 4 == 0
    found = re.search(r"\nsent (\d) ?\n(handing|settled) (\d)\n$", record)
    if not found:
        return False
    sent, state, count = int(found.group(1)), found.group(2), int(found.group(3))
    if state == "handing" and count == 4:
        return handed % 4 == 0
    if state == "handing":
        return (handed - sent) % 4 in (0, 1)
    return handed % 4 == sent % 4


def judge(record, said, ok, frames, written, name):
    """What is wrong with one run; empty when nothing is."""
    wrong = []
    doubt = "handing" in record
    if not ok:
        wrong.append("the next program did not set its word")
    if not frames or frames[-1] != NEXT_WORD:
        wrong.append("the board ends on %s" % (frames[-1:] or "nothing"))
    for where, text in said.items():
        if any(mark in text for mark in SANITIZER):
            wrong.append("a sanitizer report on its %s" % where)
    doubt_places = {"set": ["stdout", "stderr"], "scpi": ["stderr"], "window": ["stderr"]}[name]
    if name == "scpi":
        if doubt != ("203," in said["error queue"]):
            wrong.append("error queue %r over a record %r" % (said["error queue"], record))
    if name == "window":
        if doubt != ("frame was in doubt" in said["port line"]):
            wrong.append("port line %r over a record %r" % (said["port line"], record))
    for where in doubt_places:
        if doubt != ("in doubt" in said[where]):
            wrong.append("%s %r over a record %r" % (where, said[where], record))
    if record and not doubt and "cut a frame short" not in said["stderr"]:
        wrong.append("the owed frame is not said: %r" % said["stderr"])
    strangers = [f for f in frames if f not in written and f != NEXT_WORD]
    if len(strangers) > 1 or (strangers and "a word nobody sent" not in said["stderr"]) or \
            (any(f[0] == 66 for f in strangers) and "(even stored)" not in said["stderr"]):
        wrong.append("words nobody sent %s, told %r" % (strangers, said["stderr"]))
    return wrong, doubt, len(strangers)


def run_point(options, run, name, gap, written, point):
    """One run: the kill at the point, then the next program. What is wrong,
    whether the record left was in doubt, and the words nobody sent."""
    with tempfile.TemporaryDirectory(prefix="vortak-exact-kill-") as work, \
            programs.Board(options.build, work, run.strict) as board:
        reached, status = run.killed_program(board, work, point)
        record = board.record()
        if gap:
            time.sleep(gap)
        if os.geteuid() != 0:
            programs.wait_for(board.takes_an_opening, "the board free of the ended hold")
        said, ok = programs.NEXT[name](options.build, board, board.environment())
        frames = board.stop()
    wrong, doubt, strangers = judge(record, said, ok, frames, written, name)
    expected = point[1] + (1 if point[0] == "after" else 0)
    if status != -9 or len(reached) != expected:
        wrong.append("not killed at the point: status %s after %d steps" % (status, len(reached)))
    handed = sum(len(line.split()) - 1 for line in reached if line.startswith("device "))
    if not record_is_right(record, handed):
        wrong.append("the record %r after %d bytes handed over" % (record, handed))
    return wrong, doubt, strangers


def enumerate_runs(options, run, steps, name, gap, tally):
    written = frames_written(steps)
    points = kill_points(steps, run.frame)
    # Each run has a board and a record folder of its own; the window's are
    # worked through one accessibility bus, one at a time.
    workers = 1 if "window" in (run.killed, name) else 8
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        results = list(pool.map(lambda p: run_point(options, run, name, gap, written, p), points))
    for point, (wrong, doubt, strangers) in zip(points, results):
        tally["runs"] += 1
        tally["doubts"] += doubt
        tally["strangers"] += strangers
        if wrong:
            tally["failed"] += 1
            print("FAILED: %s, %s reading, %s, killed %s step %d (%s), next %s: %s" %
                  (run.name(), "plain" if run.strict else "time-out",
                   "after %.1f s" % gap if gap else "at once", point[0], point[1],
                   steps[point[1]], name, "; ".join(wrong)), flush=True)


def in_display(options):
    """The window needs a display, and its port line an accessibility bus:
    the script runs again inside both."""
    if "window" not in options.killed + options.next or os.environ.get("VORTAK_IN_DISPLAY"):
        return
    os.environ["VORTAK_IN_DISPLAY"] = "1"
    os.execvp("xvfb-run", ["xvfb-run", "--auto-servernum",
                           "--server-args=-screen 0 800x600x24", "dbus-run-session", "--",
                           sys.executable, *sys.argv])


def start_accessibility_bus():
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"], check=True,
                   stdout=subprocess.DEVNULL)
    os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"


def main():
    options = arguments()
    in_display(options)
    if "window" in options.killed + options.next:
        start_accessibility_bus()
    totals = {"runs": 0, "doubts": 0, "strangers": 0, "failed": 0}
    for killed in options.killed.split(","):
        for khz, frame, reading in itertools.product(
                KILLED_KHZ, ["apply"] if killed == "sweep" else FRAMES,
                options.readings.split(",")):
            run = Run(options, killed, khz, frame, reading == "plain")
            steps = run.trace()
            gaps = [0.0] + ([0.7] if options.long_gap and reading == "time-out" else [])
            for name, gap in itertools.product(options.next.split(","), gaps):
                tally = dict.fromkeys(totals, 0)
                started = time.monotonic()
                enumerate_runs(options, run, steps, name, gap, tally)
                print("%s, %s reading, next %s %s: %d steps, %d runs, %d in doubt, "
                      "%d words nobody sent, %d failed, %.1f s" %
                      (run.name(), reading, name, "after %.1f s" % gap if gap else "at once",
                       len(steps), tally["runs"], tally["doubts"], tally["strangers"],
                       tally["failed"], time.monotonic() - started), flush=True)
                for key in totals:
                    totals[key] += tally[key]
    print("in all: %(runs)d runs, %(doubts)d in doubt, %(strangers)d words nobody sent, "
          "%(failed)d failed" % totals)
    return 1 if totals["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
