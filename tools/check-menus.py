#!/usr/bin/python3
"""Which folder of each desktop's application menu a desktop entry lands in.

  check-menus.py <entry.desktop> <menu file>...

Reads each XDG menu file (GNOME's, LXDE's and XFCE's on Debian come with
gnome-menus, lxmenu-data and libgarcon-common), applies its include and
exclude rules to the entry's categories, and prints the folder for each.
Fails when any menu files the entry under no named folder, or only under the
folder for what nothing else takes ("Other"), and when the entry names more
than one main category: a menu then lists it once in each.
"""
import configparser
import os
import sys
import xml.etree.ElementTree as ElementTree


# The freedesktop menu's main categories; each one is a folder of its own.
MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game",
                   "Graphics", "Network", "Office", "Science", "Settings", "System", "Utility"}


def matches(rule, categories, filename):
    """One rule element (Category, Filename, And, Or, Not, All) against the entry."""
    children = list(rule)
    if rule.tag == "Category":
        return (rule.text or "").strip() in categories
    if rule.tag == "Filename":
        return (rule.text or "").strip() == filename
    if rule.tag == "All":
        return True
    if rule.tag == "And":
        return all(matches(child, categories, filename) for child in children)
    if rule.tag == "Not":
        return not any(matches(child, categories, filename) for child in children)
    return any(matches(child, categories, filename) for child in children)  # Or, Include


def takes(menu, categories, filename):
    """Whether the menu's own rules, in order, leave the entry in it."""
    taken = False
    for rules in menu:
        if rules.tag == "Include" and matches(rules, categories, filename):
            taken = True
        elif rules.tag == "Exclude" and matches(rules, categories, filename):
            taken = False
    return taken


def folders(menu, categories, filename, path=()):
    """(path, only unallocated) for each menu, nested ones too, that takes the entry."""
    here = path + ((menu.findtext("Name") or "").strip(),)
    found = []
    if takes(menu, categories, filename):
        found.append((here, menu.find("OnlyUnallocated") is not None))
    for submenu in menu.findall("Menu"):
        found += folders(submenu, categories, filename, here)
    return found


def placement(menu_file, categories, filename):
    """The named folders the menu puts the entry in, or the unallocated ones when none."""
    root = ElementTree.parse(menu_file).getroot()
    found = folders(root, categories, filename)
    named = [path for path, unallocated in found if not unallocated and len(path) > 1]
    if named:
        return named, True
    return [path for path, _ in found], False


def main(entry, menu_files):
    desktop = configparser.ConfigParser(interpolation=None)
    desktop.read(entry)
    categories = set(filter(None, desktop["Desktop Entry"]["Categories"].split(";")))
    filename = os.path.basename(entry)
    unnamed = False
    for menu_file in menu_files:
        paths, named = placement(menu_file, categories, filename)
        shown = ", ".join(" / ".join(path[1:]) for path in paths) or "nowhere"
        print(f"{os.path.basename(menu_file)}: {shown}")
        unnamed = unnamed or not named
    if unnamed:
        print(f"{filename} lands in no named folder of every menu", file=sys.stderr)
    main_categories = sorted(categories & MAIN_CATEGORIES)
    if len(main_categories) != 1:
        print(f"{filename} names {len(main_categories)} main categories "
              f"({', '.join(main_categories) or 'none'}), not one", file=sys.stderr)
    failed = unnamed or len(main_categories) != 1
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2:]))
