#!/usr/bin/env python3
"""README.md and docs/*.md as their readers use them.

  check_docs.py commands --source SRC --program CLI --work DIR
      Runs every command line of a code block that calls `./dev cli`, as written, with the built
      program in the place of `./dev cli` (which would build it first), in DIR holding a copy of
      the checkout's examples/. Each must exit 0; every PDF they write must pass `qpdf --check`.
      README.md must show the version, the help and a PDF export among them.
  check_docs.py paths --source SRC
      Every repository path the pages name exists: link targets (from the page's folder), and in
      code spans and code blocks every word whose first folder is one the repository tracks.
      Placeholders ("<name>", "*", "…" or a folder in capitals such as NAME) match any name.

A command meant only as a synopsis is written with `sellevon-cli`, which this test leaves alone.
"""

import argparse
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys

DEV_CLI = "./dev cli"
# Long enough for the example's export on a loaded machine, short enough to end a hung command.
COMMAND_TIMEOUT_SECONDS = 300
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK_TARGET = re.compile(r"\]\(([^)\s]+)\)")
PLACEHOLDER_SEGMENT = re.compile(r"^(<[^>]*>|[A-Z][A-Z_]+|\*|…)$")
# Characters around a word that are punctuation of the text, not part of a path.
WORD_EDGES = "\"'`,;:()[]{}"


def pages(source):
    """README.md first, then the pages of docs/ in name order."""
    found = [os.path.join(source, "README.md")]
    found += sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    return [page for page in found if os.path.isfile(page)]


def split_page(text):
    """The page's lines as (line, in_code) pairs: fenced blocks and lines indented by four spaces or
    more (Markdown's indented code, in a list item or not) are code."""
    result = []
    fenced = False
    for line in text.splitlines():
        if FENCE.match(line):
            fenced = not fenced
            continue
        indented = len(line) - len(line.lstrip(" ")) >= 4 and line.strip() != ""
        result.append((line, fenced or indented))
    return result


def blocks_of(text):
    """The page as (text, in_code) pairs: each code line alone, and the prose between blank lines
    and code joined into one text, so that a code span or link broken over lines stays whole."""
    blocks = []
    prose = []
    for line, in_code in split_page(text) + [("", False)]:
        if in_code or not line.strip():
            if prose:
                blocks.append((" ".join(prose), False))
                prose = []
            if in_code:
                blocks.append((line, True))
        else:
            prose.append(line.strip())
    return blocks


def commands_of(page_text):
    """The command lines of the page's code blocks that call the program through ./dev, lines
    continued with a backslash joined."""
    commands = []
    pending = ""
    for line, in_code in split_page(page_text):
        if not in_code:
            pending = ""
            continue
        text = pending + line.strip()
        if text.endswith("\\"):
            pending = text[:-1] + " "
            continue
        pending = ""
        if DEV_CLI in text:
            commands.append(text)
    return commands


def run_commands(args):
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copytree(os.path.join(args.source, "examples"), os.path.join(work, "examples"))
    environment = dict(os.environ)
    environment["SELLEVON_CLI_SETTINGS_DIR"] = os.path.join(work, "settings")
    environment.setdefault("QT_QPA_PLATFORM", "offscreen")
    program = shlex.quote(os.path.abspath(args.program))

    failures = []
    readme_commands = []
    for page in pages(args.source):
        with open(page, encoding="utf-8") as f:
            commands = commands_of(f.read())
        name = os.path.relpath(page, args.source)
        if name == "README.md":
            readme_commands = commands
        for command in commands:
            run = subprocess.run(["bash", "-c", command.replace(DEV_CLI, program)], cwd=work,
                                 env=environment, stdin=subprocess.DEVNULL, capture_output=True,
                                 text=True, timeout=COMMAND_TIMEOUT_SECONDS)
            print(f"{name}: {command} -> exit {run.returncode}")
            if run.returncode != 0:
                failures.append(f"{name}: `{command}` exited {run.returncode}\n{run.stdout}{run.stderr}")

    for wanted, label in (("--version", "the version"), (" help", "the help"), ("--pdf", "a PDF export")):
        if not any(wanted in command for command in readme_commands):
            failures.append(f"README.md shows no `{DEV_CLI}` command for {label}")

    written = sorted(glob.glob(os.path.join(work, "**", "*.pdf"), recursive=True))
    if not written and readme_commands:
        failures.append("the commands wrote no PDF")
    for pdf in written:
        check = subprocess.run(["qpdf", "--check", pdf], capture_output=True, text=True)
        if check.returncode != 0:
            failures.append(f"qpdf --check {os.path.relpath(pdf, work)} failed:\n{check.stdout}{check.stderr}")
    return failures


def tracked_top_names(source):
    """The first folders and files of the paths the repository tracks, and what the checkout holds
    besides its build folders (a page may name a folder not committed yet)."""
    names = {name for name in os.listdir(source) if not name.startswith("build")}
    try:
        listed = subprocess.run(["git", "-C", source, "ls-files"], capture_output=True, text=True, check=True)
        names |= {path.split("/", 1)[0] for path in listed.stdout.splitlines() if path}
    except (OSError, subprocess.CalledProcessError):
        pass
    return names


def exists(base, path):
    """Whether `path` under `base` exists (a folder where it ends with "/"), placeholders matching
    any name."""
    segments = path.rstrip("/").split("/")
    if any(PLACEHOLDER_SEGMENT.match(segment) for segment in segments):
        pattern = "/".join("*" if PLACEHOLDER_SEGMENT.match(s) else glob.escape(s) for s in segments)
        matches = glob.glob(os.path.join(base, pattern))
        return any(os.path.isdir(m) or not path.endswith("/") for m in matches)
    full = os.path.join(base, path)
    return os.path.isdir(full) if path.endswith("/") else os.path.exists(full)


def named_paths(line, in_code):
    """The words of a block that may be repository paths: the whole line when it is code, else the
    code spans of the prose."""
    texts = [line] if in_code else [span.group(2) for span in CODE_SPAN.finditer(line)]
    for text in texts:
        for word in text.split():
            word = word.strip(WORD_EDGES)
            if "=" in word:
                word = word.split("=", 1)[1].strip(WORD_EDGES)
            if word.startswith("./"):
                word = word[2:]
            word = word.rstrip(".")
            if "/" in word:
                yield word


def check_paths(args):
    source = os.path.abspath(args.source)
    top = tracked_top_names(source)
    failures = []
    for page in pages(source):
        name = os.path.relpath(page, source)
        with open(page, encoding="utf-8") as f:
            blocks = blocks_of(f.read())
        for line, in_code in blocks:
            for target in LINK_TARGET.findall(line):
                target = target.split("#", 1)[0]
                if target and not re.match(r"^[a-z]+:", target) and not exists(os.path.dirname(page), target):
                    failures.append(f"{name}: the link to {target} leads nowhere")
            for path in named_paths(line, in_code):
                if path.split("/", 1)[0] in top and not exists(source, path):
                    failures.append(f"{name}: {path} does not exist")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["commands", "paths"])
    parser.add_argument("--source", required=True)
    parser.add_argument("--program")
    parser.add_argument("--work")
    args = parser.parse_args()
    failures = run_commands(args) if args.mode == "commands" else check_paths(args)
    for failure in failures:
        print("FAILED: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
