#!/usr/bin/env python3
"""The README, the manual pages and the programs' --help say the same.

- Every preset the README names, or runs with cmake or ctest, is one of
  CMakePresets.json, of the kind the command needs; the README's list of
  presets names every configure preset, and those it calls workflows are.
- A program whose --help opens with "usage:" gives, line for line, the
  synopsis of its manual page; for every program, each long option of
  --help is in its manual page, and each of the synopsis is in --help.
- The manual pages the README's Install section names are those that
  cmake --install installs.

  tests/documents_agree.py <build dir> <source dir>
"""
import json
import os
import re
import shutil
import subprocess
import sys

BUILD, SOURCE = sys.argv[1], sys.argv[2]
PROGRAMS = {
    "vortak": "app/vortak",
    "vortak-cli": "cli/vortak-cli",
    "vortak-sim": "tools/simulator/vortak-sim",
    "vortak-scpi": "scpi/server/vortak-scpi",
}
# Options that Qt's parser adds to every --help of its own, which no manual
# page lists.
QT_OWN_OPTIONS = {"--help-all"}

faults = []


def read(path):
    with open(os.path.join(SOURCE, path), encoding="utf-8") as text:
        return text.read()


def section(text, heading):
    """The lines of a Markdown ## section."""
    found = re.search(r"^## " + re.escape(heading) + r"\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    return found.group(1) if found else ""


def check_presets(readme):
    presets = json.loads(read("CMakePresets.json"))
    kinds = {
        kind: {preset["name"] for preset in presets.get(kind + "Presets", [])}
        for kind in ("configure", "build", "test", "workflow")
    }
    commands = {
        r"cmake --workflow --preset (\w+)": "workflow",
        r"cmake --preset (\w+)": "configure",
        r"cmake --build --preset (\w+)": "build",
        r"ctest --preset (\w+)": "test",
    }
    for pattern, kind in commands.items():
        for name in re.findall(pattern, readme.replace("\n", " ")):
            if name not in kinds[kind]:
                faults.append(f"README runs the {kind} preset {name}, which CMakePresets.json lacks")
    listed = re.search(r"^Presets: (.*?)\.\s*$", readme, re.S | re.M)
    if not listed:
        faults.append("README has no list of the presets (a paragraph opening \"Presets: \")")
        return
    paragraph = " ".join(listed.group(1).split())
    named = re.findall(r"`(\w+)` \(", paragraph)
    if set(named) != kinds["configure"]:
        faults.append(f"README's presets {sorted(named)} are not those of CMakePresets.json "
                      f"{sorted(kinds['configure'])}")
    # "`a` (...), `b` (...), each also a workflow": those before the words.
    before, _, _ = paragraph.partition("also a workflow")
    for name in re.findall(r"`(\w+)` \(", before) if "also a workflow" in paragraph else []:
        if name not in kinds["workflow"]:
            faults.append(f"README calls the preset {name} a workflow, which CMakePresets.json lacks")


def roff_arguments(line):
    return [found.group(1) if found.group(1) is not None else found.group(2)
            for found in re.finditer(r'"([^"]*)"|(\S+)', line)]


def roff_text(text):
    """Plain text of roff lines, as the page shows them."""
    text = re.sub(r"\\f[RIBP]", "", text)
    return text.replace("\\-", "-").replace("\\&", "").replace("\\e", "\\")


def synopsis(page):
    """The man page's SYNOPSIS as lines of plain text (.br ends a line)."""
    body = re.search(r"^\.SH SYNOPSIS\n(.*?)^\.SH ", page, re.S | re.M).group(1)
    lines, words = [], []
    for line in body.splitlines():
        macro, _, rest = line.partition(" ") if line.startswith(".") else ("", "", line)
        if macro == ".br":
            lines.append(" ".join(words))
            words = []
        elif macro in (".B", ".I"):
            words.append(" ".join(roff_arguments(rest)))
        elif macro in (".BR", ".RB", ".IR", ".RI", ".BI", ".IB"):
            words.append("".join(roff_arguments(rest)))
        elif not macro:
            words.append(rest)
    lines.append(" ".join(words))
    return [" ".join(roff_text(line).split()) for line in lines if line.strip()]


def usage(name, help_text):
    """The lines of a --help that opens "usage:", the first and those below
    it that start with the program's name, without their indentation; None
    for another style."""
    if not help_text.startswith("usage: "):
        return None
    first, *rest = help_text[len("usage: "):].splitlines()
    lines = [first]
    for line in rest:
        if not line.strip().startswith(name + " ") and line.strip() != name:
            break
        lines.append(line)
    return [" ".join(line.split()) for line in lines]


def long_options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text))


def check_program(name, program):
    done = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0:
        faults.append(f"{name} --help exited {done.returncode}: {done.stderr.strip()}")
        return
    page = read(f"data/man/{name}.1")
    shown = synopsis(page)
    lines = usage(name, done.stdout)
    if lines is not None and lines != shown:
        faults.append(f"{name} --help gives the usage\n      " + "\n      ".join(lines) +
                      f"\n    but {name}(1) the synopsis\n      " + "\n      ".join(shown))
    page_text = roff_text(page)
    for option in sorted(long_options(done.stdout) - QT_OWN_OPTIONS):
        if option not in long_options(page_text):
            faults.append(f"{name} --help has {option}, which {name}(1) does not name")
    for option in sorted(long_options(" ".join(shown)) - long_options(done.stdout)):
        faults.append(f"{name}(1)'s synopsis has {option}, which {name} --help does not")


def check_installed_pages(readme):
    prefix = os.path.join(BUILD, "documents-agree-test")
    shutil.rmtree(prefix, ignore_errors=True)
    try:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                       capture_output=True, text=True)
        folder = os.path.join(prefix, "share", "man", "man1")
        installed = {page[:-len(".1.gz")] for page in os.listdir(folder) if page.endswith(".1.gz")}
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    named = set(re.findall(r"`([\w-]+)\(1\)`", section(readme, "Install")))
    if named != installed:
        faults.append(f"README's Install section names the manual pages {sorted(named)}, "
                      f"cmake --install installs {sorted(installed)}")


readme = read("README.md")
check_presets(readme)
for name, path in PROGRAMS.items():
    check_program(name, os.path.join(BUILD, path))
check_installed_pages(readme)
if faults:
    print("the README, the manual pages and --help disagree:\n  " + "\n  ".join(faults),
          file=sys.stderr)
    sys.exit(1)
print("the README's presets and pages, the manual pages' synopses and --help agree")
