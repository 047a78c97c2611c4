"""The SCPI messages both drivers send to vortak-scpi, and how they read its
error queue. Frequencies are in Hz."""

import warnings

LOWEST_HZ = 2e6
HIGHEST_HZ = 120e6
LOWEST_REFERENCE_HZ = 5e6
HIGHEST_REFERENCE_HZ = 27e6
DEFAULT_RESOURCE = "TCPIP::127.0.0.1::5025::SOCKET"
TERMINATION = "\n"
NO_ERROR = 0
# Codes 1 to 199 are an instrument's own warnings: what was asked was done.
LAST_WARNING = 199
# The error queue keeps 16; a few more reads cannot hurt, and bound the loop
# should the server never say 0.
MOST_ERRORS_READ = 20
# What a frame and its pauses take on the wire, for a sweep's time-out.
FRAME_SECONDS = 0.013
# The points a list may have (LIST:FREQ), and its registers (*SAV, *RCL).
MOST_POINTS = 1000
LAST_MEMORY = 9


class VortakError(Exception):
    """The server refused a command or could not do it: the errors it queued,
    as (code, text) pairs in ``errors``."""

    def __init__(self, errors):
        self.errors = errors
        super().__init__("; ".join("%d, %s" % error for error in errors))


class VortakWarning(UserWarning):
    """The server did what was asked, with a warning (such as the VCO out of range)."""


def frequency_message(hertz):
    """FREQ with the frequency in Hz, to the mHz the server reads."""
    return "SOUR:FREQ %s" % number(hertz)


FREQUENCY_QUERY = "SOUR:FREQ?"
OUTPUT_QUERY = "SOUR:FREQ:OUTP?"
STORE = "*SAV 0"
ABORT = "ABOR"
COMPLETE_QUERY = "*OPC?"
ERROR_QUERY = "SYST:ERR?"
CW_MODE = "SOUR:FREQ:MODE CW"
LIST_QUERY = "SOUR:LIST:FREQ?"
REFERENCE_QUERY = "SOUR:ROSC:EXT:FREQ?"


def number(value):
    """A number as SCPI reads it, the same in every locale: 15020000, 14318180.5."""
    text = "%.3f" % float(value)
    return text.rstrip("0").rstrip(".") if "." in text else text


def sweep_messages(start, stop, step, dwell):
    """The settings of a sweep from start towards stop by step (Hz), dwell
    seconds from the end of each frame to the next, and its start."""
    return [
        "SOUR:FREQ:MODE SWE;:SOUR:FREQ:STAR %s;:SOUR:FREQ:STOP %s;:SOUR:FREQ:STEP %s;"
        ":SOUR:SWE:DWEL %s" % (number(start), number(stop), number(step), number(dwell)),
        "INIT",
    ]


def sweep_seconds(start, stop, step, dwell):
    """About how long the sweep takes: its steps, each a frame and a dwell."""
    steps = int(abs(float(stop) - float(start)) // abs(float(step))) + 1
    return steps * (FRAME_SECONDS + float(dwell))


def list_messages(frequencies, dwell):
    """The settings of a list of frequencies (Hz), each held dwell seconds
    (one for all, or one per point) from the end of its frame, and its start.
    ValueError before anything is sent when a point is out of range."""
    points = [check_range(hertz) for hertz in frequencies]
    dwells = list(dwell) if isinstance(dwell, (list, tuple)) else [dwell]
    if not 1 <= len(points) <= MOST_POINTS:
        raise ValueError("a list has 1 to %d points, not %d" % (MOST_POINTS, len(points)))
    if len(dwells) not in (1, len(points)):
        raise ValueError("give one dwell, or one per point: %d for %d points"
                         % (len(dwells), len(points)))
    return [
        "SOUR:LIST:FREQ %s;:SOUR:LIST:DWEL %s;:SOUR:FREQ:MODE LIST"
        % (",".join(number(p) for p in points), ",".join(number(d) for d in dwells)),
        "INIT",
    ]


def list_seconds(frequencies, dwell):
    """About how long the list takes: a frame per point and every dwell."""
    dwells = list(dwell) if isinstance(dwell, (list, tuple)) else [dwell] * len(frequencies)
    return len(frequencies) * FRAME_SECONDS + sum(float(d) for d in dwells)


def run_list(resource, write, query, frequencies, dwell):
    """Runs a list through the server (LIST:FREQ, LIST:DWEL, INIT), every
    frame planned there before the first goes out; returns once the list
    has ended, in CW mode, with the frequency each point set (LIST:FREQ?)."""
    for message in list_messages(frequencies, dwell):
        write(message)
    wait_until_complete(resource, query, list_seconds(frequencies, dwell))
    write(CW_MODE)
    read_errors(query)
    return [float(point) for point in query(LIST_QUERY).split(",")]


def wait_until_complete(resource, query, seconds):
    """*OPC?, allowing the PyVISA resource the time given beyond its usual time-out."""
    usual = resource.timeout
    resource.timeout = usual + seconds * 1000
    try:
        query(COMPLETE_QUERY)
    finally:
        resource.timeout = usual


def register_message(command, register):
    """*SAV 3, *RCL 3: ValueError outside 0 to 9 (0 is the board's EEPROM)."""
    if int(register) != register or not 0 <= register <= LAST_MEMORY:
        raise ValueError("registers are 0 to %d, not %r" % (LAST_MEMORY, register))
    return "%s %d" % (command, register)


def name_message(name, register):
    """MEM:STAT:DEF "ntsc",3."""
    return 'MEM:STAT:DEF "%s",%d' % (quoted(name), register)


def quoted(name):
    return str(name).replace('"', '""')


def register_of(query, register):
    """The register itself, or the one a name is on (MEM:STAT:DEF?); a name
    no register has raises VortakError."""
    if not isinstance(register, str):
        return register
    answer = query('MEM:STAT:DEF? "%s"' % quoted(register))
    if answer.startswith("-"):  # the query's error in place of its answer
        read_errors(query)
    return int(answer)


def check_range(hertz, lowest=LOWEST_HZ, highest=HIGHEST_HZ):
    """The frequency as a float, or ValueError outside 2 to 120 MHz (or the
    bounds given)."""
    value = float(hertz)
    if not lowest <= value <= highest:
        raise ValueError("%s Hz is outside %s to %s Hz" % (number(value), number(lowest),
                                                            number(highest)))
    return value


def parse_error(line):
    """'-222,"Data out of range"' as (-222, 'Data out of range')."""
    code, _, text = line.partition(",")
    text = text.strip()
    if len(text) >= 2 and text[0] == text[-1] == '"':
        text = text[1:-1].replace('""', '"')
    return int(code), text


def read_errors(query):
    """Empties the server's error queue through query(ERROR_QUERY): warns of
    each warning, raises VortakError with the errors when there are any."""
    errors = []
    for _ in range(MOST_ERRORS_READ):
        code, text = parse_error(query(ERROR_QUERY))
        if code == NO_ERROR:
            break
        if 0 < code <= LAST_WARNING:
            warnings.warn("vortak-scpi: %d, %s" % (code, text), VortakWarning, stacklevel=3)
        else:
            errors.append((code, text))
    if errors:
        raise VortakError(errors)
