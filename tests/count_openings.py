#!/usr/bin/env python3
"""Runs a command and counts how often a device was opened meanwhile, as the
system saw it (inotify), whatever the command left behind.
  count_openings.py <device> <count file> <command> [arguments]
Writes the count into the count file; exits with the command's status."""
import ctypes
import os
import subprocess
import sys

IN_OPEN = 0x20
EVENT_SIZE = 16  # struct inotify_event without a name: a device watched by itself


def main():
    device, count_file, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    libc = ctypes.CDLL(None, use_errno=True)
    watch = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
    if watch < 0 or libc.inotify_add_watch(watch, device.encode(), IN_OPEN) < 0:
        sys.exit(f"count_openings.py: cannot watch {device}: "
                 f"{os.strerror(ctypes.get_errno())}")
    status = subprocess.call(command)
    events = b""
    try:
        while chunk := os.read(watch, 4096):
            events += chunk
    except BlockingIOError:
        pass
    with open(count_file, "w", encoding="ascii") as out:
        out.write(f"{len(events) // EVENT_SIZE}\n")
    sys.exit(status if status >= 0 else 128 - status)


main()
