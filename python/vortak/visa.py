"""vortak-scpi on PyVISA alone, for labs without PyMeasure."""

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

    @property
    def reference(self):
        """The board's measured crystal in Hz, 5 MHz to 27 MHz: setting it
        keeps it for the board, where vortak-cli reference keeps it."""
        return float(self.query(commands.REFERENCE_QUERY))

    @reference.setter
    def reference(self, hertz):
        hertz = commands.check_range(hertz, commands.LOWEST_REFERENCE_HZ,
                                     commands.HIGHEST_REFERENCE_HZ)
        self.write("SOUR:ROSC:EXT:FREQ %s" % commands.number(hertz))
        self.check_errors()

    def sweep(self, start, stop, step, dwell=0.0):
        """One apply frame per step from start towards stop (Hz), dwell
        seconds from the end of each frame to the next; returns once the
        sweep has ended."""
        for message in commands.sweep_messages(start, stop, step, dwell):
            self.write(message)
        commands.wait_until_complete(self.resource, self.query,
                                     commands.sweep_seconds(start, stop, step, dwell))
        self.write(commands.CW_MODE)
        self.check_errors()

    def run_list(self, frequencies, dwell=0.0):
        """Sets each frequency (Hz) in turn, dwell seconds (one for all, or
        one per point) apart, the list run by the server; gives the
        frequency each point set."""
        return commands.run_list(self.resource, self.write, self.query, frequencies, dwell)

    def save_state(self, register, name=None):
        """*SAV 1 to 9, kept for the board by the server; a name if given."""
        self.write(commands.register_message("*SAV", register))
        if name is not None:
            self.write(commands.name_message(name, register))
        self.check_errors()

    def recall_state(self, register):
        """*RCL 1 to 9: the frequency a register keeps, sent again; a
        name given stands for its register."""
        register = commands.register_of(self.query, register)
        self.write(commands.register_message("*RCL", register))
        self.query(commands.COMPLETE_QUERY)
        self.check_errors()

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
