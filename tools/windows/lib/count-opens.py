#!/usr/bin/env python3
"""Counts the openings of a file, such as a pseudo-terminal's device end.

    count-opens.py <file> <count file>

Writes "ready" to the count file once it watches, then the number of
openings so far after each one (Linux inotify, IN_OPEN), until it is ended.
"""
import ctypes
import os
import struct
import sys

IN_OPEN = 0x20
libc = ctypes.CDLL(None, use_errno=True)
watcher = libc.inotify_init()
if watcher < 0 or libc.inotify_add_watch(watcher, sys.argv[1].encode(), IN_OPEN) < 0:
    sys.exit(f"count-opens.py: cannot watch {sys.argv[1]}: {os.strerror(ctypes.get_errno())}")


def say(text):
    with open(sys.argv[2] + ".new", "w") as out:
        out.write(text + "\n")
    os.replace(sys.argv[2] + ".new", sys.argv[2])


say("ready")
opens = 0
while True:
    events = os.read(watcher, 4096)
    while events:
        _, mask, _, length = struct.unpack_from("iIII", events)
        opens += 1 if mask & IN_OPEN else 0
        events = events[16 + length:]
    say(str(opens))
