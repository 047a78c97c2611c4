#!/usr/bin/python3
"""The real window through AT-SPI, as a screen reader hears it.

  accessibility_events.py <program> <its log> <simulator pid> <simulator device>

Starts the program, once it listens, on one display and accessibility bus
with COM1 on the board simulator. Opens the board by its device in the COMx
box, sets 15020 kHz as a user would (types into the frequency box, presses
Enter), sets it again, clicks "EEPROM", steps the slider, then ends the board simulator as if the board were
unplugged; each step waits until the one before has been announced. Checks
the tree (the frame and its title, the value lines named by what they show,
the slider in kHz, a box read to its last character) and the events a screen
reader speaks from (the port opened at start, each new output, the word sent
again, the store frame sent, the port lost once, cutting in from the focused
control). Prints what was announced, one line each, as a transcript.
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


awaited = []  # the notification the running step waits for, while it waits


def on_event(event):
    try:
        role = event.source.getRole()
        name = event.source.name
    except Exception:  # the source went away
        return
    said = None
    if event.type.startswith("object:state-changed:showing") and event.detail1 \
            and role == pyatspi.ROLE_NOTIFICATION:
        said = name
        heard.append(("notification", name))
    elif event.type.startswith("object:active-descendant-changed"):
        # An urgent text cuts in: Orca cuts its speech for it only when the
        # source has the focus and the text stands outside the source, here
        # in the window itself.
        said = event.any_data.name
        focused = event.source.getState().contains(pyatspi.STATE_FOCUSED)
        outside = event.any_data.parent.getRole() == pyatspi.ROLE_FRAME
        heard.append(("cut in" if focused and outside else "cut in wrongly", said))
    if said is not None and awaited and awaited[0] in said:
        awaited.clear()
        GLib.idle_add(next_step)
    elif event.type.startswith("object:property-change:accessible-value") \
            and role == pyatspi.ROLE_SLIDER:
        heard.append(("slider", "%.0f" % event.source.queryValue().currentValue))


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


steps = []  # (what the user does, the notification it leads to)


def next_step():
    """Runs the next step once the one before has been announced."""
    if not steps:
        pyatspi.Registry.stop()
        return False
    action, notification = steps.pop(0)
    awaited[:] = [notification]
    action()
    return False


def never_heard():
    if awaited:
        check(False, f"{awaited[0]!r} was never announced")
        pyatspi.Registry.stop()
    return True


def main(program, log, simulator_pid, device):
    for kind in ["object:state-changed:showing", "object:property-change:accessible-value",
                 "object:active-descendant-changed"]:
        pyatspi.Registry.registerEventListener(on_event, kind)
    with open(log, "w") as errors:
        running = subprocess.Popen([program], stderr=errors)
    try:
        return drive(running, simulator_pid, device)
    finally:
        running.terminate()
        running.wait()


def drive(running, simulator_pid, device):
    frame = find_program()
    check(frame.getRole() == pyatspi.ROLE_FRAME, "the window is a frame")
    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                             "^ICS307-2$"], capture_output=True, text=True,
                            check=True).stdout.split()[0]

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

    def store():
        xdotool("mousemove", "--window", window, "308", "112", "click", "1")  # "EEPROM"

    def step_slider():
        xdotool("mousemove", "--window", window, "436", "52", "click", "1")  # its right arrow

    def unplug():
        os.kill(simulator_pid, signal.SIGTERM)

    lost_line = f"Port {device} lost: nothing is sent until a port option opens a port"
    steps[:] = [
        (lambda: None, "Port COM1"),  # opened at start
        (open_by_device, f"Port {device}"),
        (type_frequency, "15020.408 kHz, +27 ppm"),
        (type_frequency, "apply sent"),
        (store, "store sent"),
        (step_slider, "+0 ppm"),  # the slider, focused, says its frequency itself
        (unplug, "port lost"),
    ]
    GLib.timeout_add(30000, never_heard)
    next_step()
    pyatspi.Registry.start()

    output = control(frame, pyatspi.ROLE_LABEL, starts="Output ")
    port = control(frame, pyatspi.ROLE_STATUS_BAR, starts="Port ")  # what Orca reads as such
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
    cut_ins = [said for kind, said in heard if kind == "cut in"]
    check(notifications[:2] == ["Port COM1", f"Port {device}"],
          "the port opened at start and the one opened by its device were announced")
    check("15040" in [said for kind, said in heard if kind == "slider"],
          "the slider's step was announced in kHz")
    check(sum("port lost" in said for said in notifications + cut_ins) == 1,
          "the lost board was announced once")
    check(any(said.startswith("port lost") for said in cut_ins),
          "the lost board cut in, from the focused control")
    check(not any(kind == "cut in wrongly" for kind, said in heard),
          f"every cut-in comes from the focused control: {heard}")
    check(not any("port lost" in said for said in notifications),
          "the lost board did not wait its turn as a notification")
    check(all(len(said) <= 60 for said in notifications + cut_ins),
          f"every announcement is a few words: {notifications + cut_ins}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]))
