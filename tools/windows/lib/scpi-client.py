#!/usr/bin/python3
"""A lab's Linux PyVISA client (pyvisa-py) of vortak-scpi.exe under Wine.
    scpi-client.py refused PORT: prints the one line the server tells a
        client it refuses, and checks that the connection then ends.
    scpi-client.py lab PORT SOURCE BOARD_LOG: *IDN?, a set read back and a
        store, then the lab script's steps through the driver on PyVISA
        alone (SOURCE/python); the board's log must then show each frame."""

import os
import sys

import pyvisa

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "lib"))
from scpi_bench import FRAME, wait_for  # noqa: E402

LIST_HZ = [3.1e6, 10e6, 15.02e6, 24.576e6, 86.42e6]


def expect(actual, wanted, what):
    if actual != wanted:
        raise AssertionError("%s: %r, wanted %r" % (what, actual, wanted))


def near(hertz, wanted, what):
    if abs(float(hertz) - wanted) > wanted * 1e-3:
        raise AssertionError("%s: %r Hz is far from %r Hz" % (what, hertz, wanted))


def frames(board_log):
    with open(board_log, errors="replace") as log:
        return [FRAME.match(line) for line in log if FRAME.match(line)]


def opened(port):
    resource = pyvisa.ResourceManager("@py").open_resource(
        "TCPIP::127.0.0.1::%d::SOCKET" % port, read_termination="\n", write_termination="\n",
        timeout=20000)
    return resource


def refused(port):
    client = opened(port)
    print(client.read())
    try:
        said = client.query("*IDN?")
    except Exception as ended:  # the server has closed the connection
        print("then closed:", type(ended).__name__)
        return 0
    raise AssertionError("a refused client was answered: %r" % said)


def lab(port, source, board_log):
    before = len(frames(board_log))
    client = opened(port)
    identity = client.query("*IDN?")
    if not identity.startswith("Vortak,vortak-scpi,COM1,"):
        raise AssertionError("*IDN? %r" % identity)
    client.write("FREQ 15.02 MHZ")
    expect(float(client.query("FREQ?")), 15.02e6, "FREQ? after FREQ 15.02 MHZ")
    client.write("*SAV 0")
    expect(client.query("*OPC?"), "1", "*OPC? after the store")
    expect(client.query("SYST:ERR?"), '0,"No error"', "the error queue")
    client.close()
    print("*IDN? %s; FREQ 15.02 MHZ read back; *SAV 0 stored it" % identity)

    sys.path.insert(0, os.path.join(source, "python"))
    import vortak

    # The lab script (tests/python_driver_test.py): set and read back, a
    # list of five, the value set and what the chip makes, then the store.
    with vortak.VortakVisa("TCPIP::127.0.0.1::%d::SOCKET" % port) as gen:
        gen.frequency = 8e6
        near(gen.frequency, 8e6, "FREQ? after 8 MHz")
        answered = gen.run_list(LIST_HZ)
        stored = gen.frequency
        output = gen.output_frequency
        gen.store()
        gen.check_errors()
    for back, wanted in zip(answered, LIST_HZ):
        near(back, wanted, "FREQ? in the list")
    near(stored, LIST_HZ[-1], "FREQ? after the list")
    near(output, LIST_HZ[-1], "FREQ:OUTP? after the list")

    wanted = 2 + 1 + len(LIST_HZ) + 1
    wait_for(lambda: len(frames(board_log)) >= before + wanted, "%d frames at the board" % wanted)
    seen = frames(board_log)[before:]
    expect([frame.group(1) for frame in seen],
           ["apply", "store", "apply"] + ["apply"] * len(LIST_HZ) + ["store"], "the frames")
    for frame, hertz in zip(seen, [15.02e6, 15.02e6, 8e6] + LIST_HZ + [LIST_HZ[-1]]):
        near(float(frame.group(6)) * 1000, hertz, "what the board makes")
    expect(seen[1].group(3, 4, 5), seen[0].group(3, 4, 5), "the word stored first")
    expect(seen[-1].group(3, 4, 5), seen[-2].group(3, 4, 5), "the word stored last")
    print("the lab script through PyVISA: 8 MHz set and read back, a list of %d, FREQ? and"
          " FREQ:OUTP?, the store; the board saw %d frames, each the one sent"
          % (len(LIST_HZ), len(seen)))
    return 0


if __name__ == "__main__":
    if sys.argv[1] == "refused":
        sys.exit(refused(int(sys.argv[2])))
    sys.exit(lab(int(sys.argv[2]), sys.argv[3], sys.argv[4]))
