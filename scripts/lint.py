#!/usr/bin/env python3
"""The suite's lint: the layout of .clang-format and a few grep rules.

Every breach is printed as FILE:LINE: RULE: TEXT; the status is 1 when there
is any. The rules:

  format          the file differs from what clang-format makes of it
  hand-message    a "?-TAG-S-" message built by hand instead of through
                  con::Message (kept forms are data, marked as below)
  mutable-static  a mutable variable with static storage: at namespace
                  scope, function-local static or thread_local
  local-sz        a file's own Sz() helper for int-to-size casts
  design-words    words of the design documents in a comment (of a source,
                  a CMake file or a script)

A line is let through by a comment "lint: allow RULE" on it, and a block of
lines (a table of kept message forms, say) by "lint: allow RULE begin" and
"lint: allow RULE end" on lines of their own. Breaches that are kept on
purpose where a comment cannot go are listed in scripts/lint-allow.txt.

  scripts/lint.py [--no-format] [FILE...]   (default: every tracked source)
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLANG_FORMAT = os.environ.get("CLANG_FORMAT", "clang-format-14")

SOURCE = re.compile(r"\.(cpp|h)$")
# Files with "#" comments whose words are checked too (this script and its
# test name the words they look for).
HASH_COMMENTED = re.compile(r"(^|/)CMakeLists\.txt$|\.(cmake|sh)$|^\.ci/run$")
# Tests, benchmarks and fuzz targets quote messages and keep their own state.
SUPPORT = re.compile(r"(^|/)(tests|bench|fuzz)/")

MESSAGE = re.compile(r'"\?-[A-Za-z0-9]+-[A-Z]-|"\?-"\s*\+')
SZ = re.compile(r"\bSz\s*\(\s*(int|long|unsigned|auto|std::\w+)\s+\w*\s*\)\s*(\{|->|;)"
                r"|\bauto\s+Sz\s*=")
WORDS = re.compile(r"\bParts?\s+[0-9]|\bPart's\b|\bthe Parts?\b|\b[Ss]pecifications?\b"
                   r"|\b[Tt]he spec\b|\bspec's\b|\bpiece-[0-9]")
# A variable definition: declaration words, a name, maybe an initialiser.
VARIABLE = re.compile(r"^(?P<words>[A-Za-z_][\w:<>, *&]*[ *&]+)[A-Za-z_]\w*(\[[^]]*\])*\s*"
                      r"(=[^=].*|\{.*\})?;\s*(//.*)?$")
# A function-local (or class member) static or thread_local variable.
LOCAL_STATIC = re.compile(r"^\s+(static|thread_local)\b[^=;{(]*[\w\]]\s*(=|;|\{|\[)")
NOT_MUTABLE = re.compile(r"\b(const|constexpr|constinit|extern|using|namespace|return|typedef"
                         r"|template|struct|class|enum|union|friend|static_assert|delete|goto)\b")


def mutable_static(code, at_namespace_scope):
    """Whether CODE defines a variable with static storage that can change."""
    if LOCAL_STATIC.search(code):
        words = re.split(r"[=;{\[]", code, maxsplit=1)[0]
        return not NOT_MUTABLE.search(words)
    if not at_namespace_scope or code[:1].isspace() or code.startswith("#"):
        return False
    m = VARIABLE.match(code.rstrip())
    return bool(m) and not NOT_MUTABLE.search(m.group("words"))


ALLOW = re.compile(r"lint: allow ([\w-]+)( begin| end)?")


def tracked_sources():
    out = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                         cwd=ROOT, capture_output=True, text=True, check=True).stdout
    return sorted(f for f in out.splitlines()
                  if (SOURCE.search(f) or HASH_COMMENTED.search(f))
                  and os.path.isfile(os.path.join(ROOT, f)))


def allow_list():
    """(rule, path prefix, fragment) triples from scripts/lint-allow.txt."""
    entries = []
    with open(os.path.join(ROOT, "scripts", "lint-allow.txt")) as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            rule, path, *rest = line.split(None, 2)
            entries.append((rule, path, rest[0] if rest else ""))
    return entries


def comment_text(line, in_block):
    """The comment part of LINE and whether a /* */ comment is still open after it."""
    if in_block:
        end = line.find("*/")
        return (line if end < 0 else line[:end]), end < 0
    code = re.sub(r'"(\\.|[^"\\])*"', '""', line)
    i = code.find("//")
    j = code.find("/*")
    if j >= 0 and (i < 0 or j < i):
        rest = code[j + 2:]
        end = rest.find("*/")
        return (rest if end < 0 else rest[:end]), end < 0
    return (code[i + 2:] if i >= 0 else ""), False


def code_text(line):
    """LINE without its // comment (strings kept)."""
    stripped = re.sub(r'"(\\.|[^"\\])*"', lambda m: "_" * len(m.group(0)), line)
    i = stripped.find("//")
    return line if i < 0 else line[:i]


def check_file(path, allowed, report):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    if not SOURCE.search(path):
        for n, line in enumerate(lines, 1):
            if "#" in line and WORDS.search(line[line.index("#"):]):
                report(path, n, "design-words", line.strip())
        return
    support = bool(SUPPORT.search(path))
    open_blocks = set()
    in_block = False
    for n, line in enumerate(lines, 1):
        marks = ALLOW.findall(line)
        for rule, edge in marks:
            if edge == " begin":
                open_blocks.add(rule)
            elif edge == " end":
                open_blocks.discard(rule)
        let = open_blocks | {rule for rule, edge in marks}

        def breach(rule):
            if rule in let:
                return
            for r, prefix, fragment in allowed:
                if r == rule and path.startswith(prefix) and fragment in line:
                    return
            report(path, n, rule, line.strip())

        comment, in_block_next = comment_text(line, in_block)
        code = "" if in_block else code_text(line)
        in_block = in_block_next
        if WORDS.search(comment):
            breach("design-words")
        if support:
            continue
        if MESSAGE.search(code):
            breach("hand-message")
        if SZ.search(code):
            breach("local-sz")
        if mutable_static(code, True):
            breach("mutable-static")


def check_format(files, report):
    """Every place clang-format would change, one breach per changed region."""
    if shutil.which(CLANG_FORMAT) is None:
        sys.exit(f"lint: {CLANG_FORMAT} not found (make deps installs it)")
    for start in range(0, len(files), 50):
        chunk = files[start:start + 50]
        out = subprocess.run([CLANG_FORMAT, "--dry-run", "--style=file"] + chunk, cwd=ROOT,
                             capture_output=True, text=True)
        for line in out.stderr.splitlines():
            m = re.match(r"^(.*?):(\d+):\d+: (warning|error): (.*)$", line)
            if m:
                report(os.path.relpath(os.path.join(ROOT, m.group(1)), ROOT), int(m.group(2)),
                       "format", "differs from clang-format")


def main(argv):
    use_format = "--no-format" not in argv
    files = [a for a in argv if not a.startswith("--")] or tracked_sources()
    breaches = set()

    def report(path, n, rule, text):
        breaches.add((path, n, rule, text))

    allowed = allow_list()
    for path in files:
        check_file(path, allowed, report)
    if use_format:
        check_format([f for f in files if SOURCE.search(f)], report)
    for path, n, rule, text in sorted(breaches):
        print(f"{path}:{n}: {rule}: {text}")
    counts = {}
    for b in breaches:
        counts[b[2]] = counts.get(b[2], 0) + 1
    summary = ", ".join(f"{rule} {count}" for rule, count in sorted(counts.items()))
    print(f"lint: {len(breaches)} breaches" + (f" ({summary})" if breaches else ""),
          file=sys.stderr)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
