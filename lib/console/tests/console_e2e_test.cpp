// The console seen from outside: carriage control, prompts, echo, the
// mistyped-number retry, pauses, stops and the end of input.
#include <gtest/gtest.h>

#include <cstdio>

#include "harness.h"

namespace {

e2e::Result Probe(const std::string& mode, const std::string& input) {
  e2e::Run run;
  run.program = CONPROBE;
  run.args = {mode};
  run.input = input;
  run.timeout = std::chrono::seconds(20);
  e2e::Result r = e2e::Execute(run);
  if (!r.err.empty() || r.out.empty())
    std::fprintf(stderr, "%s: status %d timed out %d stderr: %s\n", mode.c_str(), r.status,
                 r.timed_out, r.err.c_str());
  return r;
}

TEST(Console, CarriageControlAndPrompts) {
  auto r = Probe("records", "abcdefgh\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "first\n"
            "\nafter blank\nover\n"
            "\ron the empty line\n|\r/\rdone\n"
            "\npage\n"
            "Name? abcdefgh\n"
            "got [abcde]\n"
            "next\n"
            "Two?  same line\n"
            "last\n");
}

TEST(Console, MistypedNumberIsAskedAgain) {
  auto r = Probe("readnum", "1.2.3\n123456789\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "Value? 1.2.3\n"
            "\a?-ReadNum-E-Mistyped number: 1.2.3\n"
            "Please re-enter from start: 123456789\n"
            "value 123456800.\n");
  auto typed = Probe("readnum", "5 sec\n1e99\n-7.5\n");
  EXPECT_NE(typed.out.find("Mistyped number: 5 se"), std::string::npos);
  EXPECT_NE(typed.out.find("Mistyped number: 1e99"), std::string::npos);
  EXPECT_NE(typed.out.find("value -7.5"), std::string::npos);
  // An exponent that is no number makes the whole number mistyped: the line
  // typed again is the whole number, not a new exponent.
  for (const char* text : {"1e5-3", "1e-+2", "2E+-1"}) {
    auto e = Probe("readnum", std::string(text) + "\n1e-2\n");
    EXPECT_EQ(e.out, std::string("Value? ") + text + "\n\a?-ReadNum-E-Mistyped number: " + text +
                         "\nPlease re-enter from start: 1e-2\nvalue .009999999\n")
        << text;
  }
}

TEST(Console, EndOfInputIsTheRuntimeError) {
  for (const char* mode : {"readnum", "pause", "values"}) {
    auto r = Probe(mode, "");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_NE(r.err.find("run-time error"), std::string::npos) << mode;
  }
  // A mistyped number followed by the end of input must not loop.
  auto r = Probe("readnum", "1..2\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Console, ValuesNonNumberIsAnInputError) {
  EXPECT_EQ(Probe("values", "1 2 3\n").out, "1 2 3\n1. 2. 3.\n");
  EXPECT_EQ(Probe("values", "1\n,,4\n").out, "1\n,,4\n1. 9. 4.\n");
  auto bad = Probe("values", "1 x 3\n");
  EXPECT_EQ(bad.status, 1);
}

TEST(Console, PauseAndStop) {
  auto p = Probe("pause", "\n");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out,
            "before\n"
            "Pause - Please enter a blank line (to continue) or a DOS command.\n"
            "\n"
            "after\n");
  auto s = Probe("stop", "");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.out, "working\nStop - Program terminated.\n");
}

// Text from files, names and answers never reaches the terminal with its
// control characters: each shows as "?". The bell of a message stays.
TEST(Console, ControlCharactersAreShownAsQuestionMarks) {
  auto r = Probe("controls",
                 "a\x1b[31mb\x08"
                 "c\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "?]0;owned??[2J title?back?\ttab\n"
            "\a?-Probe-W-Message with its bell\n"
            "\a bell in text\n"
            "Name? a?[31mb?c\n"
            "[a?[31mb?c]\n");
  EXPECT_EQ(r.err, std::string(CONPROBE).substr(std::string(CONPROBE).rfind('/') + 1) +
                       ": run-time error: cannot open a?[31mb?c\n");
}

// The exit status tells a run that did its job from one stopped by an error.
TEST(Console, ExitStatusFollowsTheRun) {
  struct Case {
    const char* what;
    int status;
    const char* out;
  } cases[] = {
      {"ok", 0, ""},
      {"failed", 1, ""},
      {"fatal", 1, "No. of terms > 50\n"},
      {"failed-stop", 1, "Stop - Program terminated.\n"},
      {"refused", 1, "\a?-Probe-E-Bad data\nNo output written.\n"},
  };
  for (const Case& c : cases) {
    e2e::Run run;
    run.program = CONPROBE;
    run.args = {"status", c.what};
    e2e::Result r = e2e::Execute(run);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(Console, HelpRequests) {
  for (const char* w : {"--help", "-h", "/h", "/H", "/?", "-?", "--HELP"}) {
    e2e::Run run;
    run.program = CONPROBE;
    run.args = {"help", w};
    EXPECT_EQ(e2e::Execute(run).out, "help\n") << w;
  }
  for (const char* w : {"--helpme", "-x", "/q"}) {
    e2e::Run run;
    run.program = CONPROBE;
    run.args = {"help", w};
    EXPECT_EQ(e2e::Execute(run).out, "no help\n") << w;
  }
}

TEST(Console, BoxCharactersAsUtf8) {
  EXPECT_EQ(Probe("box", "").out, "\u250C\u2500\u2510\u2502\u2514\u2518\u2591\u2593\n");
}

}  // namespace
