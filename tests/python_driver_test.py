#!/usr/bin/python3
"""The Python driver (python/vortak) as a lab script uses it, against the real
vortak-scpi on the board simulator: the PyMeasure Instrument, and the class
on PyVISA alone in a Python that cannot import PyMeasure. The simulator
checks every frame.
    python_driver_test.py BUILD_DIR SOURCE_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import traceback

BUILD, SOURCE = sys.argv[1], sys.argv[2]
sys.dont_write_bytecode = True  # nothing left in the source tree, nor in the package
sys.path.insert(0, os.path.join(SOURCE, "python"))
sys.path.insert(0, os.path.join(SOURCE, "tools", "lib"))
from scpi_bench import Bench  # noqa: E402

import vortak  # noqa: E402
from vortak.parameters import VortakParameters  # noqa: E402

TESTS = []
LIST_HZ = [3.1e6, 10e6, 15.02e6, 24.576e6, 86.42e6]


def test(function):
    TESTS.append(function)
    return function


def expect(actual, wanted, what):
    if actual != wanted:
        raise AssertionError("%s: %r, wanted %r" % (what, actual, wanted))


def resource(bench):
    return "TCPIP::127.0.0.1::%d::SOCKET" % bench.port


def near(hertz, wanted, what):
    if abs(float(hertz) - wanted) > wanted * 1e-3:
        raise AssertionError("%s: %r Hz is far from %r Hz" % (what, hertz, wanted))


def khz(hertz):
    return "%.3f" % (float(hertz) / 1000)


def expect_script_frames(bench, answered, stored, output):
    """An apply frame for each frequency set, then the store frame of the
    word set last, as the simulator read them."""
    frames = bench.wait_frames(len(LIST_HZ) + 2)
    expect([kind for kind, _, _ in frames], ["apply"] * (len(LIST_HZ) + 1) + ["store"],
           "frame kinds")
    for wanted, back, (_, _, clk2) in zip(LIST_HZ, answered, frames[1:]):
        near(back, wanted, "FREQ?")
        near(float(clk2) * 1000, wanted, "what the board makes")
    expect(frames[-1][1][1:], frames[-2][1][1:], "the word stored is the last set")
    near(stored, LIST_HZ[-1], "FREQ? before the store")
    expect(khz(output), frames[-2][2], "what the chip makes, as FREQ:OUTP? and the board say")
    expect(bench.strays(), [], "stray bytes at the board")


def lab_script(driver):
    """Sets and reads back, runs a 5-frequency list, stores: what a lab does."""
    driver.frequency = 8e6
    if abs(driver.frequency - 8e6) > 1:
        raise AssertionError("FREQ? %r after 8 MHz" % driver.frequency)
    answered = driver.run_list(LIST_HZ)
    stored = driver.frequency
    output = driver.output_frequency
    driver.store()
    return answered, stored, output


def script_with_pymeasure(strict):
    with Bench(BUILD, strict) as bench:
        gen = vortak.Vortak(resource(bench))
        answered, stored, output = lab_script(gen)
        gen.shutdown()
        expect(gen.isShutdown, True, "PyMeasure's shutdown flag")
        expect_script_frames(bench, answered, stored, output)


@test
def pymeasure_script_with_the_time_out_firmware():
    script_with_pymeasure(strict=False)


@test
def pymeasure_script_with_a_plain_firmware():
    script_with_pymeasure(strict=True)


# The same script in a Python where PyMeasure cannot be imported.
WITHOUT_PYMEASURE = """
import sys
sys.modules["pymeasure"] = None
sys.path[:0] = [{python!r}]
import vortak
with vortak.VortakVisa({resource!r}) as gen:
    gen.frequency = 8e6
    answered = gen.run_list({frequencies!r})
    stored = gen.frequency
    output = gen.output_frequency
    gen.store()
print(repr((answered, stored, output)))
"""


@test
def pyvisa_alone_without_pymeasure():
    with Bench(BUILD) as bench:
        script = WITHOUT_PYMEASURE.format(python=os.path.join(SOURCE, "python"),
                                          resource=resource(bench), frequencies=LIST_HZ)
        run = subprocess.run([sys.executable, "-B", "-c", script], capture_output=True, text=True,
                             timeout=120)
        if run.returncode != 0:
            raise AssertionError("the script failed: " + run.stderr[-2000:])
        answered, stored, output = eval(run.stdout)
        expect_script_frames(bench, answered, stored, output)


@test
def out_of_range_frequencies_raise_and_send_nothing():
    with Bench(BUILD) as bench:
        for driver in (vortak.Vortak(resource(bench)), vortak.VortakVisa(resource(bench))):
            for hertz in (1.999e6, 120.001e6):
                try:
                    driver.frequency = hertz
                except ValueError:
                    pass
                else:
                    raise AssertionError("%r Hz was taken" % hertz)
            driver.frequency = 15.02e6
            driver.shutdown()
        frames = bench.wait_frames(2)
        expect(len(frames), 2, "frames: only the frequencies taken reach the board")
        for _, _, clk2 in frames:
            near(float(clk2) * 1000, 15.02e6, "what the board makes")


@test
def an_error_after_a_set_raises_with_its_code():
    with Bench(BUILD, by_link=True) as bench:
        drivers = (vortak.Vortak(resource(bench)), vortak.VortakVisa(resource(bench)))
        drivers[0].frequency = 8e6
        bench.wait_frames(1)
        bench.unplug()
        for driver in drivers:
            try:
                driver.frequency = 10e6
            except vortak.VortakError as error:
                expect(error.errors[0][0], 200, "the board lost: %s" % error)
            else:
                raise AssertionError("a set on an unplugged board gave no error")
            driver.check_errors()  # the queue was emptied with it
            driver.shutdown()


@test
def sweeps_end_before_the_call_returns_and_leave_cw_mode():
    with Bench(BUILD) as bench:
        for driver in (vortak.Vortak(resource(bench)), vortak.VortakVisa(resource(bench))):
            driver.write("SOUR:FREQ:RES PREC")  # each step exactly
            driver.sweep(10e6, 10.5e6, 100e3, dwell=0.005)
            ask = driver.ask if hasattr(driver, "ask") else driver.query
            expect(ask("SOUR:FREQ:MODE?").strip(), "CW", "the mode after the sweep")
            driver.frequency = 12e6
            driver.shutdown()
        frames = bench.wait_frames(14)
        steps = ["%.3f" % (10000 + 100 * i) for i in range(6)]
        expect([clk2 for _, _, clk2 in frames], steps + ["12000.000"] + steps + ["12000.000"],
               "each sweep's steps, then the frequency set after it")


def raises(error, action, what):
    try:
        action()
    except error:
        return
    raise AssertionError("%s: no %s" % (what, error.__name__))


@test
def qcodes_style_parameters_and_the_memories_on_both_drivers():
    with Bench(BUILD) as bench:
        for driver in (vortak.Vortak(resource(bench)), vortak.VortakVisa(resource(bench))):
            gen = VortakParameters(driver)
            expect((gen.frequency.unit, gen.frequency.label), ("Hz", "Frequency"), "the unit")
            gen.resolution("PREC")
            gen.frequency(8000001)
            expect(gen.frequency(), 8000001.0, "the frequency read back")
            raises(ValueError, lambda: gen.frequency(1e6), "1 MHz")
            raises(ValueError, lambda: gen.resolution("FINE"), "FINE")
            raises(NotImplementedError, lambda: gen.output_frequency(1), "setting the output")
            gen.reference.set(19999952)
            expect(gen.reference.get(), 19999952.0, "the crystal read back")
            near(gen.output_frequency(), 8000001 * 19999952 / 20e6, "the output from it")
            expect(gen.snapshot()["parameters"]["frequency"]["value"], 8000001.0, "the snapshot")
            gen.reference(20e6)
            driver.save_state(2, "eight")
            driver.frequency = 9e6
            driver.recall_state("eight")
            expect(driver.frequency, 8000001.0, "the register recalled by its name")
            raises(vortak.VortakError, lambda: driver.recall_state("nine"), "a name not there")
            raises(ValueError, lambda: driver.save_state(10), "register 10")
            driver.shutdown()
        expect(bench.config_file("memories").splitlines()[-1],
               bench.device + " 2 8000.001 PREC eight", "the register kept")
        frames = bench.wait_frames(6)
        expect(len(frames), 6, "frames: each frequency set and recalled, no store frame")
        for (kind, _, clk2), wanted in zip(frames, [8000001, 9e6, 8000001] * 2):
            expect(kind, "apply", "the frame")
            near(float(clk2) * 1000, wanted, "what the board makes")


def main():
    # The servers keep the records of cut frames in a folder of this test's
    # own, as every test program does: another suite's record of a board on
    # the same pseudo-terminal number never meets them.
    records = tempfile.mkdtemp(prefix="vortak-records-%d-" % os.getpid())
    os.environ["VORTAK_RECORD_FOLDER"] = records
    try:
        return run_tests()
    finally:
        shutil.rmtree(records)


def run_tests():
    failed = 0
    for function in TESTS:
        try:
            function()
            print("passed:", function.__name__)
        except Exception:  # report every test, then fail
            failed += 1
            print("FAILED:", function.__name__)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
