// Ixq run end to end: every transformation by menu and by switch, the
// extrapolation questions, the output dialogue, help, and refused inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine.h"
#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;
using e2e::Count;
using e2e::Point;
using e2e::Points;

// One Lorentz oscillator (strength 1000, centre 500, width 50) on 10 .. 3000
// cm-1 in steps of 10: the quantity of each transformation's input.
struct Spectrum {
  // The two vectors run in parallel, so x[i] and y[i] form one data point. The helpers below take
  // the length from x alone, which means that a test that drops a point must shorten both.
  std::vector<float> x, y;
};

// Each input quantity is derived from one complex function, so the twelve types describe the same
// physical response. At w = 500 the real part of the denominator vanishes: eps = 1 + 1e6 /
// (-25000i) = 1 + 40i. Type 4 then yields 40, type 5 yields 0 and type 1 yields 500 * 40 / 60 =
// 333.3.
float InputValue(int itype, double w) {
  const std::complex<double> eps =
      1.0 + 1.0e6 / (250000.0 - w * w - std::complex<double>(0, 50.0 * w));
  // The conductivity comes from eps by a factor w / 60. Its imaginary part uses eps - 1 with the
  // sign turned, so it is negative below the oscillator's centre and positive above it.
  const std::complex<double> sigma =
      std::complex<double>(w * eps.imag() / 60, -(eps.real() - 1) * w / 60);
  // The principal root is the right branch here: for positive w the imaginary part of eps is
  // positive, so both parts of the root, n and k, come out positive.
  const std::complex<double> nk = std::sqrt(eps);
  const std::complex<double> inv = 1.0 / eps;
  switch (itype) {
    case 1:
      return static_cast<float>(sigma.real());
    case 2:
      return static_cast<float>(sigma.imag());
    case 3:
      return static_cast<float>(eps.real());
    case 4:
      return static_cast<float>(eps.imag());
    case 5:
      return static_cast<float>(eps.real() - 1);
    // Subtracting the constant 1 does not touch the imaginary part, which is why type 6 returns
    // the same number as type 4. The two differ only in the transformation asked for and the
    // extension of the output.
    case 6:
      return static_cast<float>(eps.imag());
    case 7:
      return static_cast<float>(w * w * (eps.real() - 1));
    case 8:
      return static_cast<float>(w * w * eps.imag());
    case 9:
      return static_cast<float>(nk.real());
    case 10:
      return static_cast<float>(nk.imag());
    case 11:
      // The imaginary part of 1/eps is negative when that of eps is positive, so the sign is
      // turned to make the loss positive. At w = 500, 1 / (1 + 40i) = (1 - 40i) / 1601, giving a
      // loss of about 0.025.
      return static_cast<float>(-inv.imag());
    default:
      return static_cast<float>(inv.real());
  }
}

// The defaults end at 10 + 10 * 299 = 3000. Tests that depend on where the data stop, or on the
// number of points, pass their own n, x0 and dx.
Spectrum Make(int itype, int n = 300, float x0 = 10.0f, float dx = 10.0f) {
  Spectrum s;
  for (int i = 0; i < n; ++i) {
    // The frequency is computed from the index and not by repeated addition, so rounding does not
    // build up. The value is evaluated at this same rounded float, which keeps x and y consistent
    // with each other.
    const float w = x0 + dx * static_cast<float>(i);
    s.x.push_back(w);
    s.y.push_back(InputValue(itype, w));
  }
  return s;
}

// The spectrum as a data file: a title, the marker and exact values.
std::string FileText(const Spectrum& s, const std::string& title = "Lorentz test spectrum") {
  std::vector<std::vector<double>> rows;
  // Widening float to double is exact, so the rows hold precisely the numbers the tests later hand
  // to the engine.
  for (std::size_t i = 0; i < s.x.size(); ++i) rows.push_back({s.x[i], s.y[i]});
  return e2e::DataText(title, rows, "\r\n");
}

// Runs the program once with the given arguments, input files and typed answers. The input string
// holds one line per question in the order they are asked, so a test must supply exactly the
// answers its switches leave open; a new question in the program shifts all the later ones.
e2e::Result Ixq(std::vector<std::string> args, std::map<std::string, std::string> files,
                std::string input = "") {
  e2e::Run run;
  run.program = "ixq";
  run.args = std::move(args);
  run.files = std::move(files);
  run.input = std::move(input);
  run.timeout = std::chrono::seconds(60);
  return e2e::Execute(run);
}

// Indexed by itype - 1. Both directions of a pair share an extension, for example E12 for types 3
// and 4, because either one produces a file with the same two quantities.
const char* const kExt[] = {"S12", "S12", "E12", "E12", "C12", "C12",
                            "F12", "F12", "NK",  "NK",  "L12", "L12"};
// Also indexed by itype - 1, but with eleven entries: type 12 has none, so a loop over this table
// must stop at 11.
const char* const kSwitch[] = {"/S", "/S2", "/E", "/E2", "/X", "/X2",
                               "/F", "/F2", "/N", "/K",  "/L"};

// Tells whether the input quantity stands in the column right after the frequency. The order
// belongs to the pair and not to the direction: types 1 and 2 both write Sigma_1 before Sigma_2,
// so the data come first for 1 and second for 2. The pair 11 and 12 is the other way round, with
// Re(1/eps) ahead of the loss, hence the two exceptions.
bool DataFirst(int itype) { return (itype % 2 == 1 && itype != 11) || itype == 12; }

// Checks the file a transformation wrote: the column order and titles, the
// data column as read, and the result as the engine gives it with the same
// extrapolation settings.
void ExpectTransformFile(const std::string& text, int itype, const Spectrum& s, bool fitde = false,
                         float wa = 1.0e6f, float de = 1.0f, float cond = 0.0f) {
  std::vector<float> z(s.x.size());
  // The expected result is computed in the test process with the engine itself, so this checks
  // that the program passes on its data and settings faithfully, not that the transform is
  // physically correct. The engine takes cond before wa and de, while this helper takes it last. A
  // failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(ixq::TransformKramersKronig(s.x, s.y, z, itype, fitde, cond, wa, de), ixq::Status::kOk);
  const std::vector<std::string> head = e2e::HeadOf(text);
  // The size is checked first because the five header lines are indexed directly below. They are
  // the title, the source, the extrapolation settings, the point count and the column titles.
  ASSERT_GE(head.size(), 5u) << text;
  EXPECT_EQ(head[0], "Lorentz test spectrum");
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test. The file name and the settings after it are left to the tests that care about
  // them.
  EXPECT_EQ(head[1].rfind("Ixq transform of data from ", 0), 0u) << head[1];
  EXPECT_EQ(head[2].rfind("Extrapolation: WA = ", 0), 0u) << head[2];
  char count[32];
  // The count is padded to five places, so 300 points must read as two blanks followed by 300.
  std::snprintf(count, sizeof count, "%5zu data points", s.x.size());
  EXPECT_EQ(head[3], count);
  EXPECT_EQ(head[4],
            DataFirst(itype) ? "Freq      Data      Ix-tf    " : "Freq      Ix-tf     Data     ");
  const std::vector<Point> p = Points(text);
  ASSERT_EQ(p.size(), s.x.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Column a is the second in the file and b the third; the choice must agree with the titles
    // checked above.
    const float data = DataFirst(itype) ? p[i].a : p[i].b;
    const float result = DataFirst(itype) ? p[i].b : p[i].a;
    EXPECT_FLOAT_EQ(p[i].x, s.x[i]);
    // The tolerance is relative because the quantities differ by orders of magnitude between
    // types. The tiny absolute term keeps the bound above zero where the expected value itself is
    // 0.
    EXPECT_NEAR(data, s.y[i], 1e-6 * std::fabs(s.y[i]) + 1e-30)
        << "type " << itype << " point " << i;
    EXPECT_NEAR(result, z[i], 1e-6 * std::fabs(z[i]) + 1e-30) << "type " << itype << " point " << i;
  }
}

// ---------------------------------------------------------------- by menu

TEST(IxqRun, EveryTransformationByMenu) {
  // Type 12 is reachable only here and through other menu runs, as it has no entry in the switch
  // table.
  for (int itype = 1; itype <= 12; ++itype) {
    SCOPED_TRACE("transformation " + std::to_string(itype));
    const Spectrum s = Make(itype);
    // Menu number, then WA, DE, COND and the output name at their defaults.
    const e2e::Result r =
        Ixq({"SAMPLE.DAT"}, {{"SAMPLE.DAT", FileText(s)}}, std::to_string(itype) + "\n\n\n\n\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "\nEnter number of transformation to do:"));
    EXPECT_TRUE(Contains(r.out, "Number? (/ =>  0)  "));
    // The same text is expected for all twelve types, so the Sigma_2 in this progress title does
    // not follow the chosen transformation.
    EXPECT_TRUE(
        Contains(r.out, "\n Now Ixq transforming data \n\n  Freq(cm-1)       Sigma_2\n\n\n"));
    EXPECT_TRUE(Contains(r.out, "Time for Ixq is     0 min,      0 sec."));
    const std::string name = std::string("SAMPLE.") + kExt[itype - 1];
    EXPECT_TRUE(Contains(r.out, "Output filespec (.ABC) ? (<cr> ==>" + name + ") ")) << r.out;
    ASSERT_TRUE(r.Exists(name)) << r.out;
    ExpectTransformFile(r.File(name), itype, s);
  }
}

TEST(IxqRun, MenuLayout) {
  const e2e::Result r = Ixq({"a.dat"}, {{"a.dat", FileText(Make(1))}}, "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const char* const lines[] = {
      "Ixq -- Version 0.9\n",
      "Kramers-Kronig transform program;\n",
      "will accept up to  8200 points input.\n",
      "Enter ? for help.\n\n",
      "Enter number of transformation to do:\n(Enter <0> or <cr> to stop; <99> for new file)\n",
      " 1 ==> Sigma_1      ->    Sigma_2     \n",
      " 9 ==> Refr Index   ->    Ext  Coeff. \n",
      "10 ==> Ext  Coeff.  ->    Refr Index  \n",
      "11 ==> Loss Fnctn   ->    Re 1/Eps    \n",
      "12 ==> Re(1/eps)    ->    Loss Fnctn  \n",
  };
  for (const char* l : lines) EXPECT_TRUE(Contains(r.out, l)) << l << "\n" << r.out;
  // A blank answer ends the program without output.
  EXPECT_FALSE(Contains(r.out, "Enter freq."));
}

TEST(IxqRun, MenuAnswers) {
  const Spectrum s = Make(4);
  struct Case {
    std::string input;
    bool writes;
    int menus;
  };
  // The menu is shown once per answer read, so the count tells how many answers it took: 13 and -5
  // are refused and 4 accepted, which makes three.
  const Case cases[] = {
      {"0\n", false, 1},
      {"\n", false, 1},
      // Numbers that name no transformation ask again.
      {"13\n-5\n4\n\n\n\n\n", true, 3},
      // "/" keeps the last choice: 0 at first, which ends.
      {"/\n", false, 1},
      // 4.7 is truncated to 4.
      {"4.7\n\n\n\n\n", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const e2e::Result r = Ixq({"a.dat"}, {{"a.dat", FileText(s)}}, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    // Comparing with the flag checks both directions: the file must appear where a transformation
    // ran and must be absent where the answer ended the program.
    EXPECT_EQ(r.Exists("a.E12"), c.writes);
    EXPECT_EQ(Count(r.out, "Enter number of transformation to do:"), c.menus) << r.out;
  }
  const e2e::Result r = Ixq({"a.dat"}, {{"a.dat", FileText(s)}}, "13\n4\n\n\n\n\n");
  EXPECT_TRUE(Contains(r.out, "?-Ixq-W-No transformation 13;")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Number? (/ =>  0)  ")) << r.out;
}

TEST(IxqRun, NinetyNineReadsANewFile) {
  // The two files hold different quantities, eps2 in one and eps1 in the other, so a result
  // computed from the wrong file would fail the comparison.
  const Spectrum a = Make(4), b = Make(3);
  const e2e::Result r =
      Ixq({"a.dat"}, {{"a.dat", FileText(a)}, {"b.dat", FileText(b)}}, "99\nb.dat\n3\n\n\n\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Name of input data file? b.dat"));
  EXPECT_EQ(Count(r.out, "Enter number of transformation to do:"), 2);
  // The answer 99 becomes the default of the next menu.
  EXPECT_TRUE(Contains(r.out, "Number? (/ =>  0)  99\n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Number? (/ => 99)  3\n")) << r.out;
  // Leaving through 99 drops the first file without transforming it, so it must have no output.
  EXPECT_FALSE(r.Exists("a.E12"));
  ASSERT_TRUE(r.Exists("b.E12"));
  ExpectTransformFile(r.File("b.E12"), 3, b);

  // "/" at that menu keeps 99: a third file is asked for.
  const e2e::Result k = Ixq({"a.dat"}, {{"a.dat", FileText(a)}, {"b.dat", FileText(b)}},
                            "99\nb.dat\n/\na.dat\n4\n\n\n\n\n");
  ASSERT_EQ(k.status, 0) << k.out << k.err;
  // The first name came from the command line, so only the two later files are asked for, while
  // the menu appears three times: for 99, for the slash and for 4.
  EXPECT_EQ(Count(k.out, "Name of input data file? "), 2) << k.out;
  EXPECT_EQ(Count(k.out, "Enter number of transformation to do:"), 3);
  ASSERT_TRUE(k.Exists("a.E12"));
  ExpectTransformFile(k.File("a.E12"), 4, a);
}

// ---------------------------------------------------------------- by switch

TEST(IxqRun, EveryTransformationBySwitch) {
  for (int itype = 1; itype <= 11; ++itype) {
    SCOPED_TRACE(std::string("switch ") + kSwitch[itype - 1]);
    const Spectrum s = Make(itype);
    // No input is supplied: the switch replaces the menu, /Q the three extrapolation questions,
    // and the second name the output dialogue. The name has no dot, so the program adds the
    // extension of the transformation.
    const e2e::Result r =
        Ixq({"in.dat", "out", kSwitch[itype - 1], "/Q"}, {{"in.dat", FileText(s)}});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(Contains(r.out, "Enter number of transformation"));
    EXPECT_FALSE(Contains(r.out, "Enter freq."));
    EXPECT_FALSE(Contains(r.out, "Enter exponent"));
    EXPECT_FALSE(Contains(r.out, "Extrapolation procedure"));
    EXPECT_FALSE(Contains(r.out, "Output filespec"));
    const std::string name = std::string("out.") + kExt[itype - 1];
    ASSERT_TRUE(r.Exists(name)) << r.out;
    ExpectTransformFile(r.File(name), itype, s);
  }
}

TEST(IxqRun, SwitchWordsAndTheirOrder) {
  // Only the two scaling questions remain to be answered. The other switches settle WA, DE and
  // COND, and the output name is given.
  const Spectrum s = Make(7);
  // /FA asks for the scaling, /F alone is transformation 7, and the long
  // forms WA, DE, COND work through their first letter.
  const e2e::Result r = Ixq({"in.dat", "out", "/FA", "/F", "/WA5E4", "/DE2.5", "/COND-1"},
                            {{"in.dat", FileText(s)}}, "2\n0.5\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "Data <== Factr*(Data - Dzero) Enter Factr   (/ =>   1.0     ) 2"))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "Enter Dzero   (/ => ")) << r.out;
  EXPECT_TRUE(Contains(r.out, " ) 0.5")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Enter freq."));
  ASSERT_TRUE(r.Exists("out.F12"));
  Spectrum scaled = s;
  // The offset is subtracted before the factor is applied, so a value of 10 becomes (10 - 0.5) * 2
  // = 19. The data column of the output must show these scaled values and not those in the file.
  for (float& v : scaled.y) v = (v - 0.5f) * 2.0f;
  ExpectTransformFile(r.File("out.F12"), 7, scaled, false, 5.0e4f, 2.5f, -1.0f);
  EXPECT_TRUE(
      Contains(r.File("out.F12"), "Extrapolation: WA =   5.00E+04, De =  2.50, Cond =    -1.00"));
}

TEST(IxqRun, SwitchesGluedAndDashed) {
  const Spectrum s = Make(4);
  // One argument carries the file name and two lower-case switches, and the other uses a dash and
  // the single-letter form. No output name is given, so the one blank line accepts the proposed
  // in.E12.
  const e2e::Result r = Ixq({"in.dat/e2/q", "-W2E5"}, {{"in.dat", FileText(s)}}, "\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  ASSERT_TRUE(r.Exists("in.E12")) << r.out;
  ExpectTransformFile(r.File("in.E12"), 4, s, false, 2.0e5f);
}

TEST(IxqRun, UnknownSwitchWarnsAndPauses) {
  const Spectrum s = Make(4);
  // The blank line answers the pause, since nothing else is asked in this run. The switches after
  // the unknown one must still take effect, which the written file shows.
  const e2e::Result r = Ixq({"in.dat", "out", "/Z", "/E2", "/Q"}, {{"in.dat", FileText(s)}}, "\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "\a?-Ixq-W-Ignoring unknown command! /Z")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Pause - Please enter a blank line")) << r.out;
  EXPECT_TRUE(r.Exists("out.E12"));
}

// ---------------------------------------------------------------- questions

TEST(IxqRun, WABelowTheDataIsRaisedAndAsked) {
  // Ending at 2000 with spacing 10: XEND = 2010, a WA below it becomes
  // 5 XEND = 10050 and is asked even though a switch gave it.
  const Spectrum s = Make(4, 200, 10.0f, 10.0f);
  // With DE and COND settled by switches, the raised WA is the only question left, and the blank
  // line accepts it.
  const e2e::Result r =
      Ixq({"in.dat", "out", "/E2", "/W500", "/D1", "/C0"}, {{"in.dat", FileText(s)}}, "\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // 10050 shown with three digits, the exact tie rounded away from zero; the
  // transform itself is checked with 10050 below.
  EXPECT_TRUE(
      Contains(r.out, "Enter freq. at which free electron behavior sets in   (/ =>  1.01E+04 ) \n"))
      << r.out;
  EXPECT_TRUE(
      Contains(r.File("out.E12"), "Extrapolation: WA =   1.01E+04, De =  1.00, Cond =      .00"));
  ExpectTransformFile(r.File("out.E12"), 4, s, false, 10050.0f);

  // A typed WA inside the data: warning, XEND, and the question again.
  const e2e::Result r2 =
      Ixq({"in.dat", "out", "/E2", "/D1", "/C0"}, {{"in.dat", FileText(s)}}, "1500\n/\n");
  ASSERT_EQ(r2.status, 0) << r2.out << r2.err;
  EXPECT_TRUE(Contains(r2.out, "\a?-Ixq-W-Freq. must be above maximum freq. in data.")) << r2.out;
  EXPECT_TRUE(Contains(r2.out, "(/ =>  2.01E+03 ) /")) << r2.out;
  ExpectTransformFile(r2.File("out.E12"), 4, s, false, 2010.0f);
}

TEST(IxqRun, FitOfDEKeepsTheAskedValueInTheHeader) {
  const Spectrum s = Make(4);
  const e2e::Result r = Ixq({"in.dat", "out", "/E2"}, {{"in.dat", FileText(s)}},
                            "\n1.5\n\n");  // WA kept, DE 1.5, COND kept
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.File("out.E12"), ", De =  1.50,"));
  ExpectTransformFile(r.File("out.E12"), 4, s, false, 1.0e6f, 1.5f);

  // The letter F in place of a number asks for the fit. The header still shows 1.00, the default
  // on offer, although the engine is called with the fit turned on, so the header alone does not
  // reveal the exponent used.
  const e2e::Result f = Ixq({"in.dat", "out", "/E2"}, {{"in.dat", FileText(s)}}, "\nF\n\n");
  ASSERT_EQ(f.status, 0) << f.out << f.err;
  EXPECT_TRUE(Contains(f.out, "(F for fit)  (/ =>   1.0     ) F"));
  EXPECT_TRUE(Contains(f.File("out.E12"), ", De =  1.00,"));
  ExpectTransformFile(f.File("out.E12"), 4, s, true);
}

TEST(IxqRun, FitOfDEThatIsImpossibleFallsBackToTheAskedValue) {
  // The last four values change sign: no logarithmic fit; DE as asked.
  Spectrum s = Make(6);
  // Turning the sign of the second to last value, index 298 of 300, puts one negative number among
  // the positive ones in the tail, and a negative number has no real logarithm.
  s.y[s.y.size() - 2] = -s.y[s.y.size() - 2];
  const e2e::Result r =
      Ixq({"in.dat", "out", "/X2", "/C0", "/W1E6"}, {{"in.dat", FileText(s)}}, "F\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "\a?-FitHighFrequencyTail-W-Cannot fit DE")) << r.out;
  // The same file is compared with the engine run with the fit and without it. Both must match,
  // which proves that the failed fit leaves DE at 1 and does not merely print a warning.
  ExpectTransformFile(r.File("out.C12"), 6, s, true);
  ExpectTransformFile(r.File("out.C12"), 6, s, false);
}

TEST(IxqRun, CondMenuSelectsTheMetallicModel) {
  const Spectrum s = Make(10);
  // The first two blank lines keep WA and DE, and the third answer goes to the conductivity
  // question.
  const e2e::Result r = Ixq({"in.dat", "out", "/K"}, {{"in.dat", FileText(s)}}, "\n\n-1\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* l :
       {" Extrapolation procedure to DC:\n", " >0 => Input known DC conductivity (ohm-cm)-1\n",
        " =0 => Conductivity is zero:          s1 = 0\n",
        " -1 => Metallic conductivity assumed: s1 = const\n", "  (/ =>     0) -1"})
    EXPECT_TRUE(Contains(r.out, std::string(l).substr(1))) << l << r.out;
  EXPECT_TRUE(Contains(r.File("out.NK"), "Cond =    -1.00"));
  ExpectTransformFile(r.File("out.NK"), 10, s, false, 1.0e6f, 1.0f, -1.0f);
}

// ---------------------------------------------------------------- output

TEST(IxqRun, DefaultNamesAndColumnOrder) {
  struct Case {
    int itype;
    const char* name;
  };
  // These types cover both column orders: only 9 has its input first, the other three have it
  // second. The types 9 and 10 share a name, so the order is what keeps n and k in fixed columns.
  for (const Case& c : {Case{2, "SAMPLE.S12"}, Case{9, "SAMPLE.NK"}, Case{10, "SAMPLE.NK"},
                        Case{11, "SAMPLE.L12"}}) {
    const Spectrum s = Make(c.itype);
    // /Q silences the extrapolation questions but neither the menu nor the output name, so exactly
    // two lines are needed. The proposed name replaces the extension SG1 instead of adding to it.
    const e2e::Result r =
        Ixq({"SAMPLE.SG1", "/Q"}, {{"SAMPLE.SG1", FileText(s)}}, std::to_string(c.itype) + "\n\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_TRUE(r.Exists(c.name)) << r.out;
    // n, k in that order for 9 and 10; Re(1/eps) before the loss for 11.
    const std::vector<Point> p = Points(r.File(c.name));
    ASSERT_FALSE(p.empty());
    if (c.itype == 9) {
      EXPECT_FLOAT_EQ(p[0].a, s.y[0]);
    } else {
      EXPECT_FLOAT_EQ(p[0].b, s.y[0]);
    }
  }
}

TEST(IxqRun, OutputNameDialogue) {
  const Spectrum s = Make(4);
  // Every run below starts from this same map, so the old in.E12 is present again each time
  // whatever the run before did.
  const std::map<std::string, std::string> files = {{"in.dat", FileText(s)}, {"in.E12", "old\r\n"}};
  // Refused overwrite, then a blank name: nothing written, the old file kept.
  e2e::Result r = Ixq({"in.dat", "/E2", "/Q"}, files, "\nn\n\n");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(Contains(r.out, "\a?-Ixq-W-File in.E12 exists. Overwrite? (N) n")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Output Filespec?  "));
  // The file was given with a carriage return and comes back from the harness with a plain line
  // feed, so this still means that its content is unchanged.
  EXPECT_EQ(r.File("in.E12"), "old\n");
  // A new name gets the extension; an answer with a "." is kept.
  r = Ixq({"in.dat", "/E2", "/Q"}, files, "\nn\nnew\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Exists("new.E12"));
  // This name is free, so no overwrite question follows and one line of input is enough.
  r = Ixq({"in.dat", "/E2", "/Q"}, files, "res.txt\n");
  EXPECT_TRUE(r.Exists("res.txt"));
  // "Y" overwrites.
  r = Ixq({"in.dat", "/E2", "/Q"}, files, "\ny\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectTransformFile(r.File("in.E12"), 4, s);
}

TEST(IxqRun, HeaderLinesOnlyWhileThereIsRoom) {
  const Spectrum s = Make(4);
  // The header holds 60 lines in all. With 59 lines of its own the file leaves room for the source
  // line alone, and with 60 for neither added line. The file's own lines must be kept in both
  // cases.
  for (int lines : {59, 60}) {
    std::string text;
    for (int i = 1; i <= lines; ++i) text += "Header line " + std::to_string(i) + "\r\n";
    std::string body = FileText(s, "x");
    // Taking the body from the marker onward drops its title line, so the header contains exactly
    // the number of lines written by the loop.
    text += body.substr(body.find("/*"));
    const e2e::Result r = Ixq({"in.dat", "out", "/E2", "/Q"}, {{"in.dat", text}});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = r.File("out.E12");
    EXPECT_EQ(Contains(out, "Ixq transform of data from in.dat"), lines == 59);
    EXPECT_FALSE(Contains(out, "Extrapolation:"));
    EXPECT_TRUE(Contains(out, "Header line " + std::to_string(lines)));
  }
}

// ---------------------------------------------------------------- help

TEST(IxqRun, HelpPages) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, std::vector<std::string>{"/H"},
        std::vector<std::string>{"-?"}}) {
    const e2e::Result r = Ixq(args, {}, "\n\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The escape sequence clears the screen and moves the cursor home, once per page. Three pages
    // need two prompts between them, which the two blank lines answer.
    EXPECT_EQ(Count(r.out, "\x1b[2J\x1b[H"), 3) << r.out;
    EXPECT_EQ(Count(r.out, "Hit <cr> for more help. "), 2);
    for (const char* l :
         {"at high freqs the input is w^-DE up to w = WA",
          "and free-carrier behavior above w = WA.", "as metal (COND = <sigma>)",
          "using smooth connection to data (COND = -1)", "as insulator (COND = 0)",
          "Ixq F1A006.s1 /WA1E6 /D2.2 /C-1 /A", "WA = 1,000,000", "DE= 1.0",
          "Insulating low frequency behavior.", "/Q --- Use built-in defaults",
          "/H or /?      --- get help", "/F or /f      --- Ask about Factor to multipy data",
          "/W###, /WA### --- Start of free-electron behavior",
          "/D###, /DE### --- Exponent in interband region",
          "/C##, /COND## --- Low frequency extrapolation"})
      EXPECT_TRUE(Contains(r.out, l)) << l;
    // Help takes the place of the normal start, so the opening banner must not appear.
    EXPECT_FALSE(Contains(r.out, "Version 0.9"));
  }
  // A help answer to the name question.
  const e2e::Result r = Ixq({}, {}, "/h\n\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out, "Name of input data file? /h"));
  EXPECT_EQ(Count(r.out, "Hit <cr> for more help. "), 2);
}

TEST(IxqRun, BlankNameEnds) {
  const e2e::Result r = Ixq({}, {}, "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Contains(r.out, "Name of input data file? "));
}

// ---------------------------------------------------------------- refused input

TEST(IxqRun, RefusedInputs) {
  struct Case {
    std::string data;
    std::string message;
  };
  // Apart from the first case, each set has at least four points, so the count check cannot hide
  // the fault in the frequencies. The messages count points from 1: in the second case 200 is
  // point 3 and 300 is point 2.
  const Case cases[] = {
      {"T\r\n/*\r\n100 1\r\n200 2\r\n300 3\r\n", "?-Ixq-E-Too few data points: 3 given, 4 needed"},
      {"T\r\n/*\r\n100 1\r\n300 2\r\n200 3\r\n400 4\r\n500 5\r\n",
       "?-Ixq-E-Frequencies must rise strictly: data point 3 (200.) is not above point 2 (300.)"},
      {"T\r\n/*\r\n0 1\r\n100 2\r\n200 3\r\n300 4\r\n400 5\r\n",
       "?-Ixq-E-Frequencies must be positive: data point 1 has frequency 0."},
      {"T\r\n/*\r\n-100 1\r\n100 2\r\n200 3\r\n300 4\r\n400 5\r\n",
       "?-Ixq-E-Frequencies must be positive: data point 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Both by switch and by menu: the check comes before the menu.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"in.dat", "/E2", "/Q"}, std::vector<std::string>{"in.dat"}}) {
      // The typed answers would select and run transformation 4 if the menu were reached, so the
      // missing in.E12 shows that the data were refused before that.
      const e2e::Result r = Ixq(args, {{"in.dat", c.data}}, "4\n\n\n\n\n");
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_TRUE(Contains(r.out, c.message)) << r.out;
      EXPECT_TRUE(Contains(r.out, "No output written."));
      EXPECT_FALSE(Contains(r.out, "Now Ixq transforming"));
      EXPECT_FALSE(r.Exists("in.E12"));
    }
  }
  // No point at all: the reader says so.
  const e2e::Result r = Ixq({"in.dat", "/E2", "/Q"}, {{"in.dat", "T\r\n/*\r\n"}}, "");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-READIN-E-No readable data point in file in.dat.")) << r.out;
  EXPECT_FALSE(Contains(r.out, "Now Ixq transforming"));
}

TEST(IxqRun, ResultThatIsNotANumberIsNotWritten) {
  // A scaling that overflows single precision leaves nothing finite.
  const Spectrum s = Make(4, 20);
  // The 20 points end at 200, where the value is about 0.23. Scaled by 1e38 it is about 2.3e37,
  // still below the float limit near 3.4e38, so the input stays finite and the overflow arises in
  // the calculation that follows.
  const e2e::Result r =
      Ixq({"in.dat", "out", "/E2", "/Q", "/FA"}, {{"in.dat", FileText(s)}}, "1e38\n\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-Ixq-E-The transform gave values that are not numbers")) << r.out;
  EXPECT_FALSE(r.Exists("out.E12"));
}

TEST(IxqRun, HugeExponentIsNoUndefinedConversion) {
  // DE far beyond the range of an integer, by switch and typed as a long run
  // of digits: the transform has no finite result, and the program says so
  // (a sanitizer build would end with its own status on an overflowing
  // conversion).
  const Spectrum s = Make(4, 20);
  const std::string digits(60, '9');
  // The value 1e30 still fits a float, while 60 nines, about 1e60, do not. The second run goes
  // through the typed question: a blank for WA, the digits for DE, a blank for COND. Neither run
  // supplies an output name, as the failure comes before it is needed.
  for (const auto& [args, input] :
       {std::pair<std::vector<std::string>, std::string>{{"in.dat", "/E2", "/Q", "/D1e30"}, ""},
        {{"in.dat", "/E2"}, "\n" + digits + "\n\n"}}) {
    const e2e::Result r = Ixq(args, {{"in.dat", FileText(s)}}, input);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "?-Ixq-E-The transform gave values that are not numbers")) << r.out;
    EXPECT_FALSE(r.Exists("in.E12"));
  }
}

TEST(IxqRun, LargestFileIsTransformed) {
  // 8200 points, the most the program reads; one more is dropped with the
  // reader's warning.
  Spectrum s = Make(4, 8201, 1.0f, 1.0f);
  const e2e::Result r = Ixq({"in.dat", "out", "/E2", "/Q"}, {{"in.dat", FileText(s)}});
  // The point left out ends the run with status 1.
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Contains(r.out, "No. of data points exceeds  8200")) << r.out;
  const std::vector<Point> p = Points(r.File("out.E12"));
  ASSERT_EQ(p.size(), 8200u);
  // The expected result must come from the same 8200 points the program kept, so the last one is
  // removed from both vectors. With it left in, the engine would see a longer spectrum and give
  // different values.
  s.x.pop_back();
  s.y.pop_back();
  std::vector<float> z(s.x.size());
  ASSERT_EQ(ixq::TransformKramersKronig(s.x, s.y, z, 4, false, 0, 1e6f, 1), ixq::Status::kOk);
  // Every 97th point is compared, 85 in all from index 0 to 8148. For type 4 the result stands in
  // column a.
  for (std::size_t i = 0; i < p.size(); i += 97) EXPECT_NEAR(p[i].a, z[i], 1e-6 * std::fabs(z[i]));
}

}  // namespace
