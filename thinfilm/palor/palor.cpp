#include "palor.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>
#include <string>

#include "console/console.h"
#include "console/datafile.h"
#include "console/fixedfmt.h"
#include "console/formatnum.h"
#include "console/listread.h"
#include "console/text.h"
#include "platform/files.h"

namespace palor {

namespace {

// The float with the bit pattern 7CFFFFFF hexadecimal: the "infinite" root.
const float kHuge = std::bit_cast<float>(std::uint32_t{0x7CFFFFFF});

constexpr std::string_view kJobFile = "PAL.PRM";

// |X| with the sign of Y (positive when Y is 0).
float Sign(float x, float y) { return y < 0.0f ? -std::fabs(x) : std::fabs(x); }

// A free-format record: a blank, then its items.
std::string Free(std::initializer_list<float> values) {
  std::string record = " ";
  for (float v : values) record += con::FmtG(v, 15, 7);
  return record;
}

// An open file, read as the run time reads it: a read error or an end of
// file where a record must follow is the run-time error.
class Unit : public con::RecordSource {
 public:
  Unit(std::string_view name, std::string_view what) : name_(name) {
    std::string error;
    const bool missing = plat::KindOf(name_) == plat::FileKind::kMissing;
    if (missing || !file_.Open(name_, error))
      con::RuntimeError("cannot open " + std::string(what) + " " + name_ +
                        (missing ? ": no such file" : ": " + error));
  }
  bool Next(std::string& record) override {
    const bool ok = file_.ReadLine(record);
    if (file_.Failed()) con::RuntimeError("error reading " + name_);
    return ok;
  }
  // The next record, which must be there.
  std::string Record(std::string_view what) {
    std::string record;
    if (!Next(record)) con::RuntimeError("end of file " + name_ + " reading " + std::string(what));
    return record;
  }
  // A value that is not a number is the run-time error; false at the end.
  bool Checked(con::ListStatus status) {
    if (status == con::ListStatus::kError) con::RuntimeError("bad number in file " + name_);
    return status == con::ListStatus::kOk;
  }
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
  plat::TextFile file_;
};

// A file name from the job file: the whole record, trimmed; a blank one is
// asked for, as the run time does.
std::string FileName(std::string record) {
  std::string name = con::Trim(record);
  con::LeftJustify(name);
  while (name.empty()) {
    con::Write(" File name missing or blank - please enter file name");
    name = con::Trim(con::ReadLine(con::kPathLen));
    con::LeftJustify(name);
  }
  return name;
}

// Echoes a spectrum's header.
void EchoHeader(Unit& unit) {
  std::vector<std::string> echo;
  const bool complete = ReadHeader(unit, echo);
  for (const std::string& line : echo) con::Write(" " + line);
  if (!complete) con::RuntimeError("end of file " + unit.Name() + ": no /* record");
}

// Ends a triple's output: the file takes its place when it holds a point.
// One without a point is no output: it is dropped, so that a later run can
// create it, and the run ends as failed. Returns whether it was written.
bool CloseOutput(plat::OutputFile& out, const std::string& oname, int written) {
  if (written == 0) {
    out.Abandon();
    con::Write(
        con::Message("Palor", 'E', "No point can be written; " + oname + " is not written."));
    con::NoteFailure();
    return false;
  }
  std::string error;
  if (!out.Commit(error)) con::RuntimeError("cannot write " + oname + ": " + error);
  return true;
}

// One triple of the job file.
void Triple(const std::string& tname, const std::string& rname, const std::string& oname, float d,
            bool show) {
  Unit tfile(tname, "transmission file");
  Unit rfile(rname, "reflectance file");
  plat::OutputFile out;
  std::string error;
  if (!out.OpenNew(oname, error)) con::RuntimeError("cannot create " + oname + ": " + error);
  std::string first = oname;
  if (first.size() < 14) first.resize(14, ' ');
  out.WriteRecord(first);
  out.WriteRecord("  FREQUENCY,  INDEX, EXT COEF,  RS");
  out.WriteRecord("/*");

  con::Write(" TRANSMISSION FILE ==>  " + tname);
  EchoHeader(tfile);
  con::Write(" ");
  con::Write(" REFLECTANCE FILE ==> " + rname);
  EchoHeader(rfile);
  con::Write(" ");
  if (show)
    con::Write("  FREQUENCY,   R,       RS,                     N,     A=EXP(-ALPHA*THICK) ");

  float a = 1.0f;
  int written = 0;
  for (;;) {
    float tnu = 0.0f, t = 0.0f, rnu = 0.0f, r = 0.0f;
    if (!tfile.Checked(ReadPoint(tfile, tnu, t)) || !rfile.Checked(ReadPoint(rfile, rnu, r))) break;
    if (std::fabs(tnu - rnu) > 0.5f) {
      // The points written so far stay; the run ends as failed.
      CloseOutput(out, oname, written);
      con::NoteFailure();
      con::Stop("FREQUENCIES DO NOT COINCIDE.");
    }
    std::string record;
    if (InvertPoint(tnu, t, r, d, show, a, record)) {
      out.WriteRecord(record);
      ++written;
    } else {
      con::Write(con::Message("Palor", 'W',
                              "Point at frequency " + con::FormatNum(tnu, 7) +
                                  (record.empty()
                                       ? " left out: no finite n and k."
                                       : " left out: n or k too large for the output's columns.")));
    }
  }
  // Without a point the run goes on with the next triple.
  if (CloseOutput(out, oname, written)) con::Write(" OUTPUT FILE IS " + oname);
  con::Write(" ");
}

}  // namespace

con::ListStatus ReadThickness(con::RecordSource& job, float& d) {
  return con::ListRead(job, std::span<float>(&d, 1));
}

bool ReadHeader(con::RecordSource& in, std::vector<std::string>& echo) {
  std::string record;
  while (in.Next(record)) {
    echo.push_back(con::Cut(record, 60));
    if (record.compare(0, 2, "/*") == 0) return true;
  }
  return false;
}

con::ListStatus ReadPoint(con::RecordSource& in, float& nu, float& v) {
  float point[2] = {nu, v};
  const con::ListStatus status = con::ListRead(in, point);
  nu = point[0];
  v = point[1];
  return status;
}

bool InvertPoint(float nu, float t, float r, float d, bool show, float& a, std::string& record) {
  float next = a, rs = 0.0f, n = 0.0f;
  for (int pass = 0; pass < 3; ++pass) {
    rs = r / (t * next + 1.0f);
    const float s = std::sqrt(rs);
    n = (1.0f + s) / (1.0f - s);
    if (show) con::Write(Free({nu, r, rs, n, next}));
    std::complex<float> root1, root2;
    int ierr = 0;
    SolveQuadratic(rs * rs * t, (1.0f - rs) * (1.0f - rs), -t, root1, root2, ierr);
    next = root1.real();
  }
  float k = -std::log(next) / d;
  k = k / (3.141592f * nu * 4.0f);
  // No finite n and k: the next point starts from the last good A.
  if (!(next > 0.0f) || !(rs < 1.0f) || !std::isfinite(n) || !std::isfinite(k)) {
    record.clear();
    return false;
  }
  const std::string kfield = con::FmtF(k, 10, 6);
  record = " " + con::FmtF(nu, 9, 2) + "  " + con::FmtF(n, 10, 3) + kfield + con::FmtF(rs, 7, 3);
  // A value its field cannot hold, or a k that fills its field and so runs
  // into n, gives a record that cannot be read back.
  if (record.find('*') != std::string::npos || kfield[0] != ' ') return false;
  a = next;
  return true;
}

void SolveQuadratic(float a, float b, float c, std::complex<float>& root1,
                    std::complex<float>& root2, int& ierr) {
  ierr = 0;
  if (a == 0.0f) {
    ierr = 65;
    root2 = {kHuge, 0.0f};
    root1 = {-kHuge, -0.0f};
    if (b == 0.0f) return;
    ierr = 66;
    root2 = {Sign(kHuge, -b), 0.0f};
    root1 = {-c / b, 0.0f};
    return;
  }
  if (c == 0.0f) {
    root1 = {0.0f, 0.0f};
    root2 = {-b / a, 0.0f};
    return;
  }
  // A power of two near sqrt(2 |a c|).
  const float ln2 = std::log(2.0f);
  const float mf = (std::log(std::fabs(a)) + std::log(std::fabs(c)) + ln2) / (2.0f * ln2);
  const int m = static_cast<int>(std::fmax(std::fmin(mf, 32767.0f), -32768.0f));
  const float s = std::ldexp(1.0f, m);
  const double sd = s, bd = std::fabs(static_cast<double>(b));
  if ((sd + bd) - bd == 0.0) {
    // S is lost beside b.
    root1 = {-c / b, 0.0f};
    root2 = {-b / a, 0.0f};
    return;
  }
  float h = 0.0f;
  if ((sd + bd) - sd != 0.0) h = (-b / s) / 2.0f;
  const float as = a / s, cs = c / s;
  const float disc = h * h - as * cs;
  const float q = std::sqrt(std::fabs(disc));
  if (disc <= 0.0f) {
    root1 = {h / as, -std::fabs(q / as)};
    root2 = {h / as, std::fabs(q / as)};
    return;
  }
  const float qq = Sign(q, h) + h;
  root1 = {cs / qq, 0.0f};
  root2 = {qq / as, 0.0f};
}

void PalorMain() {
  con::Write(" CALCULATES N AND K FOR SUBSTRATE");
  con::Write(" ");

  // The job file is created empty when it is missing (so the thickness
  // read below then ends the run).
  if (plat::KindOf(kJobFile) == plat::FileKind::kMissing) {
    plat::OutputFile empty;
    std::string error;
    if (empty.OpenNew(kJobFile, error)) empty.Commit(error);
  }
  Unit job(kJobFile, "job file");
  float d = 0.0f;
  if (!job.Checked(ReadThickness(job, d)))
    con::RuntimeError("end of file PAL.PRM reading the thickness");
  con::Write(" SLAB THICKNESS = " + con::FormatNum(d, 7) + " CM");
  con::Write(" ");

  con::Prompt(" DO YOU WANT TO SEE THE DATA ON THE SCREEN(Y/N)? ");
  const bool show = con::ReadLine(1) == "Y";
  con::Write(" ");

  for (;;) {
    std::string record;
    if (!job.Next(record)) break;
    const std::string tname = FileName(record);
    const std::string rname = FileName(job.Record("a reflectance file name"));
    const std::string oname = FileName(job.Record("an output file name"));
    Triple(tname, rname, oname, d, show);
  }
  con::Stop();
}

}  // namespace palor
