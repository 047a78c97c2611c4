"""The board simulator and vortak-scpi on it, as a lab bench for tests and
benchmarks: the simulator on a pseudo-terminal, the server on a free port of
the loopback address, plain socket clients, and the frames the board saw."""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time

import suite_devices

FRAME = re.compile(r"^(apply|store) (\d+) (\d+) (\d+) (\d+): .*CLK2 ([0-9.]+) kHz")


def wait_for(condition, what, seconds=60):
    """Waits for condition() to hold; fails loudly, naming what never came."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("never came: " + what)
        time.sleep(0.01)


class Bench:
    # by_link: the server is given a link of the bench's own to the device,
    # which unplug removes with the board, so that the name leads nowhere
    # afterwards even when another program's pseudo-terminal takes the
    # device's number.
    def __init__(self, build, strict=False, extra=(), serve=True, by_link=False):
        self.build = build
        self.work = tempfile.mkdtemp(prefix="vortak-scpi-")
        # The user's configuration the server keeps the board's crystal and
        # memories in: the bench's own, never the user's.
        self.config = tempfile.mkdtemp(prefix="vortak-config-")
        self.link = os.path.join(self.work, "board") if by_link else None
        path_file = os.path.join(self.work, "path")
        self.log_path = os.path.join(self.work, "board.log")
        reading = ["--strict"] if strict else []
        with open(self.log_path, "w") as log:
            self.sim = subprocess.Popen(
                [build + "/tools/simulator/vortak-sim", *reading, "--path-file", path_file],
                stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(path_file), "the simulator's device")
        with open(path_file) as f:
            self.device = f.read().strip()
        self.made = suite_devices.made(self.device)  # the suite checks it leaves no lock
        if self.link:
            os.symlink(self.device, self.link)
        self.server = None
        self.port = None
        if serve:
            self.serve(extra)

    def serve(self, extra=(), homeless=False):
        """Starts the server on the board, once; a test that must hold the
        device first (as a far end stalling the line) starts it itself.
        homeless: with neither HOME nor XDG_CONFIG_HOME, no place for a
        user's configuration."""
        environment = dict(os.environ)
        environment["XDG_CONFIG_HOME"] = self.config
        if homeless:
            del environment["XDG_CONFIG_HOME"]
            environment.pop("HOME", None)
        if "ASAN_OPTIONS" in environment:  # a small quarantine, so that memory shows what is held
            environment["ASAN_OPTIONS"] += ":quarantine_size_mb=4:thread_local_quarantine_size_kb=64"
        self.server = subprocess.Popen(
            [self.build + "/scpi/server/vortak-scpi", "--port", self.link or self.device,
             "--listen", "127.0.0.1:0", *extra],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=environment)
        banner = self.server.stdout.readline()
        found = re.search(r"listening on 127\.0\.0\.1:(\d+) for ", banner)
        if not found:
            self.close()
            raise AssertionError("the server did not start: " + banner)
        self.port = int(found.group(1))

    def restart(self, extra=()):
        """Ends the server as SIGTERM does and starts another on the same
        board and configuration."""
        self.server.send_signal(signal.SIGTERM)
        self.server.wait(60)
        self.server.stdout.close()
        self.server.stderr.close()
        self.serve(extra)

    def config_file(self, name):
        """The text of a file of the bench's configuration, "" when there is none."""
        path = os.path.join(self.config, "vortak", name)
        if not os.path.exists(path):
            return ""
        with open(path) as f:
            return f.read()

    def connect(self, timeout=60):
        return Client(self.port, timeout)

    def board_lines(self):
        with open(self.log_path, errors="replace") as log:
            return [line.rstrip("\n") for line in log][1:]  # after the banner

    def frames(self):
        """Each frame the board acted on: (kind, bytes, CLK2 in kHz as printed)."""
        found = []
        for line in self.board_lines():
            m = FRAME.match(line)
            if m:
                found.append((m.group(1), tuple(int(m.group(i)) for i in range(2, 6)),
                              m.group(6)))
        return found

    def wait_frames(self, count):
        wait_for(lambda: len(self.frames()) >= count, "%d frames at the board" % count)
        return self.frames()

    def strays(self):
        return [line for line in self.board_lines() if not FRAME.match(line)
                and not line.startswith("vortak-sim: ") ]

    def memory_kib(self):
        with open("/proc/%d/status" % self.server.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def unplug(self):
        self.sim.kill()
        self.sim.wait()
        if self.link:
            os.remove(self.link)

    def close(self):
        for process in (self.server, self.sim):
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(60)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        suite_devices.released(self.device, self.made)  # no program of the bench holds it now
        status = self.server.returncode if self.server else 0
        said = self.server.stderr.read() if self.server else ""
        if self.server:
            self.server.stdout.close()
            self.server.stderr.close()
        for name in os.listdir(self.work):
            os.remove(os.path.join(self.work, name))
        os.rmdir(self.work)
        shutil.rmtree(self.config)
        if status != 0:  # SIGTERM ends it with 0; anything else is a crash or a leak report
            raise AssertionError("the server ended with status %s: %s" % (status, said[-2000:]))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


class Client:
    """A plain socket client: writes messages, reads answer lines."""

    def __init__(self, port, timeout=60):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.buffer = b""

    def send(self, data):
        self.sock.sendall(data if isinstance(data, bytes) else data.encode() + b"\n")

    def line(self):
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise AssertionError("the server closed the connection")
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode("ascii")

    def query(self, message):
        self.send(message)
        return self.line()

    def close(self):
        self.sock.close()
