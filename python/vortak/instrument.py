"""vortak-scpi as a PyMeasure Instrument."""

from pymeasure.instruments import Instrument
from pymeasure.instruments.validators import strict_range

from vortak import commands


class Vortak(Instrument):
    """The ICS307-2 board behind vortak-scpi. Each setting is followed by a
    look at the server's error queue: an error raises VortakError, a warning
    it queues (codes 1 to 199) gives a VortakWarning."""

    frequency = Instrument.control(
        commands.FREQUENCY_QUERY, "SOUR:FREQ %s",
        """The output frequency in Hz, 2 MHz to 120 MHz: setting it sends the
        apply frame; reading it gives what the server answers FREQ?.""",
        validator=strict_range, values=[commands.LOWEST_HZ, commands.HIGHEST_HZ],
        set_process=commands.number, check_set_errors=True)

    output_frequency = Instrument.measurement(
        commands.OUTPUT_QUERY,
        """The frequency in Hz the chip makes of the word it has, from the
        board's crystal, to the mHz.""")

    reference = Instrument.control(
        commands.REFERENCE_QUERY, "SOUR:ROSC:EXT:FREQ %s",
        """The board's measured crystal in Hz, 5 MHz to 27 MHz: setting it
        keeps it for the board, where vortak-cli reference keeps it.""",
        validator=strict_range,
        values=[commands.LOWEST_REFERENCE_HZ, commands.HIGHEST_REFERENCE_HZ],
        set_process=commands.number,
        check_set_errors=True)

    def __init__(self, adapter=commands.DEFAULT_RESOURCE, name="Vortak ICS307-2 board",
                 **kwargs):
        kwargs.setdefault("visa_library", "@py")
        kwargs.setdefault("read_termination", commands.TERMINATION)
        kwargs.setdefault("write_termination", commands.TERMINATION)
        kwargs.setdefault("timeout", 10000)
        super().__init__(adapter, name, includeSCPI=True, **kwargs)

    def check_errors(self):
        """Empties the error queue; raises VortakError on an error."""
        commands.read_errors(self.ask_line)

    def ask_line(self, message):
        return self.ask(message).strip()

    def store(self):
        """The store frame with the word the chip has: the board keeps it."""
        self.write(commands.STORE)
        self.ask_line(commands.COMPLETE_QUERY)
        self.check_errors()

    def sweep(self, start, stop, step, dwell=0.0):
        """One apply frame per step from start towards stop (Hz), dwell
        seconds from the end of each frame to the next; returns once the
        sweep has ended, and leaves the board at its last step."""
        for message in commands.sweep_messages(start, stop, step, dwell):
            self.write(message)
        self.wait_until_complete(commands.sweep_seconds(start, stop, step, dwell))
        self.write(commands.CW_MODE)
        self.check_errors()

    def run_list(self, frequencies, dwell=0.0):
        """Sets each frequency (Hz) in turn, dwell seconds (one for all, or
        one per point) from the end of each frame to the next: the server
        plans every frame before the first goes out, and runs the list
        itself. Returns once it has ended, with the frequency each point set
        (the 20 kHz step in the server's GRID resolution)."""
        return commands.run_list(self.adapter.connection, self.write, self.ask_line,
                                 frequencies, dwell)

    def save_state(self, register, name=None):
        """*SAV 1 to 9: the frequency set and its resolution, kept for the
        board in the user's configuration by the server (0 stores the word
        in the board's EEPROM, as store() does); a name if given."""
        self.write(commands.register_message("*SAV", register))
        if name is not None:
            self.write(commands.name_message(name, register))
        self.check_errors()

    def recall_state(self, register):
        """*RCL 1 to 9: the frequency a register keeps, sent again; a
        name given stands for its register."""
        register = commands.register_of(self.ask_line, register)
        self.write(commands.register_message("*RCL", register))
        self.ask_line(commands.COMPLETE_QUERY)
        self.check_errors()

    def wait_until_complete(self, seconds):
        """*OPC?, allowing the time given beyond the usual time-out."""
        commands.wait_until_complete(self.adapter.connection, self.ask_line, seconds)

    def shutdown(self):
        """Stops a sweep after the frame on the wire and closes the connection;
        the board keeps the frequency it has."""
        self.write(commands.ABORT)
        self.ask_line(commands.COMPLETE_QUERY)
        self.adapter.connection.close()
        super().shutdown()
