#!/usr/bin/python3
"""vortak-scpi's figures at its doors (a benchmark, not a test), on the board
simulator:
  - write() then query() through stock pyvisa-py, the README's own pattern,
    against the frame's 8 ms of pauses (the client's Nagle against the
    server's acknowledgements);
  - client B's *IDN? through pyvisa-py while client A's sets wait on a line
    that takes no bytes (held as with XOFF);
  - the server's idle memory after cycles of a crowd of clients.
    bench/scpi_doors.py [build dir, default build/default] [--quick]
  (quick, as bench/quick.sh runs it, with VORTAK_BENCH_QUICK set)"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "lib"))
from scpi_bench import Bench  # noqa: E402

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
BUILD = ARGS[0] if ARGS else "build/default"
QUICK = "--quick" in sys.argv or bool(os.environ.get("VORTAK_BENCH_QUICK"))
FRAME_MS = 8.0


def spread(name, values, unit):
    ordered = sorted(values)
    print("%-40s min %8.2f  median %8.2f  max %8.2f %s" %
          (name, ordered[0], statistics.median(ordered), ordered[-1], unit))
    return statistics.median(ordered)


def write_then_query(bench, count, query):
    import pyvisa
    rm = pyvisa.ResourceManager("@py")
    inst = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % bench.port,
                            read_termination="\n", write_termination="\n", timeout=10000)
    times = []
    for i in range(count):
        start = time.perf_counter()
        inst.write("FREQ %d KHZ" % (10000 + 20 * (i % 500)))
        inst.query(query)
        times.append((time.perf_counter() - start) * 1000)
    inst.close()
    rm.close()
    return times


def idn_beside_a_stalled_line(count):
    """B's *IDN? round trips (ms) while A's five sets wait on a held line."""
    import pyvisa
    import socket
    import termios
    times = []
    with Bench(BUILD, serve=False) as bench:
        line = os.open(bench.device, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            bench.serve()
            rm = pyvisa.ResourceManager("@py")
            b = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % bench.port,
                                 read_termination="\n", write_termination="\n", timeout=60000)
            for _ in range(count):
                a = bench.connect()
                termios.tcflow(line, termios.TCOOFF)
                a.send("*IDN?;" + ";".join("FREQ %d KHZ" % (10000 + 100 * i) for i in range(5)))
                while a.sock.recv(6, socket.MSG_PEEK) != b"Vortak":
                    pass
                start = time.perf_counter()
                b.query("*IDN?")
                times.append((time.perf_counter() - start) * 1000)
                termios.tcflow(line, termios.TCOON)
                a.line()
                a.close()
            b.close()
            rm.close()
        finally:
            os.close(line)
    return times


def crowd_cycles(bench, cycles, size):
    """Idle memory (KiB) before the first crowd and after each one leaves."""
    figures = [bench.memory_kib()]
    for _ in range(cycles):
        clients = [bench.connect() for _ in range(size)]
        for c in clients:
            c.send("*IDN?;FREQ?;SYST:ERR?")
        for c in clients:
            assert c.line().startswith("Vortak")
        for c in clients:
            c.close()
        probe = bench.connect()  # the server has seen the crowd go once it answers
        time.sleep(1.0)  # past the server's quarter second before it gives memory back
        probe.query("*IDN?")
        probe.close()
        figures.append(bench.memory_kib())
    return figures


def main():
    with Bench(BUILD) as bench:
        for query in ("*OPC?", "FREQ?"):
            median = spread("write(FREQ) then query(%s) (pyvisa-py)" % query,
                            write_then_query(bench, 30 if QUICK else 300, query), "ms")
            print("  median - the frame's 8 ms: %.2f ms (goal: within 9.5 ms)" %
                  (median - FRAME_MS))
    spread("B's *IDN? while A waits on a stalled line", idn_beside_a_stalled_line(
        3 if QUICK else 20), "ms")
    with Bench(BUILD) as bench:
        figures = crowd_cycles(bench, 3 if QUICK else 20, 200)
        print("idle RSS before the first crowd: %d KiB; after each of %d cycles of 200:" %
              (figures[0], len(figures) - 1))
        print("  " + " ".join(str(f) for f in figures[1:]))
        spread("idle RSS after a crowd, over the first", [f - figures[0] for f in figures[1:]],
               "KiB")


if __name__ == "__main__":
    import shutil
    import tempfile
    # The records of the frames its stalled lines cut go to a folder of its own.
    os.environ["VORTAK_RECORD_FOLDER"] = tempfile.mkdtemp(prefix="vortak-records-")
    try:
        main()
    finally:
        shutil.rmtree(os.environ["VORTAK_RECORD_FOLDER"], ignore_errors=True)
