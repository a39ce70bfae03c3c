"""Runs the README's loading examples as a user would, from a folder whose
build/libvyx.so is the library under test: each shell command written as
`sqlite3 ...` prints `X`, and each indented Python or Node program that a
line ending in "prints `X`:" introduces.
Usage: readme_commands.py LIBRARY README NODE_MODULES"""
import os
import re
import subprocess
import sys
import tempfile

SHELL_EXAMPLE = re.compile(r"`(sqlite3 [^`]+)` prints `([^`]*)`")
PROGRAM_LEAD = re.compile(r"^\s*- (Python|Node)\b.*prints `([^`]*)`:\s*$")


def programs(lines):
    """(language, expected output, program text) for each introduced block."""
    found = []
    for i, line in enumerate(lines):
        lead = PROGRAM_LEAD.match(line)
        if not lead:
            continue
        block = []
        j = i + 1
        while j < len(lines) and lines[j].strip() == "":
            j += 1
        indent = len(lines[j]) - len(lines[j].lstrip()) if j < len(lines) else 0
        while j < len(lines) and (lines[j].strip() == "" or lines[j].startswith(" " * indent)):
            block.append(lines[j][indent:])
            j += 1
        found.append((lead.group(1), lead.group(2), "\n".join(block).strip() + "\n"))
    return found


def main(library, readme, node_modules):
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    unwrapped = re.sub(r"\s*\n\s*", " ", text)
    cases = [("shell", expected, command) for command, expected in SHELL_EXAMPLE.findall(unwrapped)]
    cases += programs(text.splitlines())
    languages = {language for language, _, _ in cases}
    if languages != {"shell", "Python", "Node"}:
        print(f"readme: expected shell, Python and Node examples, found {sorted(languages)}")
        return 1
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        os.mkdir(os.path.join(folder, "build"))
        os.symlink(os.path.abspath(library), os.path.join(folder, "build", "libvyx.so"))
        environment = dict(os.environ, NODE_PATH=os.path.abspath(node_modules))
        for language, expected, program in cases:
            if language == "shell":
                command = ["sh", "-c", program]
            elif language == "Python":
                command = [sys.executable, "-c", program]
            else:
                command = ["node", "-e", program]
            run = subprocess.run(command, cwd=folder, env=environment, capture_output=True, text=True)
            actual = run.stdout.strip()
            if run.returncode != 0 or actual != expected:
                print(f"readme {language}: expected {expected!r}, got {actual!r} {run.stderr.strip()}\n{program}")
                failures += 1
    print(f"readme: {len(cases) - failures} of {len(cases)} loading examples print what the README says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
