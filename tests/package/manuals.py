#!/usr/bin/env python3
"""The manual page and the Windows README.txt against the program and the README, so that they
cannot fall behind: every option that `quibbo --help` lists, every key of the README's controls
table, every file of its files table (and the settings file), and every exit code of its table
must be in both.

Usage: manuals.py QUIBBO README.md quibbo.6 README.txt.in
"""
import re
import subprocess
import sys


def section(text, heading):
    """The README's section under heading, up to the next heading of its level or above."""
    start = text.index(heading + "\n")
    level = heading.split(" ")[0]
    rest = text[start + len(heading) + 1:]
    end = re.search(r"^#{1,%d} " % len(level), rest, re.M)
    return rest[: end.start()] if end else rest


def first_cells(text, header):
    """The first column of the table whose header row starts with header."""
    rows = text[text.index(header):].split("\n")[2:]
    cells = []
    for row in rows:
        if not row.startswith("|"):
            break
        cells.append(row.split("|")[1].strip())
    return cells


def keys_of(cell):
    """The keys a controls cell names: "Ctrl+Pause (Ctrl+Break)" names two, "keypad 4, 6, 8, 2"
    the keypad; a cell that describes an act ("closing the window") names none."""
    names = []
    for part in re.split(r",\s*|\s*\(|\)", cell):
        part = part.strip()
        if not part or part.isdigit():
            continue
        if " " in part:
            if part.startswith("keypad"):
                names.append("keypad")
            continue
        names.append(part)
    return names


def man_text(page):
    """The manual page's words without the roff escapes and quotes around them."""
    text = page.replace("\\-", "-").replace("\\(aq", "'")
    return re.sub(r'^\.\w+ ?', "", text, flags=re.M).replace('"', "")


def mentions(text, word):
    # A name counts as a whole word ("F1" is not in "F11"); a letter alone must match its case.
    flags = 0 if len(word) == 1 else re.I
    return re.search(r"(?<![\w+-])" + re.escape(word) + r"(?![\w+])", text, flags) is not None


def main():
    program, readme_path, man_path, windows_path = sys.argv[1:5]
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                               check=True).stdout
    options = re.findall(r"^\s+(?:(-\w), )?(--[\w-]+)", help_text, re.M)
    options = [name for pair in options for name in pair if name]
    readme = open(readme_path, encoding="utf-8").read()
    playing = section(readme, "## Playing")
    keys = [key for cell in first_cells(playing, "| key |") for key in keys_of(cell)]
    files = [cell.strip("`") for cell in first_cells(section(readme, "## Files"), "| file |")]
    files.append("quibbo.conf")
    codes = []
    for cell in first_cells(section(readme, "## When something goes wrong"), "| exit code |"):
        codes += re.findall(r"\b\d+\b", cell.split("(")[0])
    codes = sorted(set(codes), key=int)
    assert len(options) >= 10 and len(keys) >= 10 and len(files) >= 6 and len(codes) >= 10, (
        options, keys, files, codes)

    manuals = {
        "packaging/quibbo.6": man_text(open(man_path, encoding="utf-8").read()),
        "platform/windows/README.txt.in": open(windows_path, encoding="utf-8").read(),
    }
    missing = []
    for name, text in manuals.items():
        for what, words in (("option", options), ("key", keys), ("file", files)):
            missing += [f"{name}: the {what} {word}" for word in words if not mentions(text, word)]
        # The exit codes stand in the manual's own list of them.
        heading = "\nEXIT STATUS\n" if name.endswith("quibbo.6") else "\nExit codes\n"
        listed = text[text.find(heading):] if heading in text else ""
        listed = listed[: listed.find("\nENVIRONMENT\n")] if "\nENVIRONMENT\n" in listed else listed
        missing += [f"{name}: the exit code {code}" for code in codes
                    if not re.search(r"(?<![\d.])" + code + r"(?!\d)", listed)]
    if missing:
        print("What the program and the README have and the manuals lack:")
        print("\n".join("  " + line for line in missing))
        return 1
    print(f"both manuals name the {len(options)} options, {len(keys)} keys, {len(files)} files "
          f"and {len(codes)} exit codes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
