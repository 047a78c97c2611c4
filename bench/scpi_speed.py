#!/usr/bin/python3
"""vortak-scpi's figures on the board simulator (a benchmark, not a test):
  - per setting, the round trip of "FREQ <f>;*OPC?" against the frame's own
    8 ms of pauses, and against one `vortak-cli set` per frequency;
  - FREQ? queries per second, one at a time and many to a message;
  - the server's memory idle and with 200 clients connected.
    bench/scpi_speed.py [build dir, default build/default]
With VORTAK_BENCH_QUICK set, a few of each: a check that it runs."""

import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tools", "lib"))
from scpi_bench import Bench  # noqa: E402

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/default"
QUICK = bool(os.environ.get("VORTAK_BENCH_QUICK"))
FRAME_MS = 8.0
SETTINGS = 10 if QUICK else 200
CLI_SETS = 3 if QUICK else 30
QUERY_SECONDS = 0.2 if QUICK else 2.0


def frequencies(count):
    return [10000 + 20 * (i % 500) for i in range(count)]  # kHz


def round_trips(bench):
    client = bench.connect()
    times = []
    for khz in frequencies(SETTINGS):
        start = time.perf_counter()
        answer = client.query("FREQ %d KHZ;*OPC?" % khz)
        times.append((time.perf_counter() - start) * 1000)
        assert answer == "1", answer
    client.close()
    return times


def cli_sets(bench, count=CLI_SETS):
    times = []
    for khz in frequencies(count):
        start = time.perf_counter()
        subprocess.run([BUILD + "/cli/vortak-cli", "set", "--precise", str(khz), "--port",
                        bench.device], check=True, capture_output=True)
        times.append((time.perf_counter() - start) * 1000)
    return times


def queries_per_second(bench, per_message, seconds=QUERY_SECONDS):
    client = bench.connect()
    client.query("FREQ 10 MHZ;*OPC?")
    message = ";".join(["FREQ?"] * per_message)
    done = 0
    start = time.perf_counter()
    while time.perf_counter() - start < seconds:
        client.query(message)
        done += per_message
    rate = done / (time.perf_counter() - start)
    client.close()
    return rate


def memory_with_clients(bench, count=200):
    clients = [bench.connect() for _ in range(count)]
    for c in clients:
        assert c.query("*IDN?").startswith("Vortak")
    memory = bench.memory_kib()
    for c in clients:
        c.close()
    return memory


def summary(name, times):
    mean = statistics.mean(times)
    print("%-36s mean %6.2f ms  median %6.2f ms  p95 %6.2f ms" %
          (name, mean, statistics.median(times), sorted(times)[int(len(times) * 0.95)]))
    return mean


def main():
    for strict in (False, True):
        with Bench(BUILD, strict) as bench:
            print("simulator reading: %s" % ("strict" if strict else "time-out"))
            with Bench(BUILD, strict, serve=False) as alone:
                cli = summary("vortak-cli set --precise", cli_sets(alone))
            idle = bench.memory_kib()
            trip = summary("FREQ <f>;*OPC? round trip", round_trips(bench))
            print("  round trip / 8 ms of pauses: %.3f (goal <= 1.15)" % (trip / FRAME_MS))
            print("  vortak-cli set / round trip: %.1f x" % (cli / trip))
            print("FREQ? one per message:    %8.0f per s" % queries_per_second(bench, 1))
            print("FREQ? 100 per message:    %8.0f per s" % queries_per_second(bench, 100))
            print("memory idle: %d KiB; with 200 clients: %d KiB" %
                  (idle, memory_with_clients(bench)))
            frames = bench.frames()
            print("frames at the board: %d, stray lines: %d\n" %
                  (len(frames), len(bench.strays())))


if __name__ == "__main__":
    main()
