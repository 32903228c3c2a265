#!/usr/bin/env python3
"""help_recipes_test.py CLI PAGE: runs every example of a help page that
gives a plaitwork-cli command, and compares what it writes with what the
page says it writes.

The page's files are each a "<tt>NAME</tt>:" followed by a <pre> block;
an example is a <pre> block beginning with "plaitwork-cli", the <pre> block
after it (the output file named by its -o), and a "Report: N total lines
written" after that.  In an output, "\\t" stands for a tab and an
"(empty line)" for an empty line, as the page says.  Each command runs
under bash, in a folder of its own that holds the page's files, with CLI
for plaitwork-cli."""
import html
import os
import re
import shlex
import subprocess
import sys
import tempfile

cli = os.path.abspath(sys.argv[1])
page_path = sys.argv[2]
page = open(page_path, encoding="utf-8").read()
failures = 0


def fail(text):
    global failures
    print("FAIL: " + text)
    failures += 1


def shown_text(block):
    """The bytes a <pre> block of the page stands for."""
    block = re.sub(r"<font[^>]*><i>\(empty line\)</i></font>", "", block)
    block = re.sub(r"<[^>]*>", "", block)
    return html.unescape(block).replace("\\t", "\t")


files = {
    name: shown_text(body)
    for name, body in re.findall(r"<tt>([\w.-]+)</tt>:\s*(?:</p>\s*)?<pre>(.*?)</pre>", page, re.S)
}
# A command, the output after it with no other <pre> between, and the report.
not_pre = r"(?:(?!<pre>).)*?"
examples = re.findall(
    r"<pre>(plaitwork-cli .*?)</pre>" + not_pre + r"<pre>(.*?)</pre>" + not_pre
    + r"Report: (\d+) total lines? written",
    page,
    re.S,
)
if len(files) < 3:
    fail(f"{page_path}: only {len(files)} input files found: {sorted(files)}")
if len(examples) < 10:
    fail(f"{page_path}: only {len(examples)} examples found")

for command, output, count in examples:
    command = html.unescape(command).strip()
    with tempfile.TemporaryDirectory() as work:
        for name, text in files.items():
            with open(os.path.join(work, name), "w", encoding="utf-8", newline="") as f:
                f.write(text)
        words = shlex.split(command.replace("\\\n", " "))
        if "-o" not in words or words.index("-o") + 1 >= len(words):
            fail(f"no -o in: {command}")
            continue
        output_name = os.path.join(work, words[words.index("-o") + 1])
        run = subprocess.run(
            ["bash", "-c", command.replace("plaitwork-cli", shlex.quote(cli), 1)],
            cwd=work,
            capture_output=True,
        )
        report = run.stderr.decode("utf-8", "replace")
        if run.returncode != 0:
            fail(f"exit status {run.returncode} ({report.strip()}) of: {command}")
            continue
        written = open(output_name, "rb").read()
        expected = shown_text(output).encode("utf-8")
        if written != expected:
            fail(f"{command}\n  wrote    {written!r}\n  the page {expected!r}")
        if f"  {count} total lines written." not in report:
            fail(f"{command}\n  reported {report.strip()!r}\n  the page {count} total lines written")

if failures:
    sys.exit(1)
print(f"{len(examples)} examples of {os.path.basename(page_path)} write what the page says")
