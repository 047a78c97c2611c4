"""The suite's list of the devices it made, with the times it held them
(tests/suite_devices.h says why): the test suite's last test looks only at
the locks and records written on them meanwhile."""
import os
import time


def _note(line):
    listed = os.environ.get("VORTAK_SUITE_DEVICES")
    if listed:
        with open(listed, "a") as devices:
            devices.write(line + "\n")


def made(device):
    """Notes the device made just now; returns the time to give released()."""
    at = os.stat(device).st_ctime_ns  # the clock that times the lock files
    _note("%s %d" % (device, at))
    return at


def released(device, made_at):
    """Notes that the suite no longer holds the device: its number is free."""
    _note("%s %d %d" % (device, made_at, time.time_ns()))
