#!/usr/bin/python3
"""The real window through AT-SPI, as a screen reader hears it.

  accessibility_events.py <simulator pid> <simulator device>

Run beside the program on one display and accessibility bus, with COM1 on the
board simulator. Opens the board by its device in the COMx box, sets
15020 kHz as a user would (types into the frequency box, presses Enter),
steps the slider, then ends the board simulator as if the board were
unplugged. Checks
the tree (the frame and its title, the value lines named by what they show,
the slider in kHz, a box read to its last character) and the events a screen
reader speaks from (the notifications of a new output, the port lost once).
Prints what was announced, one line each, as a transcript.
"""
import os
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
heard = []  # (event type, source role, text)


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAILED: {what}", file=sys.stderr)


def find_program():
    for _ in range(200):
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == "vortak":
                for top in application:
                    if top is not None and top.name == "ICS307-2":
                        return top
        time.sleep(0.05)
    raise SystemExit("the window is not on the accessibility bus")


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def control(frame, role, name=None, starts=None):
    for accessible in descendants(frame):
        if accessible.getRole() != role:
            continue
        if name is not None and accessible.name != name:
            continue
        if starts is not None and not accessible.name.startswith(starts):
            continue
        return accessible
    raise SystemExit(f"the window has no {role} {name or starts}")


def on_event(event):
    try:
        role = event.source.getRole()
        name = event.source.name
    except Exception:  # the source went away
        return
    if event.type.startswith("object:state-changed:showing") and event.detail1 \
            and role == pyatspi.ROLE_NOTIFICATION:
        heard.append(("notification", name))
    elif event.type.startswith("object:property-change:accessible-value") \
            and role == pyatspi.ROLE_SLIDER:
        heard.append(("slider", "%.0f" % event.source.queryValue().currentValue))


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


def run(steps):
    """Runs each step in turn from the event loop, so that events come in between."""
    def next_step():
        if not steps:
            pyatspi.Registry.stop()
            return False
        delay, step = steps.pop(0)
        step()
        GLib.timeout_add(delay, next_step)
        return False
    GLib.timeout_add(300, next_step)
    pyatspi.Registry.start()


def main(simulator_pid, device):
    frame = find_program()
    check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a frame")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ICS307-2$"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    for kind in ["object:state-changed:showing", "object:property-change:accessible-value"]:
        pyatspi.Registry.registerEventListener(on_event, kind)

    def open_by_device():
        xdotool("mousemove", "--window", window, "432", "252", "click", "1")
        xdotool("key", "--window", window, "ctrl+a")
        xdotool("type", "--window", window, device)
        xdotool("key", "--window", window, "Return")

    def type_frequency():
        xdotool("mousemove", "--window", window, "180", "17", "click", "1")
        xdotool("key", "--window", window, "ctrl+a")
        xdotool("type", "--window", window, "15020")
        xdotool("key", "--window", window, "Return")

    def step_slider():
        xdotool("mousemove", "--window", window, "436", "52", "click", "1")  # its right arrow

    def unplug():
        os.kill(simulator_pid, signal.SIGTERM)

    run([(1000, open_by_device), (1000, type_frequency), (1000, step_slider), (1500, unplug), (1500, lambda: None)])

    output = control(frame, pyatspi.ROLE_LABEL, starts="Output ")
    port = control(frame, pyatspi.ROLE_LABEL, starts="Port ")
    slider = control(frame, pyatspi.ROLE_SLIDER)
    typed = control(frame, pyatspi.ROLE_TEXT, name="Frequency to set, kHz")
    check(output.name == "Output 15040.000 kHz, +0 ppm", f"the output line reads {output.name!r}")
    lost_line = f"Port {device} lost: nothing is sent until a port option opens a port"
    check(port.name == lost_line, f"the port line reads {port.name!r}")
    check(slider.queryValue().currentValue == 15040, "the slider's value is the frequency in kHz")
    text = typed.queryText()
    check(text.getText(0, -1) == "15020", "the typed box holds 15020")
    runs = [list(text.getAttributeRun(offset, False)[1:]) for offset in range(text.characterCount)]
    check(all(run == [0, 5] for run in runs), f"the typed box is one run of five: {runs}")

    for kind, said in heard:
        print(f"{kind}: {said}")
    notifications = [said for kind, said in heard if kind == "notification"]
    check(notifications[:1] == [f"Port {device}"], "the port opened was announced")
    check("Output 15020.408 kHz, +27 ppm" in notifications, "setting 15020 kHz was announced")
    check("15040" in [said for kind, said in heard if kind == "slider"],
          "the slider's step was announced in kHz")
    check(notifications.count(lost_line) == 1, "the lost board was announced once")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), sys.argv[2]))
