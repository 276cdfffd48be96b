#!/usr/bin/env python3
"""The rules of scripts/lint.py on one line each: what each must report, and
the look-alikes it must let through."""
import os
import shutil
import subprocess
import sys
import tempfile

# The design documents' words, from pieces.
PART = "Pa" + "rt"
SPECIFICATION = "specifi" + "cation"
THE_SPEC = "the " + "spec"

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINT = os.path.join(ROOT, "scripts", "lint.py")

# (line of a .cpp file in a library's src, the rule it breaks or None)
CASES = [
    # Messages built by hand; con::Message and the marked forms pass.
    ('  con::Write(con::Alert("?-Vu-W-No points in " + shown));', "hand-message"),
    ('  return con::Alert("?-" + std::string(tag) + "?-E-" + text);', "hand-message"),
    ('  con::Write(con::Message("Vu", \'W\', "No points in " + shown));', None),
    ('  {"?-Grid-E-", 3},  // lint: allow hand-message', None),
    ('// writes "?-TAG-W-File not found! " and pauses', None),
    ('  const char* q = "?";', None),
    # Mutable statics at namespace scope, in functions and in classes.
    ("PlotOptionsBlock gPlotOptions;", "mutable-static"),
    ("int g_spin_pos = 0;", "mutable-static"),
    ("float g_xlo = 0.0f, g_xhi = 0.0f;", "mutable-static"),
    ("static std::vector<int> cache;", "mutable-static"),
    ("inline int g_count = 0;", "mutable-static"),
    ("  static plot::TickPlan xplan, yplan;", "mutable-static"),
    ("  static std::vector<Problem> all = [] {", "mutable-static"),
    ("  thread_local std::string rec;", "mutable-static"),
    ("  static int counter;", "mutable-static"),
    ("  static State s;  // lint: allow mutable-static", None),
    ("constexpr int kMax = 16000;", None),
    ("const std::string kName = \"x\";", None),
    ("static const int kLimit = 3;", None),
    ("inline constexpr int kWork = 64;", None),
    ("  static constexpr char kHigh[2] = {1, 2};", None),
    ("  static const Powers powers;", None),
    ("extern PlotOptionsBlock gPlotOptions;", None),
    ("using Fn = void (*)(int);", None),
    ("struct Shape;", None),
    ("int Evaluate(int n);", None),
    ("static int Count(std::string_view s);", None),
    ("  static Pool& Instance();", None),
    ("  int n = 0;", None),
    ("  return x;", None),
    ("#define SOLIDSPEC_LIMIT 3", None),
    # A file's own int-to-size helper.
    ("std::size_t Sz(int v) { return static_cast<std::size_t>(std::max(v, 0)); }", "local-sz"),
    ("inline std::size_t Sz(long v);", "local-sz"),
    ("  auto Sz = [](int v) { return static_cast<std::size_t>(v); };", "local-sz"),
    ("  x[Sz(n - 1)] = 0.0f;", None),
    # Words of the design documents in comments; the same words in code pass.
    # (They are put together from pieces, so that this file does not carry them.)
    ("// The Part's edge cases of reading, one file each.", "design-words"),
    ("// As " + PART + " 4.104 asks, the pause comes first.", "design-words"),
    ("  int n = 0;  // the " + SPECIFICATION + " says so", "design-words"),
    ("/* what " + THE_SPEC + " allows */", "design-words"),
    ("// function, so its real part 1 - Re(1/eps) is Z.", None),
    ("// The inspection of the spectrum.", None),
    ('  Ask("Part 2 of the file? ");', None),
]


def lint(files, root, *flags):
    out = subprocess.run([sys.executable, LINT, *flags, *files], cwd=root, capture_output=True,
                         text=True)
    return out.returncode, out.stdout.splitlines()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "lib", "x", "src")
        os.makedirs(src)
        path = os.path.join(src, "cases.cpp")
        with open(path, "w") as f:
            f.write("\n".join(line for line, _ in CASES) + "\n")
        status, lines = lint([path], tmp, "--no-format")
        got = {}
        for line in lines:
            name, n, rule = line.split(":", 3)[:3]
            got.setdefault(int(n), set()).add(rule.strip())
        for n, (line, want) in enumerate(CASES, 1):
            rules = got.get(n, set())
            if rules != ({want} if want else set()):
                failures.append(f"{line!r}: got {sorted(rules)}, want {want}")
        if status != 1:
            failures.append(f"status {status} with breaches, want 1")

        # A block of kept forms, and the same lines in a test (where they are
        # quoted) pass; the words rule holds in tests too.
        block = ["// lint: allow hand-message begin", 'const char* kForms[] = {"?-Grid-E-",',
                 '                         "?-Grid-W-"};', "// lint: allow hand-message end",
                 'const char* kLast = "?-Grid-F-";']
        with open(path, "w") as f:
            f.write("\n".join(block) + "\n")
        _, lines = lint([path], tmp, "--no-format")
        if [ln.split(":")[1] for ln in lines] != ["5"]:
            failures.append(f"marked block: {lines}")
        test = os.path.join(tmp, "lib", "x", "tests", "cases_test.cpp")
        os.makedirs(os.path.dirname(test))
        with open(test, "w") as f:
            f.write('  EXPECT_EQ(out, "?-Vu-W-No points");\nint g_calls = 0;\n// ' + THE_SPEC + '\n')
        _, lines = lint([test], tmp, "--no-format")
        if [ln.split(": ")[1] for ln in lines] != ["design-words"]:
            failures.append(f"test file: {lines}")

        # Build files and scripts: the words rule in their "#" comments.
        cmake = os.path.join(tmp, "CMakeLists.txt")
        with open(cmake, "w") as f:
            f.write('# the ' + SPECIFICATION + ' asks for it\nmessage("' + THE_SPEC + '")\n')
        _, lines = lint([cmake], tmp, "--no-format")
        if [ln.split(":")[1:3] for ln in lines] != [["1", " design-words"]]:
            failures.append(f"CMakeLists.txt: {lines}")

        # The layout: a clean file passes with status 0, a crowded one is
        # reported at its line.
        if shutil.which(os.environ.get("CLANG_FORMAT", "clang-format-14")):
            shutil.copy(os.path.join(ROOT, ".clang-format"), tmp)
            with open(path, "w") as f:
                f.write("int F(int a) { return a; }\n\nint G(int  b) {return b;}\n")
            status, lines = lint([path], tmp)
            if status != 1 or [ln.split(":")[1:3] for ln in lines] != [["3", " format"]]:
                failures.append(f"format: status {status}, {lines}")
            with open(path, "w") as f:
                f.write("int F(int a) { return a; }\n")
            status, lines = lint([path], tmp)
            if status != 0 or lines:
                failures.append(f"clean file: status {status}, {lines}")
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
