#!/usr/bin/python3
"""Reads the window through AT-SPI, as a screen reader does.

  accessible.py box-text    prints the text of the box the program shows
"""
import sys
import time

import pyatspi


def program():
    """The running vortak, as the accessibility registry lists it."""
    for _ in range(100):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "vortak":
                return application
        time.sleep(0.05)
    raise SystemExit("vortak is not on the accessibility bus")


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def box_text():
    for top in program():
        if top is not None and top.getRole() == pyatspi.ROLE_ALERT:
            texts = [o.name for o in descendants(top)
                     if o.getRole() == pyatspi.ROLE_LABEL and o.name]
            print("\n".join(texts))
            return
    raise SystemExit("the program shows no box")


if __name__ == "__main__":
    if sys.argv[1:] == ["box-text"]:
        box_text()
    else:
        raise SystemExit(__doc__)
