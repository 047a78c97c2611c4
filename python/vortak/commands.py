"""The SCPI messages both drivers send to vortak-scpi, and how they read its
error queue. Frequencies are in Hz."""

import warnings

LOWEST_HZ = 2e6
HIGHEST_HZ = 120e6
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


def check_range(hertz):
    """The frequency as a float, or ValueError outside 2 to 120 MHz."""
    value = float(hertz)
    if not LOWEST_HZ <= value <= HIGHEST_HZ:
        raise ValueError("%s Hz is outside %s to %s Hz" % (number(value), number(LOWEST_HZ),
                                                            number(HIGHEST_HZ)))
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
