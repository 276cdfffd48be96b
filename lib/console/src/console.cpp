#include "console/console.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/text.h"
#include "platform/args.h"
#include "platform/command.h"
#include "platform/keyboard.h"
#include "platform/printable.h"
#include "platform/process.h"
#include "platform/textsink.h"

namespace con {
namespace {

// What the open line shows.
enum class LineHolds {
  kNothing,  // no character but blanks
  kMark,     // one character of a "+" record: a progress mark, meant to be written over
  kText,     // anything else
};

// State of the console line.
bool g_line_open = false;     // the last record's line has not been ended
bool g_after_prompt = false;  // the next record continues the prompt's line
LineHolds g_holds = LineHolds::kNothing;
bool g_failed = false;  // NoteFailure was called
// The open line is a readout (Readout), and the length of its text.
bool g_readout = false;
std::size_t g_readout_len = 0;

bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void Emit(std::string_view text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (plat::TextSink* sink = plat::CurrentTextSink()) sink->Put(text);
}

// The "+" carriage control on an open line. A terminal would write over the
// line: that is kept for a line that shows nothing or only a progress mark,
// and text starts a new line instead. The text window decides by its own
// row, which a clear or a move of the cursor may have emptied.
void EmitOverControl() {
  const bool over_text = g_holds == LineHolds::kText;
  std::fputc(over_text ? '\n' : '\r', stdout);
  if (plat::TextSink* sink = plat::CurrentTextSink())
    sink->Put(over_text && sink->RowShowsText() ? "\n" : "\r");
}

// The record as shown: control characters as "?", except a bell right
// after the carriage control (the alert of a message).
std::string Showable(std::string_view record) {
  std::string out(record);
  for (std::size_t i = 0; i < out.size(); ++i)
    if (plat::IsControl(out[i]) && !(i == 1 && out[i] == kBell)) out[i] = '?';
  return out;
}

void Record(std::string_view raw, bool prompt, bool controls = false) {
  const std::string shown = controls ? std::string(raw) : Showable(raw);
  std::string_view record = shown;
  if (g_after_prompt) {
    // Continues the prompt's line; the first character is shown.
    Emit(record);
    if (!Blank(record)) g_holds = LineHolds::kText;
  } else {
    char cc = record.empty() ? ' ' : record.front();
    std::string_view text = record.empty() ? record : record.substr(1);
    if (!g_line_open) g_holds = LineHolds::kNothing;
    switch (cc) {
      case '+':
        if (g_line_open) EmitOverControl();
        if (g_holds == LineHolds::kText) g_holds = LineHolds::kNothing;
        if (!Blank(text)) g_holds = text.size() == 1 ? LineHolds::kMark : LineHolds::kText;
        break;
      case '0':
      case '1':
        Emit(g_line_open ? "\n\n" : "\n");
        g_holds = Blank(text) ? LineHolds::kNothing : LineHolds::kText;
        break;
      default:
        if (g_line_open) Emit("\n");
        g_holds = Blank(text) ? LineHolds::kNothing : LineHolds::kText;
        break;
    }
    Emit(text);
  }
  g_line_open = true;
  g_after_prompt = prompt;
  g_readout = false;
}

}  // namespace

void Start(int argc, char** argv) {
  plat::SetProgramName(argc > 0 ? argv[0] : nullptr);
  plat::SetArgs(argc, argv);
}

void Write(std::string_view record) { Record(record, false); }

std::string Alert(std::string_view text) { return std::string(" ") + kBell + std::string(text); }

// Tag "DoDir" and severity 'W' give CONTROL, BEL and "?-DoDir-W-" before the text. BEL has to stay
// the second character, the one place where Showable lets it through.
std::string Message(std::string_view tag, char severity, std::string_view text, char control) {
  std::string r;
  // The 7 counts CONTROL, BEL, "?-", two "-" and the severity.
  r.reserve(tag.size() + text.size() + 7);
  r += control;
  r += kBell;
  r += "?-";
  r += tag;
  r += '-';
  r += severity;
  r += '-';
  r += text;
  return r;
}

void Prompt(std::string_view record) { Record(record, true); }

void Readout(std::string_view record) {
  const std::string shown = Showable(record);
  const std::string text = shown.empty() ? shown : shown.substr(1);
  if (!(g_readout && g_line_open)) {
    Record(record, true);
  } else {
    // The terminal's line and the text window's are written over; a
    // transcript gets the new text on a line of its own.
    const std::string out = plat::StdoutIsTerminal() ? "\r" + text + "\x1b[K" : "\n" + text;
    std::fwrite(out.data(), 1, out.size(), stdout);
    const std::size_t blanks = g_readout_len > text.size() ? g_readout_len - text.size() : 0;
    if (plat::TextSink* sink = plat::CurrentTextSink())
      sink->Put("\r" + text + std::string(blanks, ' '));
    g_after_prompt = true;
  }
  g_readout = true;
  g_readout_len = text.size();
}

// Control characters are passed on unchanged here, where Write and Prompt would show them as "?".
void PromptControl(std::string_view record) { Record(record, true, true); }

void EndLine() {
  if (g_line_open) Emit("\n");
  g_line_open = false;
  g_readout = false;
  std::fflush(stdout);
}

void Flush() { std::fflush(stdout); }

std::string ReadLine(std::size_t maxlen) {
  // An answer is a line of its own: keys of a script line that the key reads
  // before it did not take are dropped, and said so.
  if (const std::size_t left = plat::DropLineKeys()) {
    g_after_prompt = false;
    Write(Message("ReadKey", 'W',
                  std::to_string(left) + (left == 1 ? " key" : " keys") +
                      " of the last line of keys not used."));
  }
  if (!g_after_prompt) EndLine();
  std::fflush(stdout);
  if (plat::TextSink* sink = plat::CurrentTextSink()) sink->BeforeInput();
  std::string line;
  bool from_keys = false;
  // Keys typed into the plot window are shown as they come, on the terminal
  // and in the text window.
  auto show_key = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (plat::TextSink* sink = plat::CurrentTextSink()) sink->Put(text);
  };
  if (!plat::ReadInputLine(line, from_keys, show_key))
    RuntimeError("end of input while reading from the console");
  // A terminal echoes what is typed; a script's answers are echoed so that
  // the transcript reads like the session.
  const std::string echo = from_keys ? std::string() : plat::Printable(line);
  if (from_keys || !plat::StdinIsTerminal()) {
    std::fwrite(echo.data(), 1, echo.size(), stdout);
    std::fputc('\n', stdout);
  }
  if (plat::TextSink* sink = plat::CurrentTextSink()) {
    sink->Put(echo);
    sink->Put("\n");
  }
  // The answer's Enter ended the line.
  g_line_open = false;
  g_after_prompt = false;
  g_readout = false;
  return Cut(line, maxlen);
}

void StartKeyRead() {
  // A readout holds its line for every key read until the next record (the
  // scan code of an extended key is a read of its own).
  if (!g_after_prompt && !g_readout) EndLine();
  g_after_prompt = false;
  std::fflush(stdout);
}

void Pause(std::string_view text) {
  Write(std::string(" ") + std::string(text));
  std::string line = ReadLine(128);
  std::size_t len = line.find_last_not_of(' ');
  len = len == std::string::npos ? 0 : len + 1;
  line.resize(len);
  // Two or more characters are run as a command; Enter or a single character just continues.
  if (len >= 2) {
    std::fflush(stdout);
    plat::RunUserCommand(line);
  }
}

void Stop(std::string_view text) {
  Write(std::string(" ") + std::string(text));
  Exit();
}

void FatalStop(std::string_view text) {
  // The failure must be noted first, because Stop does not return.
  NoteFailure();
  Stop(text);
}

void Exit() {
  EndLine();
  std::fflush(stdout);
  std::exit(g_failed ? 1 : 0);
}

void NoteFailure() { g_failed = true; }

bool Failed() { return g_failed; }

void ClearFailure() { g_failed = false; }

void RuntimeError(std::string_view raw) {
  EndLine();
  std::fflush(stdout);
  const std::string what = plat::Printable(raw);
  const std::string program = plat::Printable(plat::ProgramName());
  std::fprintf(stderr, "%s: run-time error: %.*s\n", program.c_str(), static_cast<int>(what.size()),
               what.data());
  std::fflush(stderr);
  std::exit(1);
}

std::string Cp437ToUtf8(std::string_view text) {
  // Upper half of code page 437, as Unicode code points.
  static const char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  std::string out;
  // No character needs more than three bytes, so the text never has to grow again.
  out.reserve(text.size() * 3);
  // The unsigned type matters: with a signed char, codes from 0x80 up would be negative and be
  // copied as ASCII.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    unsigned cp = kHigh[c - 0x80];
    // Code points below 0x800 take two bytes, 0x00E9 becoming C3 A9; the others take three, 0x2500
    // becoming E2 94 80.
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace con
