"""Drive an ICS307-2 board served by vortak-scpi from Python.

Two classes, one set of commands (vortak.commands):

- ``vortak.Vortak``: a PyMeasure ``Instrument``, for labs that use PyMeasure
  (Debian's python3-pymeasure);
- ``vortak.VortakVisa``: the same on PyVISA alone (python3-pyvisa and
  python3-pyvisa-py), for labs without PyMeasure.

    from vortak import Vortak
    gen = Vortak("TCPIP::127.0.0.1::5025::SOCKET")
    gen.frequency = 15.02e6          # Hz; the server's errors raise VortakError
    print(gen.frequency)             # what the server answers FREQ?
    gen.run_list([3.1e6, 10e6, 24.576e6], dwell=0.5)   # the server's LIST, in turn
    gen.save_state(3, "ntsc")        # *SAV 3, kept for the board; recall_state("ntsc")
    gen.store()                      # the board keeps the word in its EEPROM
    gen.shutdown()

vortak.parameters gives the same board as QCoDeS-style parameters.

Importing this package needs neither PyMeasure nor PyVISA: each class loads
its framework when it is first named.
"""

from vortak.commands import VortakError, VortakWarning  # noqa: F401

__all__ = ["Vortak", "VortakVisa", "VortakError", "VortakWarning"]


def __getattr__(name):
    if name == "Vortak":
        from vortak.instrument import Vortak
        return Vortak
    if name == "VortakVisa":
        from vortak.visa import VortakVisa
        return VortakVisa
    raise AttributeError("module 'vortak' has no attribute %r" % name)
