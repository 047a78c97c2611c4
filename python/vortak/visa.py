"""vortak-scpi on PyVISA alone, for labs without PyMeasure."""

import time

import pyvisa

from vortak import commands


class VortakVisa:
    """The ICS307-2 board behind vortak-scpi, as Vortak drives it, with
    PyVISA's resource alone. Each setting is followed by a look at the
    server's error queue: an error raises VortakError."""

    def __init__(self, resource=commands.DEFAULT_RESOURCE, visa_library="@py", timeout=10000):
        self.manager = pyvisa.ResourceManager(visa_library)
        self.resource = self.manager.open_resource(
            resource, read_termination=commands.TERMINATION,
            write_termination=commands.TERMINATION, timeout=timeout)

    def query(self, message):
        return self.resource.query(message).strip()

    def write(self, message):
        self.resource.write(message)

    def check_errors(self):
        """Empties the error queue; raises VortakError on an error."""
        commands.read_errors(self.query)

    @property
    def frequency(self):
        """The output frequency in Hz, 2 MHz to 120 MHz: setting it sends the
        apply frame; reading it gives what the server answers FREQ?."""
        return float(self.query(commands.FREQUENCY_QUERY))

    @frequency.setter
    def frequency(self, hertz):
        self.write(commands.frequency_message(commands.check_range(hertz)))
        self.check_errors()

    @property
    def output_frequency(self):
        """The frequency in Hz the chip makes of the word it has, from the
        board's crystal, to the mHz."""
        return float(self.query(commands.OUTPUT_QUERY))

    def store(self):
        """The store frame with the word the chip has: the board keeps it."""
        self.write(commands.STORE)
        self.query(commands.COMPLETE_QUERY)
        self.check_errors()

    def sweep(self, start, stop, step, dwell=0.0):
        """One apply frame per step from start towards stop (Hz), dwell
        seconds from the end of each frame to the next; returns once the
        sweep has ended."""
        for message in commands.sweep_messages(start, stop, step, dwell):
            self.write(message)
        usual = self.resource.timeout
        self.resource.timeout = usual + commands.sweep_seconds(start, stop, step, dwell) * 1000
        try:
            self.query(commands.COMPLETE_QUERY)
        finally:
            self.resource.timeout = usual
        self.write(commands.CW_MODE)
        self.check_errors()

    def run_list(self, frequencies, dwell=0.0):
        """Sets each frequency (Hz) in turn, dwell seconds apart; gives what
        FREQ? answered after each."""
        answered = []
        for index, hertz in enumerate(frequencies):
            if index and dwell:
                time.sleep(dwell)
            self.frequency = hertz
            answered.append(self.frequency)
        return answered

    def shutdown(self):
        """Stops a sweep after the frame on the wire and closes the connection."""
        self.write(commands.ABORT)
        self.query(commands.COMPLETE_QUERY)
        self.resource.close()
        self.manager.close()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.shutdown()
