#!/usr/bin/env python3
"""The Kate definition: valid XML (against KSyntaxHighlighting's schema when
the system has it), and highlighted by KSyntaxHighlighting itself through
kate-syntax-highlighter: statement words, labels, targets, groups, strings
and numbers each get their style, and a word run into a statement word by a
tab gets none. Exit 77 (skipped) without the tools."""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFINITION = os.path.join(ROOT, "editors", "beresta.xml")

QUEST = [
    ":start",
    "pln Привет, #имя$! & goto hall",
    "if a>1 and b then goto x else pln \"q & r\" & end",
    "btn hall, Go",
    "inv+ 3, яблоко",
    "pln\tHi",
]


class Spans(html.parser.HTMLParser):
    """The text of each line as (text, style) pieces; unstyled text has None."""

    def __init__(self):
        super().__init__()
        self.lines, self.style, self.inside = [[]], None, False

    def handle_starttag(self, tag, attrs):
        if tag == "pre":
            self.inside = True
        if tag == "span":
            self.style = dict(attrs).get("style")

    def handle_endtag(self, tag):
        if tag == "span":
            self.style = None
        if tag == "pre":
            self.inside = False

    def handle_data(self, data):
        if not self.inside:
            return
        parts = data.split("\n")
        for i, part in enumerate(parts):
            if i > 0:
                self.lines.append([])
            if part:
                self.lines[-1].append((part, self.style))


def main():
    if not shutil.which("xmllint"):
        print("xmllint is missing")
        return 77
    subprocess.run(["xmllint", "--noout", DEFINITION], check=True)
    schemas = [os.path.join(d, f) for d, _, fs in os.walk("/usr/share") for f in fs if f == "language.xsd"]
    if schemas:
        subprocess.run(["xmllint", "--noout", "--schema", schemas[0], DEFINITION], check=True)
    else:
        print("no language.xsd on this system: checked as XML only")
    if not shutil.which("kate-syntax-highlighter"):
        print("kate-syntax-highlighter is missing")
        return 77
    with tempfile.TemporaryDirectory() as home:
        syntax = os.path.join(home, "org.kde.syntax-highlighting", "syntax")
        os.makedirs(syntax)
        shutil.copy(DEFINITION, syntax)
        quest = os.path.join(home, "quest.qst")
        with open(quest, "w", encoding="utf-8") as f:
            f.write("\n".join(QUEST) + "\n")
        env = dict(os.environ, XDG_DATA_HOME=home, QT_QPA_PLATFORM="offscreen")
        out = subprocess.run(
            ["kate-syntax-highlighter", "-s", "Beresta", "-t", "Breeze Light", quest],
            env=env, check=True, capture_output=True, text=True).stdout
    parser = Spans()
    parser.feed(out)
    lines = [line for line in parser.lines if line][: len(QUEST)]

    def style(line, text):
        for piece, s in lines[line]:
            if piece.strip() == text:
                return s
        raise AssertionError(f"{text!r} is no piece of line {line}: {lines[line]}")

    keyword, label = style(1, "pln"), style(0, ":start")
    checks = [
        (keyword is not None, "pln has a style"),
        (style(2, "end") == keyword and style(2, "if") == keyword, "end and if are keywords"),
        (style(1, "hall") == label and style(3, "hall") == label, "targets are labels"),
        (style(2, "x") == label, "a target inside an if"),
        (style(1, "#") not in (None, keyword, label), "# has a style of its own"),
        (style(1, "имя") not in (None, keyword, label), "a name inside a group"),
        (style(2, '"q & r"') not in (None, keyword, label), "quoted text"),
        (style(4, "3") not in (None, keyword, label), "a count"),
        (style(2, "then") == keyword and style(2, "else") == keyword, "then and else"),
        (lines[5] == [("pln\tHi", None)], f"a word run in by a tab: {lines[5]}"),
    ]
    failed = [what for ok, what in checks if not ok]
    for what in failed:
        print("failed:", what)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
