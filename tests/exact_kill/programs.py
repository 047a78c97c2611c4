"""The programs an exact kill lands in, and the ones that come after it, each
run as a user runs it against the board simulator: vortak-cli set and sweep,
vortak-scpi with a plain socket client, and the window on a virtual display,
worked and read through AT-SPI."""

import contextlib
import os
import re
import signal
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "lib"))
import suite_devices  # noqa: E402

FRAME = re.compile(r"^(apply|store) (\d+) (\d+) (\d+) (\d+): ")


def wait_for(condition, what, seconds=30):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("never came: " + what)
        time.sleep(0.005)


class Board:
    """The simulator on a fresh pseudo-terminal, with a folder of its own
    for the records of frames, as the suite's programs keep them, all in
    the work folder given."""

    def __init__(self, build, work, strict):
        self.work = work
        self.records = os.path.join(work, "records")
        os.mkdir(self.records)
        path_file = os.path.join(work, "path")
        self.log_path = os.path.join(work, "board.log")
        with open(self.log_path, "w") as log:
            self.sim = subprocess.Popen(
                [build + "/tools/simulator/vortak-sim", *(["--strict"] if strict else []),
                 "--path-file", path_file], stdout=log, stderr=subprocess.STDOUT)
        wait_for(lambda: os.path.exists(path_file), "the simulator's device")
        with open(path_file) as f:
            self.device = f.read().strip()
        os.remove(path_file)
        self.made = suite_devices.made(self.device)  # the suite checks it leaves no lock

    def environment(self, **extra):
        environment = dict(os.environ, VORTAK_RECORD_FOLDER=self.records,
                           VORTAK_COM1=self.device, **extra)
        for n in (2, 3, 4, 10):
            environment["VORTAK_COM%d" % n] = "/nonexistent/vortak-com%d" % n
        return environment

    def record(self):
        """The text of the board's record, empty when there is none."""
        texts = []
        for name in os.listdir(self.records):
            with open(os.path.join(self.records, name)) as f:
                texts.append(f.read())
        return "".join(texts)

    def frames(self):
        with open(self.log_path, errors="replace") as log:
            return [tuple(int(m.group(i)) for i in range(2, 6))
                    for m in map(FRAME.match, log) if m]

    def remove_stale_lock(self):
        """Removes the lock file a killed program left on the device, as the
        next program would take it over, so that a suite run beside this one
        never meets it stale on a device number of its own."""
        lock = "/var/lock/LCK.." + self.device[len("/dev/"):].replace("/", "_")
        try:
            with open(lock) as f:
                holder = f.readline().strip()
            if holder.isdigit() and not os.path.exists("/proc/" + holder):
                os.remove(lock)
        except OSError:
            pass

    def takes_an_opening(self):
        """True once a user who is not root may open the device: the
        simulator clears the exclusive hold a killed program left on it."""
        try:
            os.close(os.open(self.device, os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY))
            return True
        except OSError as error:
            return error.errno != 16  # EBUSY

    def stop(self):
        """Ends the simulator: the frames the board acted on, in order."""
        self.sim.send_signal(signal.SIGTERM)
        self.sim.wait(30)
        return self.frames()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        with running(self.sim):
            pass
        suite_devices.released(self.device, self.made)


@contextlib.contextmanager
def running(process):
    """Ends the process however the block ends, its pipes closed."""
    try:
        yield process
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        for stream in (process.stdout, process.stderr):
            if stream:
                stream.close()


def ended(process, seconds=30):
    """How the process ended; a test failure when it did not within the time."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise AssertionError("%s did not end" % process.args[0])


# ---- the programs killed: each sends the apply frame of the frequency (in
# kHz), then for "store" the store frame, and returns how it ended (-9:
# killed).

def run_set(build, board, environment, khz, frame, _steps_file):
    return subprocess.run([build + "/cli/vortak-cli", "set", str(khz), "--port", board.device,
                           *(["--store"] if frame == "store" else [])],
                          env=environment, capture_output=True, timeout=30).returncode


def run_sweep(build, board, environment, khz, frame, _steps_file):
    assert frame == "apply"
    return subprocess.run([build + "/cli/vortak-cli", "sweep", str(khz), str(khz + 20), "20",
                           "--port",
                           board.device, "--dwell", "0"],
                          env=environment, capture_output=True, timeout=30).returncode


def start_server(build, board, environment):
    return subprocess.Popen([build + "/scpi/server/vortak-scpi", "--port", board.device,
                             "--listen", "127.0.0.1:0"], env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def connect(server):
    found = re.search(r"listening on 127\.0\.0\.1:(\d+) ", server.stdout.readline())
    if not found:
        raise AssertionError("vortak-scpi did not start: " + server.stderr.read())
    return socket.create_connection(("127.0.0.1", int(found.group(1))), timeout=30)


def answer(client, message):
    """The answer line, or None when the server went."""
    client.sendall(message.encode() + b"\n")
    received = b""
    while not received.endswith(b"\n"):
        try:
            chunk = client.recv(4096)
        except ConnectionResetError:
            return None
        if not chunk:
            return None
        received += chunk
    return received.decode().strip()


def run_scpi(build, board, environment, khz, frame, _steps_file):
    with running(start_server(build, board, environment)) as server, connect(server) as client:
        store = "*SAV 0;" if frame == "store" else ""
        if answer(client, "FREQ %d KHZ;%s*OPC?" % (khz, store)) is not None:
            server.send_signal(signal.SIGTERM)
        return ended(server)


class Window:
    """The window on the board, on the display and accessibility bus the
    test runs in, worked through AT-SPI as assistive technology works it."""

    def __init__(self, build, environment):
        self.process = subprocess.Popen([build + "/app/vortak"], env=environment,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.frame = None
        try:
            wait_for(self.found, "the window on the accessibility bus")
        except AssertionError:
            if self.process.poll() is None:
                raise

    def found(self):
        if self.process.poll() is not None:
            return True
        import pyatspi
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.get_process_id() == self.process.pid:
                for top in application:
                    if top is not None and top.name == "ICS307-2":
                        self.frame = top
                        return True
        return False

    def control(self, role, starts):
        import pyatspi
        for accessible in descendants(self.frame):
            if accessible.getRoleName() == role and accessible.name.startswith(starts):
                return accessible
        raise AssertionError("the window has no %s %r" % (role, starts))

    def alive(self):
        return self.frame is not None and self.process.poll() is None

    def press(self, button):
        try:
            self.control("push button", button).queryAction().doAction(0)
        except Exception:  # killed meanwhile
            if self.process.poll() is None:
                raise

    def set_frequency(self, text):
        if not self.alive():
            return
        try:
            self.control("text", "Frequency to set").queryEditableText().setTextContents(text)
        except Exception:
            if self.process.poll() is None:
                raise
        self.press("Set the typed frequency")

    def store(self):
        if self.alive():
            self.press("Store the word")

    def port_line(self):
        """The port line, as a screen reader reads it."""
        return self.control("status bar", "Port ").name

    def end(self):
        """How the window ended, asked to by SIGTERM, and its standard error."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return ended(self.process), self.process.stderr.read().decode(errors="replace")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        with running(self.process):
            pass


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def frame_done(steps_file, command):
    """True once the steps say the frame of that command went out whole: its
    first byte was written, and the record was cleared after the last write."""
    if not os.path.exists(steps_file):
        return False
    with open(steps_file) as f:
        lines = f.read().splitlines()
    writes = [i for i, line in enumerate(lines) if line.startswith("device ")]
    began = any(lines[i].startswith("device %d" % command) for i in writes)
    return began and "record clear" in lines[writes[-1] + 1:]


def run_window(build, _board, environment, khz, frame, steps_file):
    with Window(build, environment) as window:
        def done(command):
            return lambda: window.process.poll() is not None or frame_done(steps_file, command)

        window.set_frequency(str(khz))
        wait_for(done(65), "the window's apply frame")
        if frame == "store":
            window.store()
            wait_for(done(66), "the window's store frame")
        return window.end()[0]


KILLED = {"set": run_set, "sweep": run_sweep, "scpi": run_scpi, "window": run_window}


# ---- the programs that come next: each sets 15020 kHz (65 60 88 47) and
# returns (what it said, and where, as one text; whether it succeeded).

def next_set(build, board, environment):
    done = subprocess.run([build + "/cli/vortak-cli", "set", "15020", "--port", board.device],
                          env=environment, capture_output=True, text=True, timeout=30)
    lines = done.stdout.splitlines()
    ok = done.returncode == 0 and bool(lines) and \
        lines[-1].startswith("apply 65 60 88 47 (15020 kHz)")
    return {"stdout": done.stdout, "stderr": done.stderr}, ok


def next_scpi(build, board, environment):
    with running(start_server(build, board, environment)) as server:
        with connect(server) as client:
            done = answer(client, "FREQ 15.02 MHZ;*OPC?")
            errors = answer(client, "SYST:ERR:ALL?")
        server.send_signal(signal.SIGTERM)
        ended(server)
        return {"error queue": errors or "", "stderr": server.stderr.read()}, done == "1"


def next_window(build, board, environment):
    with Window(build, environment) as window:
        window.set_frequency("15020")
        line = ""
        try:
            wait_for(lambda: (65, 60, 88, 47) in board.frames(), "the window's frame")
            # what the line says while the board is owed or kept silent passes
            passing = ("owed", "silence", "not yet received", "another program's frame")
            wait_for(lambda: not any(words in window.port_line() for words in passing),
                     "the port line after the frame")
            line = window.port_line()
        except AssertionError:
            pass
        status, stderr = window.end()
        return {"port line": line, "stderr": stderr}, status == 0 and bool(line)


NEXT = {"set": next_set, "scpi": next_scpi, "window": next_window}
