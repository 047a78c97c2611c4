"""The board as QCoDeS-style parameters, without QCoDeS (which Debian does
not package): each setting a Parameter with get and set, its unit and label,
and a validator of its values, in the style of qcodes.Parameter and
qcodes.validators, on either driver.

    from vortak import Vortak
    from vortak.parameters import VortakParameters
    gen = VortakParameters(Vortak("TCPIP::127.0.0.1::5025::SOCKET"))
    gen.frequency(15.02e6)           # set, then the server's error queue read
    gen.frequency()                  # get: 15020000.0 (Hz)
    gen.frequency.unit, gen.frequency.vals
    gen.snapshot()                   # every parameter's latest value, unit and label
"""

import math
import time

from vortak import commands


class Numbers:
    """A number within min_value and max_value, as qcodes.validators.Numbers."""

    def __init__(self, min_value=-math.inf, max_value=math.inf):
        self.min_value = min_value
        self.max_value = max_value

    def validate(self, value, context=""):
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise TypeError("%r is not a number; %s" % (value, context))
        if not self.min_value <= value <= self.max_value:
            raise ValueError("%r is invalid: must be between %r and %r inclusive; %s"
                             % (value, self.min_value, self.max_value, context))

    def __repr__(self):
        return "<Numbers %r<=v<=%r>" % (self.min_value, self.max_value)


class Enum:
    """One of the values given, as qcodes.validators.Enum."""

    def __init__(self, *values):
        self.values = set(values)

    def validate(self, value, context=""):
        if value not in self.values:
            raise ValueError("%r is not in %r; %s" % (value, sorted(self.values), context))

    def __repr__(self):
        return "<Enum: %r>" % sorted(self.values)


class Parameter:
    """One setting of an instrument: param() gets it, param(value) sets it,
    as param.get() and param.set(value) do. A value is validated before
    anything is sent; after each set the server's error queue is read, and
    an error raises VortakError. get_cmd None: it cannot be read; set_cmd
    None: it cannot be set."""

    def __init__(self, name, instrument, label=None, unit="", get_cmd=None, set_cmd=None,
                 get_parser=None, set_parser=None, vals=None, docstring=None):
        self.name = name
        self.instrument = instrument
        self.label = label or name
        self.unit = unit
        self.vals = vals
        self.get_cmd = get_cmd
        self.set_cmd = set_cmd
        self.get_parser = get_parser or (lambda text: text)
        self.set_parser = set_parser or (lambda value: value)
        self.__doc__ = docstring
        self.latest = None
        self.latest_time = None

    @property
    def full_name(self):
        return "%s_%s" % (self.instrument.name, self.name)

    def __call__(self, *value):
        if not value:
            return self.get()
        if len(value) > 1:
            raise TypeError("%s takes one value to set, not %d" % (self.full_name, len(value)))
        return self.set(value[0])

    def get(self):
        if self.get_cmd is None:
            raise NotImplementedError("%s cannot be read" % self.full_name)
        self.remember(self.get_parser(self.instrument.ask(self.get_cmd)))
        return self.latest

    def set(self, value):
        if self.set_cmd is None:
            raise NotImplementedError("%s cannot be set" % self.full_name)
        if self.vals is not None:
            self.vals.validate(value, "Parameter: " + self.full_name)
        self.instrument.write(self.set_cmd.format(self.set_parser(value)))
        self.instrument.check_errors()
        self.remember(value)

    def get_latest(self):
        """The value last read or set, without asking the server."""
        return self.latest

    def remember(self, value):
        self.latest = value
        self.latest_time = time.time()

    def snapshot(self):
        return {"name": self.name, "full_name": self.full_name, "label": self.label,
                "unit": self.unit, "value": self.latest, "ts": self.latest_time}


class VortakParameters:
    """The board behind vortak-scpi as parameters, on a driver (Vortak or
    VortakVisa) that it uses for every message."""

    def __init__(self, driver, name="vortak"):
        self.driver = driver
        self.name = name
        self.parameters = {}
        self.add_parameter(
            "frequency", label="Frequency", unit="Hz", get_cmd=commands.FREQUENCY_QUERY,
            set_cmd="SOUR:FREQ {}", get_parser=float, set_parser=commands.number,
            vals=Numbers(commands.LOWEST_HZ, commands.HIGHEST_HZ),
            docstring="The frequency set: the apply frame goes when it is set.")
        self.add_parameter(
            "output_frequency", label="Output frequency", unit="Hz",
            get_cmd=commands.OUTPUT_QUERY, get_parser=float,
            docstring="What the chip makes of its word with the board's crystal, to the mHz.")
        self.add_parameter(
            "reference", label="Crystal", unit="Hz", get_cmd=commands.REFERENCE_QUERY,
            set_cmd="SOUR:ROSC:EXT:FREQ {}", get_parser=float, set_parser=commands.number,
            vals=Numbers(commands.LOWEST_REFERENCE_HZ, commands.HIGHEST_REFERENCE_HZ),
            docstring="The board's measured crystal, kept for the board when set.")
        self.add_parameter(
            "resolution", label="Resolution", get_cmd="SOUR:FREQ:RES?",
            set_cmd="SOUR:FREQ:RES {}", vals=Enum("GRID", "PREC"),
            docstring="GRID: the window's 20 kHz steps and words; PREC: to the Hz.")

    def add_parameter(self, name, **settings):
        parameter = Parameter(name, self, **settings)
        self.parameters[name] = parameter
        setattr(self, name, parameter)
        return parameter

    def ask(self, message):
        ask = getattr(self.driver, "ask_line", None) or self.driver.query
        return ask(message).strip()

    def write(self, message):
        self.driver.write(message)

    def check_errors(self):
        self.driver.check_errors()

    def snapshot(self):
        return {"name": self.name,
                "parameters": {name: p.snapshot() for name, p in self.parameters.items()}}
