#!/usr/bin/python3
"""vortak-scpi as a lab meets it, against the board simulator in both of
its readings: PyVISA over pyvisa-py, plain sockets, several clients, and a
table of hostile input. The simulator checks every frame.
    server_test.py BUILD_DIR [TEST_NAME...]"""

import errno
import os
import socket
import sys
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "lib"))
from scpi_bench import Bench, wait_for  # noqa: E402

BUILD = sys.argv[1]
TESTS = []


def test(function):
    TESTS.append(function)
    return function


def khz(hertz_text):
    return "%.3f" % (float(hertz_text) / 1000)


def expect(actual, wanted, what):
    if actual != wanted:
        raise AssertionError("%s: %r, wanted %r" % (what, actual, wanted))


def lab_script(strict):
    import pyvisa
    frequencies = [3.1 + 5.0 * i for i in range(20)]  # MHz, 3.1 to 98.1
    readback = []
    with Bench(BUILD, strict) as bench:
        rm = pyvisa.ResourceManager("@py")
        inst = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % bench.port,
                                read_termination="\n", write_termination="\n", timeout=60000)
        expect(inst.query("*IDN?").split(",")[:2], ["Vortak", "vortak-scpi"], "*IDN?")
        inst.write("*CLS")
        for f in frequencies:
            inst.write("FREQ %.1f MHz" % f)
            readback.append(inst.query("FREQ:OUTP?"))
        for f, back in zip(frequencies, readback):
            if abs(float(back) - f * 1e6) > f * 1e6 * 1e-3:
                raise AssertionError("FREQ? %s is far from %.1f MHz" % (back, f))
        inst.write("FREQ %.1f MHz" % frequencies[7])
        expect(inst.query("FREQ?"), "%d" % round(frequencies[7] * 1e6), "the frequency set")
        stored = inst.query("FREQ:OUTP?")
        inst.write("*SAV 0")
        expect(inst.query("*OPC?"), "1", "*OPC? after *SAV 0")
        expect(inst.query("SYST:ERR?"), '0,"No error"', "the error queue")
        inst.close()
        rm.close()
        frames = bench.wait_frames(22)
        expect(len(frames), 22, "frames at the board")
        expect([kind for kind, _, _ in frames], ["apply"] * 21 + ["store"], "frame kinds")
        expect([clk2 for _, _, clk2 in frames[:20]], [khz(r) for r in readback],
               "CLK2 the board was set to, against FREQ?")
        expect(frames[21][1][1:], frames[20][1][1:], "the stored word")
        expect(khz(stored), frames[20][2], "the word stored")
        expect(bench.strays(), [], "stray bytes at the board")


@test
def pyvisa_lab_script_with_the_time_out_firmware():
    lab_script(strict=False)


@test
def pyvisa_lab_script_with_a_plain_firmware():
    lab_script(strict=True)


@test
def plain_socket_identity_set_query_and_errors():
    with Bench(BUILD) as bench:
        c = bench.connect()
        expect(c.query("*IDN?"), "Vortak,vortak-scpi,%s,%s" % (bench.device, VERSION), "*IDN?")
        expect(c.query("SYST:COMM:SER:PORT?"), '"%s"' % bench.device, "port")
        expect(c.query(":SOUR:FREQ:CW 8 MHZ;*OPC?;FREQ?"), "1;8000000", "set and query")
        c.send("FREQ 1000 MHZ;FREQX")
        expect(c.query("SYST:ERR?;SYST:ERR?;SYST:ERR?"),
               '-222,"Data out of range";-113,"Undefined header;FREQX";0,"No error"', "errors")
        c.send(b"FREQ:RES GRID\r\n")
        expect(c.query("FREQ 2 MHZ;SYST:ERR?;STAT:QUES:COND?"),
               '100,"VCO outside 55 to 400 MHz;VCO at 40000.000 kHz; the frame is sent";32',
               "VCO warning")
        expect([b for _, b, _ in bench.wait_frames(2)], [(65, 56, 6, 3), (65, 56, 5, 16)],
               "frames")


@test
def sweep_and_store():
    with Bench(BUILD) as bench:
        c = bench.connect()
        c.send("FREQ:MODE SWE;STAR 10 MHZ;STOP 10.5 MHZ;STEP 100 KHZ;:SWE:DWEL 5 MS")
        expect(c.query("INIT;*OPC?;STAT:OPER:COND?;FREQ?"), "1;0;10500000", "sweep")
        expect(c.query("*SAV 0;*OPC?;SYST:ERR?"), '1;0,"No error"', "store")
        frames = bench.wait_frames(7)
        expect([clk2 for _, _, clk2 in frames[:6]],
               ["%.3f" % (10000 + 100 * i) for i in range(6)], "the sweep's steps")
        expect(frames[6][0], "store", "the last frame")


@test
def pyvisa_common_commands_and_the_boards_crystal():
    import pyvisa
    with Bench(BUILD) as bench:
        rm = pyvisa.ResourceManager("@py")
        a, b = [rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % bench.port,
                                 read_termination="\n", write_termination="\n", timeout=10000)
                for _ in range(2)]
        expect(a.query("FREQ:BOGUS?"), '-113,"Undefined header;FREQ:BOGUS?"', "an unknown query")
        expect(a.query("SYST:ERR:COUN?;SYST:ERR:ALL?"), '1;-113,"Undefined header;FREQ:BOGUS?"',
               "the error queue")
        a.write("ROSC:EXT:FREQ 25 MHZ;:FREQ:RES PREC;:SOUR1:FREQ 10 MHZ")
        b.write("*RST")
        expect(a.query("ROSC:EXT:FREQ?;:FREQ:OUTP?"), "25000000;10000000.000",
               "the crystal after another client's *RST")
        expect(a.query("*SAV 0;FREQ 0.012 GHZ;*RCL 0;FREQ?;*TST?"), "10000000;0",
               "*RCL 0 and *TST?")
        a.write("*SRE 32;*ESE 1;*OPC")
        expect(a.query("*STB?"), "96", "*OPC's bit through *ESE and *SRE")
        for client in (a, b):
            client.close()
        rm.close()
        frames = bench.wait_frames(4)
        expect([kind for kind, _, _ in frames], ["apply", "store", "apply", "apply"], "frames")
        expect(frames[3][1][1:], frames[0][1][1:], "the word recalled is the word stored")


def config_environment(bench):
    return dict(os.environ, XDG_CONFIG_HOME=bench.config)


@test
def memories_and_the_crystal_are_kept_for_the_board_between_runs():
    import subprocess
    with Bench(BUILD) as bench:
        c = bench.connect()
        expect(c.query('FREQ 8 MHZ;*SAV 3;MEM:STAT:DEF "eight",3;:ROSC:EXT:FREQ 19999.952 KHZ;'
                       ':SYST:BOAR?;BOAR:CRYS?;:SYST:ERR?'),
               '"%s";19999952;0,"No error"' % bench.device, "kept")
        expect(bench.config_file("memories").splitlines()[-1], bench.device + " 3 8000 GRID eight",
               "the memories file")
        listed = subprocess.run([BUILD + "/cli/vortak-cli", "reference"], capture_output=True,
                                text=True, env=config_environment(bench)).stdout
        if bench.device not in listed or "19999.952" not in listed:
            raise AssertionError("vortak-cli reference does not list the crystal: " + listed)
        c.close()
        bench.restart()
        c = bench.connect()
        expect(c.query("ROSC:EXT:FREQ?;:FREQ 9 MHZ;*RCL 3;*OPC?;FREQ?;MEM:STAT:CAT?"),
               '19999952;1;8000000;"eight",3', "a new run on the same board")
        output = float(c.query("FREQ:OUTP?"))
        # The simulator's board has a 20000 kHz crystal: what it makes of the
        # word recalled is the output from 19999.952 kHz scaled by the ratio.
        clk2 = float(bench.wait_frames(3)[2][2]) * 1000
        if abs(output / clk2 - 19999.952 / 20000) > 1e-8:
            raise AssertionError("FREQ:OUTP? %r is not from the kept crystal: board %r"
                                 % (output, clk2))
        expect(c.query("ROSC:EXT:FREQ DEF;:SYST:BOAR:CRYS?"), "9.91E+37", "the crystal taken out")
        if bench.device in bench.config_file("crystals"):
            raise AssertionError("the crystal stayed in the file")


@test
def a_crystal_line_that_cannot_be_read_keeps_the_server_from_starting():
    bench = Bench(BUILD, serve=False)
    os.makedirs(os.path.join(bench.config, "vortak"))
    with open(os.path.join(bench.config, "vortak", "crystals"), "w") as crystals:
        crystals.write("%s 19999,952\n" % bench.device)
    try:
        bench.serve()
    except AssertionError as error:
        if "the board's crystal cannot be read" not in str(error):
            raise
    else:
        bench.close()
        raise AssertionError("the server started on a crystal it cannot read")


@test
def without_a_home_the_server_serves_and_says_nothing_is_kept():
    bench = Bench(BUILD, serve=False)
    try:
        bench.serve(homeless=True)
        c = bench.connect()
        expect(c.query("SYST:BOAR:CRYS?;:FREQ 8 MHZ;*SAV 1;:ROSC:EXT:FREQ 25 MHZ;ROSC:EXT:FREQ?;"
                       ":SYST:ERR:COUN?"), "9.91E+37;20000000;2", "a server without a home")
        errors = c.query("SYST:ERR:ALL?")
        if errors.count("-250,") != 2 or "no place" not in errors:
            raise AssertionError("the errors: " + errors)
    finally:
        bench.close()


@test
def a_list_runs_in_turn_on_the_port_and_others_are_answered_meanwhile():
    frequencies = [3.1e6, 10e6, 15.02e6, 24.576e6, 86.42e6]
    with Bench(BUILD) as bench:
        a, b = bench.connect(), bench.connect()
        points = ",".join("%d" % f for f in frequencies)
        expect(a.query("LIST:FREQ %s;DWEL 0.5;:FREQ:MODE LIST;:INIT;STAT:OPER:COND?" % points),
               "8", "the list started")
        expect(b.query("SYST:ERR?;STAT:OPER:COND?"), '0,"No error";8',
               "another client, answered while the list runs")
        expect(a.query("*OPC?;STAT:OPER:COND?;FREQ?;SYST:ERR?"), '1;0;86420000;0,"No error"',
               "the list's end")
        # The board reads and logs each frame in its own time after the wire
        # has it: the fifth is waited for, and no sixth may come.
        frames = bench.wait_frames(5)
        expect(len(frames), 5, "one frame per point")
        for (_, _, clk2), wanted in zip(frames, frequencies):
            if abs(float(clk2) * 1000 - wanted) > wanted * 1e-3:
                raise AssertionError("the points in turn: %s kHz for %r Hz" % (clk2, wanted))
        expect(bench.strays(), [], "stray bytes at the board")


@test
def board_unplugged_mid_sweep():
    with Bench(BUILD, by_link=True) as bench:
        c = bench.connect()
        c.send("FREQ:MODE SWE;STAR 10 MHZ;STOP 20 MHZ;STEP 10 KHZ;:SWE:DWEL 20 MS;:INIT")
        bench.wait_frames(3)
        bench.unplug()
        expect(c.query("*OPC?;STAT:OPER:COND?"), "1;0", "the sweep ends")
        errors = c.query("SYST:ERR?")
        expect(errors.split(",")[0], "200", "the board lost: " + errors)
        expect(c.query("STAT:QUES:COND?"), "512", "the lost bit")
        expect(c.query("FREQ 8MHZ;SYST:ERR?").split(",")[0], "200", "a set with no board")
        expect(c.query("*RST;SYST:ERR?").split(",")[0], "202", "reopening fails, said")


@test
def clients_take_turns_and_frames_never_interleave():
    with Bench(BUILD, strict=True) as bench:
        a, b = bench.connect(), bench.connect()
        a.send(";".join("FREQ %d KHZ" % (10000 + 100 * i) for i in range(10)) + ";*OPC?")
        b.send(";".join("FREQ %d KHZ" % (20000 + 100 * i) for i in range(10)) + ";*OPC?")
        expect((a.line(), b.line()), ("1", "1"), "both done")
        frames = bench.wait_frames(20)
        expect(sorted(float(clk2) for _, _, clk2 in frames),
               sorted([10000.0 + 100 * i for i in range(10)] + [20000.0 + 100 * i for i in range(10)]),
               "every frame whole and as asked")
        expect(bench.strays(), [], "stray bytes")


def only_the_witness_frame(bench, what):
    """A set from an admitted client, then the frames: had anything else reached
    the board, it would show before this one."""
    w = bench.connect()
    expect(w.query("FREQ 8 MHZ;*OPC?"), "1", "the witness's set")
    w.close()
    expect([b for _, b, _ in bench.wait_frames(1)], [(65, 56, 6, 3)], what)


def said_on_standard_error(bench, word):
    while True:
        line = bench.server.stderr.readline()
        if not line:
            raise AssertionError("the server's log ended without " + word)
        if word in line:
            return line


def refused_as(user, port):
    """What a client run as `user` is told, up to the end of the connection."""
    import subprocess
    client = ("import socket,sys\n"
              "s = socket.create_connection(('127.0.0.1', %d))\n"
              "s.sendall(b'FREQ 33 MHZ;*SAV 0\\n')\n"
              "told = b''\n"
              "while True:\n"
              "    chunk = s.recv(4096)\n"
              "    if not chunk: break\n"
              "    told += chunk\n"
              "sys.stdout.write(told.decode())\n" % port)
    return subprocess.run(["setpriv", "--reuid=" + user, "--regid=nogroup", "--clear-groups",
                           "/usr/bin/python3", "-c", client],
                          capture_output=True, text=True, check=True, timeout=60).stdout


@test
def a_user_who_may_not_write_the_device_is_refused():
    if os.geteuid() != 0:
        print("  skipped: needs root to connect as another user")
        return
    with Bench(BUILD) as bench:
        told = refused_as("nobody", bench.port)
        expect(told.startswith('-200,"Execution error;connection refused: user nobody (uid '),
               True, "the refusal: " + told)
        expect(told.count("\n"), 1, "one line: " + told)
        logged = said_on_standard_error(bench, "refused")
        expect("user nobody (uid 65534) may not write " + bench.device in logged, True,
               "the log: " + logged)
        only_the_witness_frame(bench, "the frames after nobody's set and store")


def closed_without_an_answer(client):
    try:
        return client.sock.recv(4096) == b""
    except ConnectionResetError:
        return True


HTTP_REQUESTS = {
    "fetch_post": b"POST /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n"
                  b"Content-Length: 19\r\n\r\nFREQ 33 MHZ;*SAV 0\n",
    "get": b"GET /?FREQ%2033%20MHZ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n*SAV 0\n",
    "options": b"OPTIONS * HTTP/1.1\r\n\r\nFREQ 33 MHZ;*SAV 0\n",
}


@test
def an_http_request_closes_its_connection_with_nothing_run():
    with Bench(BUILD) as bench:
        for name, request in HTTP_REQUESTS.items():
            c = bench.connect()
            c.send(request)
            expect(closed_without_an_answer(c), True, name + ": the connection closed")
            said_on_standard_error(bench, "HTTP request")
        only_the_witness_frame(bench, "the frames after the HTTP requests")


def drain_log(bench):
    """Reads the server's log as it comes, so that a long one never holds it."""
    import threading
    threading.Thread(target=lambda: [None for _ in bench.server.stderr], daemon=True).start()


@test
def a_thousand_idle_connections_make_room_for_a_newcomer():
    import resource
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4096)), hard))
    with Bench(BUILD) as bench:
        drain_log(bench)
        idle = [bench.connect() for _ in range(1000)]
        newcomer = bench.connect()
        expect(newcomer.query("*IDN?").split(",")[0], "Vortak", "the newcomer's answer")
        expect(closed_without_an_answer(idle[0]), True, "the longest idle closed")
        expect(idle[-1].query("*IDN?").split(",")[0], "Vortak", "the latest idle one kept")
        for c in idle:
            c.close()


@test
def an_idle_connection_times_out():
    with Bench(BUILD, extra=["--idle-timeout", "1"]) as bench:
        idle, mid_line = bench.connect(), bench.connect()
        mid_line.send(b"FREQ 8")
        expect(closed_without_an_answer(idle), True, "the idle connection closed")
        expect(closed_without_an_answer(mid_line), True, "the one stopped mid-line closed")
        expect(bench.connect().query("*IDN?").split(",")[0], "Vortak", "a newcomer answered")
        expect(bench.frames(), [], "frames of the line never finished")


@test
def a_stalled_line_holds_no_other_client():
    """Client A's sets wait on a line that takes no bytes (its far end holds
    it, as with XOFF); client B, through PyVISA, is answered meanwhile, and
    its *OPC? (it asked for no frame) at once."""
    import pyvisa
    import termios
    import time
    with Bench(BUILD, serve=False) as bench:
        line = os.open(bench.device, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            bench.serve()
            rm = pyvisa.ResourceManager("@py")
            b = rm.open_resource("TCPIP::127.0.0.1::%d::SOCKET" % bench.port,
                                 read_termination="\n", write_termination="\n", timeout=60000)
            a = bench.connect()
            termios.tcflow(line, termios.TCOOFF)
            a.send("*IDN?;" + ";".join("FREQ %d KHZ" % (10000 + 100 * i) for i in range(5)) +
                   ";*OPC?")
            # A's first answer has left the server once its first set is with the port.
            wait_for(lambda: a.sock.recv(6, socket.MSG_PEEK) == b"Vortak", "A's first answer")
            start = time.monotonic()
            told = b.query("*IDN?;*OPC?;STAT:QUES:COND?")
            waited = time.monotonic() - start
            # Bit 10 comes once A's frame has given up its first byte (300 ms):
            # B was answered before that.
            expect(told.split(";")[1:], ["1", "0"], "B's *OPC? and the line not yet stalled")
            print("  B answered in %.1f ms while A's set waited on the line" % (waited * 1000))
            termios.tcflow(line, termios.TCOON)
            expect(a.line().split(";")[-1], "1", "A's *OPC? once the line moves again")
            expect(b.query("SYST:ERR?"), '0,"No error"', "B's error queue")
            b.close()
            rm.close()
        finally:
            os.close(line)


def witness_answers(bench):
    w = bench.connect()
    expect(w.query("*IDN?").split(",")[0], "Vortak", "another client's answer")
    w.close()


def send_until_full(sock, data):
    sock.setblocking(False)
    sent = 0
    try:
        while sent < 64 * 1024 * 1024:
            sent += sock.send(data)
    except OSError as e:
        if e.errno not in (errno.EAGAIN, errno.EWOULDBLOCK):
            raise
    sock.setblocking(True)
    return sent


HOSTILE = {
    "line_of_1_mib": lambda c, b: (c.send(b"FREQ 8MHZ;" * 104858 + b"\n"),
                                   expect(c.query("SYST:ERR?").split(",")[0], "-223",
                                          "too much data")),
    "bytes_not_ascii": lambda c, b: (c.send(b"FREQ 8\xb5MHZ\n"),
                                     expect(c.query("SYST:ERR?").split(",")[0], "-101", "-101")),
    "nul_bytes": lambda c, b: (c.send(b"FREQ\x00 8MHZ\n\x00\x00\n"),
                               expect(c.query("SYST:ERR?;SYST:ERR?").split(",")[0], "-101",
                                      "-101")),
    "unterminated_line_held_open": lambda c, b: (c.send(b"FREQ 8MHZ"), witness_answers(b)),
    "ten_thousand_commands_in_one_line": lambda c, b: (
        c.send(b"*OPC?;" * 10000 + b"\n"), witness_answers(b),
        expect(c.line(), ";".join(["1"] * 10000), "10000 answers")),
    "two_hundred_connections": lambda c, b: [
        expect(x.query("*IDN?").split(",")[0], "Vortak", "each of 200")
        for x in [b.connect() for _ in range(200)]],
    "client_that_reads_nothing": lambda c, b: (send_until_full(c.sock, b"*IDN?;FREQ?\n" * 1000),
                                               witness_answers(b)),
    "disconnect_between_freq_and_its_terminator": lambda c, b: (
        c.send(b"FREQ 8MHZ"), c.close(), witness_answers(b)),
}


@test
def hostile_input_reaches_nothing_and_others_are_answered():
    with Bench(BUILD) as bench:
        witness_answers(bench)
        bound = bench.memory_kib() + 48 * 1024  # 200 clients hold some 4 MiB
        for name, hostile in HOSTILE.items():
            c = bench.connect()
            try:
                hostile(c, bench)
            except AssertionError as e:
                raise AssertionError(name + ": " + str(e))
            witness_answers(bench)
            memory = bench.memory_kib()
            if memory > bound:
                raise AssertionError("%s: the server holds %d KiB" % (name, memory))
            print("  %s: answered, %d KiB" % (name, memory))
        witness_answers(bench)
        expect(bench.frames(), [], "frames no complete command asked for")
        w = bench.connect()
        expect(w.query("FREQ 8MHZ;*OPC?"), "1", "a set afterwards")
        expect(len(bench.wait_frames(1)), 1, "the one frame asked for")


VERSION = ""


def main():
    global VERSION
    import subprocess
    VERSION = subprocess.run([BUILD + "/scpi/server/vortak-scpi", "--version"],
                             capture_output=True, text=True).stdout.split()[-1]
    wanted = sys.argv[2:]
    failed = 0
    for function in TESTS:
        if wanted and function.__name__ not in wanted:
            continue
        try:
            function()
            print("ok   " + function.__name__)
        except Exception:
            failed += 1
            print("FAIL " + function.__name__)
            traceback.print_exc()
    return 1 if failed else 0


if __name__ == "__main__":
    import shutil
    import tempfile
    # The frame records of the servers it runs go to a folder of its own,
    # named by its process as the test programs name theirs, which remove
    # such a folder only once its process is gone (tests/own_record_folder.cpp).
    os.environ["VORTAK_RECORD_FOLDER"] = tempfile.mkdtemp(prefix="vortak-records-%d-" % os.getpid())
    try:
        status = main()
    finally:
        shutil.rmtree(os.environ["VORTAK_RECORD_FOLDER"], ignore_errors=True)
    sys.exit(status)
