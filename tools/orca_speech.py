#!/usr/bin/python3
"""When a keyboard user hears what the window says, with Orca and espeak-ng.

  orca_speech.py listen <file>
      Writes each notification the window shows on the accessibility bus,
      and each urgent text that cuts in as the focused control's active
      part, with the time it came, one line each, until ended.
  orca_speech.py drive <window id> <simulator pid> <simulator device> <speech-dispatcher log>
                      <notifications file>
      Works the window with the keyboard as the rows below say, waiting each
      time until speech-dispatcher has been quiet for a while, then prints for
      each row when the window handed its words to Orca, when speech began,
      and whether it was heard whole, from speech-dispatcher's log.

Run by tools/orca-transcript.sh, which starts the display, the buses, a
silent sound server that plays in real time, speech-dispatcher and Orca.
"""
import datetime
import os
import re
import signal
import subprocess
import sys
import time

QUIET = 1.2  # seconds of silence taken as "the user has heard everything"


def now():
    return time.time()


def listen(path):
    import pyatspi

    out = open(path, "a", buffering=1)

    def on_event(event):
        try:
            if event.type.startswith("object:active-descendant-changed"):
                out.write(f"{now():.3f} {event.any_data.name}\n")  # an urgent text cuts in
            elif event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                out.write(f"{now():.3f} {event.source.name}\n")
        except Exception:  # the notice went away
            pass

    for kind in ["object:state-changed:showing", "object:active-descendant-changed"]:
        pyatspi.Registry.registerEventListener(on_event, kind)
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    pyatspi.Registry.start()


# speech-dispatcher's log: "[Mon Jan  4 10:43:13 2027 : 98611] speechd: ..."
LINE = re.compile(r"^\[(\w+ \w+ +\d+ [\d:]+ \d+) : (\d+)\] speechd: +(.*)$")


def log_time(stamp, micros):
    moment = datetime.datetime.strptime(stamp, "%a %b %d %H:%M:%S %Y")
    return moment.timestamp() + int(micros) / 1e6


def plain(ssml):
    return re.sub(r"\s+", " ", re.sub(r"<[^>]*>", "", ssml)).strip()


class Utterance:
    def __init__(self, text, queued):
        self.text = text
        self.queued = queued
        self.began = None
        self.ended = None  # heard whole
        self.cut = None  # stopped while speaking
        self.dropped = None  # cancelled before it began


def read_speech(path):
    """What speech-dispatcher was given, and when each began and ended."""
    utterances = []
    waiting = []  # queued, not yet begun
    speaking = None
    with open(path, errors="replace") as log:
        for line in log:
            match = LINE.match(line)
            if not match:
                continue
            at = log_time(match.group(1), match.group(2))
            what = match.group(3)
            queued = re.match(r"Queueing message \|(.*)\| with priority", what)
            if queued:
                utterance = Utterance(plain(queued.group(1)), at)
                utterances.append(utterance)
                waiting.append(utterance)
            elif "from output module while speaking: |701 BEGIN" in what and waiting:
                speaking = waiting.pop(0)
                speaking.began = at
            elif "playback thread got END from queue" in what and speaking:
                speaking.ended = at
                speaking = None
            elif what.startswith("Module stop!") or "speak_queue Stopping audio" in what:
                if speaking:
                    speaking.cut = at
                    speaking = None
            elif "DATA:|CANCEL" in what or "DATA:|STOP" in what:
                for utterance in waiting:
                    utterance.dropped = at
                waiting = []
    return utterances


def read_notifications(path):
    notes = []
    with open(path) as lines:
        for line in lines:
            at, _, text = line.rstrip("\n").partition(" ")
            notes.append((float(at), text))
    return notes


def speech_quiet(log_path, since):
    """Waits until speech-dispatcher has said everything given to it and been
    quiet for QUIET seconds; returns when."""
    deadline = now() + 60
    while now() < deadline:
        utterances = read_speech(log_path)
        busy = [u for u in utterances if u.began is None and u.dropped is None
                or u.began is not None and u.ended is None and u.cut is None]
        last = max([since] + [t for u in utterances
                              for t in (u.queued, u.ended, u.cut, u.dropped) if t])
        if not busy and now() - last >= QUIET:
            return now()
        time.sleep(0.1)
    raise SystemExit("speech did not settle within a minute")


def await_note(path, words, since, seconds=15):
    """Waits until the window has announced the words, or gives up."""
    deadline = now() + seconds
    while now() < deadline:
        if any(at >= since and words in text for at, text in read_notifications(path)):
            return True
        time.sleep(0.1)
    return False


def key(window, *keys):
    subprocess.run(["xdotool", "key", "--window", window, "--delay", "60", *keys], check=True)


def type_text(window, text):
    subprocess.run(["xdotool", "type", "--window", window, "--delay", "60", text], check=True)


def fill_line(device):
    """Writes into the board's line until it takes no more: a pseudo-terminal
    that refuses a large write still takes smaller ones, to its last byte,
    and the kernel moves what it holds on toward the reader a little later,
    making room again; so until a while passes in which it takes nothing."""
    line = os.open(device, os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
    try:
        taken = 1
        while taken:
            taken = 0
            for size in (4096, 1):
                try:
                    while True:
                        taken += os.write(line, bytes(size))
                except BlockingIOError:
                    pass
            time.sleep(0.3)
    finally:
        os.close(line)


def drive(window, simulator_pid, device, log_path, notes_path):
    rows = []  # (what the user did, when, words looked for)
    ends = {}  # row number: when the speech it brought had settled
    firsts = {}  # row number of a run of steps: its first step

    def settle():
        speech_quiet(log_path, now())
        for row in range(len(rows)):
            ends.setdefault(row, now())

    def press(what, words, *keys):
        at = now()
        key(window, *keys)
        rows.append((what, at, words))
        return at

    settle()  # the window, the slider and the port opened at start
    # Before any change the result boxes show "Text1" to "Text3"; what is
    # said of the first is looked for in the speech itself.
    press("Tab to Text1 before any change", "speech:none yet", "Tab")
    settle()
    key(window, "shift+Tab")
    settle()
    press("Home", "VCO below range", "Home")
    settle()
    press("End, then waiting", "VCO above range", "End")
    settle()
    first = now()
    for step in range(4):
        last = now()
        key(window, "Left")
        time.sleep(2)  # the user's pace, not a wait for the window
    firsts[len(rows)] = first
    rows.append(("slider steps 2 s apart: the last", last, "ppm"))
    settle()
    first = now()
    for step in range(10):
        last = now()
        key(window, "Left")
        time.sleep(0.15)
    firsts[len(rows)] = first
    rows.append(("slider run of 10 steps: the last", last, "ppm"))
    settle()
    key(window, "Tab", "Tab", "Tab", "Tab", "Tab", "Tab")  # to "EEPROM"
    settle()
    press("EEPROM, next key 0.5 s later", "store", "space")
    time.sleep(0.5)
    key(window, "shift")
    settle()
    press("EEPROM, next key 2 s later", "store", "space")
    time.sleep(2)
    key(window, "shift")
    settle()
    key(window, "shift+Tab", "shift+Tab")  # to the typed-frequency box
    key(window, "ctrl+a")
    type_text(window, "15 MHz")
    settle()
    press('Return on "15 MHz"', "kHz", "Return")
    settle()
    key(window, "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")  # to the slider
    settle()
    # Orca follows the slider again (the focus moved since the last cut-in)
    # and says each value itself.
    first = now()
    for step in range(10):
        last = now()
        key(window, "Right")
        time.sleep(0.15)
    firsts[len(rows)] = first
    rows.append(("run of 10, Orca on the slider: the last", last, "ppm"))
    settle()
    # The board stops reading and its line fills: the next step cannot go
    # out, and the window says so ("line stalled, not sent yet" where the
    # time-out cut a frame short; on a line that takes nothing at all no
    # frame is begun, "not sent yet").
    os.kill(simulator_pid, signal.SIGSTOP)
    fill_line(device)
    at = press("step on a full line", "not sent yet", "Right")
    await_note(notes_path, "not sent yet", at)
    settle()
    os.kill(simulator_pid, signal.SIGCONT)
    settle()
    press("step, board unplugged 0.2 s later", "ppm", "Right")
    time.sleep(0.2)
    unplugged = now()
    os.kill(simulator_pid, signal.SIGTERM)
    rows.append(("  its port lost, from the unplugging", unplugged, "port lost"))
    settle()
    press("step on the lost port", "not sent", "Right")
    settle()

    utterances = read_speech(log_path)
    notes = read_notifications(notes_path)
    print(f"{'action':48} {'handed to Orca':>14} {'speech began':>12}  heard")
    for row, (what, at, words) in enumerate(rows):
        end = ends.get(row, float("inf"))
        if words.startswith("speech:"):
            words = words[len("speech:"):]
            spoken = next((u for u in utterances if u.queued >= at and words in u.text), None)
            heard = f"\"{spoken.text}\"" if spoken else f"nothing with \"{words}\""
            began = f"{spoken.began - at:11.2f}s" if spoken and spoken.began else "-"
            print(f"{what:48} {'-':>14} {began:>12}  {heard}")
            continue
        matching = [(t, text) for t, text in notes if at <= t < end and words in text]
        # The last of a run: what the last key brought, however late a busy
        # machine hands the one before it.
        note = (matching[-1] if "the last" in what else matching[0]) if matching else None
        if note is None:
            print(f"{what:48} {'-':>14} {'-':>12}  nothing with \"{words}\"")
            continue
        handed, text = note
        if row in firsts:  # how many outputs the whole run had said
            said = sum(1 for t, said in notes if firsts[row] <= t < end and words in said)
            what = f"{what} ({said} said)"
        spoken = next((u for u in utterances if u.queued >= handed - 0.05
                       and text[:20] in u.text), None)
        if spoken is None:
            print(f"{what:48} {handed - at:13.2f}s {'-':>12}  not given to speech: {text}")
            continue
        if spoken.began is None:
            heard = "never"
            began = "-"
        else:
            began = f"{spoken.began - at:11.2f}s"
            if spoken.ended:
                heard = f"whole ({spoken.ended - spoken.began:.2f} s)"
            elif spoken.cut:
                heard = f"cut after {spoken.cut - spoken.began:.2f} s"
            else:
                heard = "?"
        print(f"{what:48} {handed - at:13.2f}s {began:>12}  {heard}: \"{spoken.text}\"")
    print()
    print("Everything given to speech, from the first key on:")
    first = rows[0][1]
    for u in utterances:
        if u.queued < first - 1:
            continue
        state = ("whole" if u.ended else "cut" if u.cut else "dropped" if u.dropped
                 else "?")
        began = f"{u.began - first:7.2f}" if u.began else "      -"
        print(f"  {u.queued - first:7.2f} {began}  {state:7} {u.text}")


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    else:
        drive(sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5], sys.argv[6])
