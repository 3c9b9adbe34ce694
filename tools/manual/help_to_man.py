#!/usr/bin/env python3
"""Makes the game's manual page from its own --help, so that the two never differ.

  help_to_man.py --program build/game/app/desktop/tilepath --name "tile-connect puzzle game" \
                 --version 0.1 --date 2026-12-23 --section 6 --out tilepath.6

The help is a description, a "Usage:" line, then sections: a heading at the left margin ending in ":"
("Options:", "Exit status:") and indented "  term  meaning" lines; a meaning too long for the term's line
continues on the next, indented further. Each heading becomes a section of the page in capitals.
"""
import argparse
import re
import subprocess
import sys

TERM_AND_MEANING = re.compile(r"^ {1,10}(\S.*?)(?: {2,}(\S.*))?$")


def roff(text):
    """Text safe in a roff line: backslashes escaped, a leading dot or quote kept literal, every dash of an
    option (a word that starts with one: --data-dir) a minus sign that copies as typed, other hyphens (d-pad)
    as they are."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(?<![\w-])-[\w-]*", lambda m: m.group(0).replace("-", "\\-"), text)
    return "\\&" + text if text[:1] in (".", "'") else text


def parse(help_text):
    """The description, the usage line and the sections [(heading, [(term, meaning)])] of a --help text."""
    lines = help_text.splitlines()
    description, usage, sections = [], None, []
    for line in lines:
        if not line.strip():
            continue
        if usage is None:
            if line.startswith("Usage:"):
                usage = line[len("Usage:"):].strip()
            else:
                description.append(line.strip())
        elif not line.startswith(" ") and line.endswith(":"):
            sections.append((line[:-1], []))
        elif not sections:
            raise ValueError(f"a line before the first section: {line!r}")
        elif line.startswith(" " * 20) and sections[-1][1]:
            term, meaning = sections[-1][1][-1]
            sections[-1][1][-1] = (term, (meaning + " " + line.strip()).strip())
        else:
            match = TERM_AND_MEANING.match(line)
            if not match:
                raise ValueError(f"not a '  term  meaning' line: {line!r}")
            sections[-1][1].append((match.group(1), match.group(2) or ""))
    if not description or not usage or not any(h == "Options" for h, _ in sections):
        raise ValueError("the help has no description, no 'Usage:' line or no 'Options:' section")
    return " ".join(description), usage, sections


def option_tag(term):
    """'--level INT:INT in [1 - 99999]' as the option in bold and its value in italics."""
    names, _, value = term.partition(" ")
    tag = "\\fB" + roff(names) + "\\fR"
    return tag + (" \\fI" + roff(value) + "\\fR" if value else "")


def manual_page(help_text, name, version, date, section):
    description, usage, sections = parse(help_text)
    program, _, arguments = usage.partition(" ")
    # .nh: no hyphenation, so that options and paths break only at spaces.
    out = [f'.TH {program.upper()} {section} "{date}" "{program} {version}" "Games"', ".nh",
           ".SH NAME", f"{roff(program)} \\- {roff(name)}",
           ".SH SYNOPSIS", f".B {roff(program)}"]
    if arguments:
        out.append(re.sub(r"\[(\w+)\]", r"[\\fI\1\\fR]", roff(arguments)))
    out += [".SH DESCRIPTION", roff(description)]
    for heading, terms in sections:
        out.append(f".SH {roff(heading.upper())}")
        for term, meaning in terms:
            out += [".TP", option_tag(term) if heading == "Options" else f"\\fB{roff(term)}\\fR"]
            if meaning:
                out.append(roff(meaning))
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the program to run with --help")
    parser.add_argument("--name", required=True, help="the page's one-line summary")
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True, help="the release's date, for a page that rebuilds the same")
    parser.add_argument("--section", default="6")
    parser.add_argument("--out", required=True)
    options = parser.parse_args()
    result = subprocess.run([options.program, "--help"], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        print(f"help_to_man: {options.program} --help exited with {result.returncode}: {result.stderr}",
              file=sys.stderr)
        return 1
    try:
        page = manual_page(result.stdout, options.name, options.version, options.date, options.section)
    except ValueError as error:
        print(f"help_to_man: {options.program} --help: {error}", file=sys.stderr)
        return 1
    with open(options.out, "w", encoding="utf-8") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
