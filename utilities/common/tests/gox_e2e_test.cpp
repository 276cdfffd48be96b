// End-to-end runs of gox: JCAMP-DX files to data files, on the conversion
// driver.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles.h"
#include "harness.h"

namespace {

using e2e::Contains;
using e2e::Count;

std::string Dos(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

// The example file of the format's description, as an instrument writes it.
const std::string kFilm3 =
    Dos("##TITLE=Film 3\n##JCAMP-DX=4.24\n##ORIGIN=Lab 2\n##DATE=12/05/94\n##TIME=14:03:22\n"
        "##XUNITS=1/CM\n##YUNITS=TRANSMITTANCE\n##FIRSTX=400\n##LASTX=406\n##DELTAX=2\n"
        "##XFACTOR=1\n##YFACTOR=0.001\n##FIRSTY=0.5\n##MAXY=0.7\n##MINY=0.5\n##NPOINTS=4\n"
        "##XYDATA=(X++(Y..Y))\n400+500+600+700\n406+650\n##END=\n");

// A file without units, dates or scale labels but DELTAX.
const std::string kPlain = "##TITLE=Plain\n##DELTAX=1\n##XYDATA\n0+1+2+3\n##END=\n";

const std::string kFilm3Out =
    "TITLE=Film 3\n"
    "ORIGIN=Lab 2\n"
    "DATE=12/05/94\n"
    "TIME=14:03:22\n"
    "Wavenumber, data values from JCAMP file FILM3.DX\n"
    "    4 data points\n"
    "Freq      TRANSMITT\n"
    "/*\n"
    "400.    .5\n"
    "402.    .6\n"
    "404.    .7\n"
    "406.    .65\n";

e2e::Run Gox(std::vector<std::string> args, std::string input,
             std::map<std::string, std::string> files = {}) {
  e2e::Run r;
  r.program = "gox";
  r.args = std::move(args);
  r.input = std::move(input);
  r.files = {{"FILM3.DX", kFilm3}, {"PLAIN.DX", kPlain}};
  for (auto& [k, v] : files) r.files[k] = v;
  return r;
}

TEST(Gox, TheExampleFileWithTheDateBatchFile) {
  e2e::Result r = e2e::Execute(Gox({"FILM3.DX", "/D"}, ""));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.File("FILM3.JX"), kFilm3Out);
  EXPECT_EQ(r.RawFile("FIXDATE.BAT"), "Touch FILM3.JX /d05-12-94\r\nTouch FILM3.JX /T14:03:22\r\n");
  EXPECT_TRUE(Contains(r.out,
                       "Gox --- Version 1.1a\n"
                       "Program converts JCAMP file to a table of freq, data values.\n\n"
                       "TITLE=Film 3\n"))
      << r.out;
  // /D sets /Q: no name question, and the run ends after the output.
  EXPECT_EQ(Count(r.out, "Output filespec?"), 0);
  EXPECT_EQ(Count(r.out, "Next file"), 0);
}

TEST(Gox, TheOutputReadByTheNextProgramKeepsItsHeaderAndLabels) {
  // The header line gox adds begins like a column-label line; read back
  // (here by marovelle) it is still a header line, and the labels are the
  // file's own.
  e2e::Result r = e2e::Execute(Gox({"FILM3.DX", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  e2e::Run next;
  next.program = "marovelle";
  next.args = {"FILM3.JX", "/D2", "/X400,406", "/Q"};
  r = e2e::ExecuteIn(r.dir, next);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.File("FILM3.VK"),
            "TITLE=Film 3\n"
            "ORIGIN=Lab 2\n"
            "DATE=12/05/94\n"
            "TIME=14:03:22\n"
            "Wavenumber, data values from JCAMP file FILM3.DX\n"
            "Interpolation of FILM3.JX\n"
            "    4 data points\n"
            "Freq      TRANSMITT\n"
            "/*\n"
            "400.    .5\n"
            "402.    .6\n"
            "404.    .6999999\n"
            "406.    .6499999\n");
}

TEST(Gox, DefaultOutputNames) {
  struct NameCase {
    std::string input, offered;
  };
  for (const NameCase& c : std::vector<NameCase>{{"27T.DX1", "27T.JX1"},
                                                 {"FILM3.DX", "FILM3.JX"},
                                                 {"LONGNAME12.DX", "LONGNAME.JX"},
                                                 {"sub/film.dx", "sub/film.Jx"}}) {
    e2e::Result r = e2e::Execute(Gox({c.input}, "\n\n", {{c.input, kFilm3}}));
    ASSERT_EQ(r.status, 0) << c.input << r.out << r.err;
    EXPECT_TRUE(Contains(r.out, "Output filespec? (<cr> => " + c.offered + ")  ")) << r.out;
    std::string want = kFilm3Out;
    want.replace(want.find("FILM3.DX"), 8, c.input);
    EXPECT_EQ(r.File(c.offered), want) << c.input;
  }
}

TEST(Gox, NamesWithoutAnExtensionAreReadAsDX) {
  // 'NEXT' typed after an output of another extension is NEXT.DX.
  e2e::Result r =
      e2e::Execute(Gox({"27T.DX1"}, "\nNEXT\n\n\n", {{"27T.DX1", kFilm3}, {"NEXT.DX", kPlain}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(r.Exists("27T.JX1"));
  EXPECT_TRUE(Contains(r.File("NEXT.JX"), "Wavenumber, data values from JCAMP file NEXT.DX\n"));
  EXPECT_TRUE(Contains(r.out,
                       "Previous: 27T.DX1\nNext file (`/' for same data, <cr> to exit)? "
                       "NEXT\n"));
  // On the command line too.
  r = e2e::Execute(Gox({"PLAIN", "/Q"}, ""));
  EXPECT_TRUE(r.Exists("PLAIN.JX")) << r.out;
}

TEST(Gox, ALoneQuestionMarkIsAFileNameAndGivingUpEnds) {
  // "?" typed names the file '?.DX'; giving up on it ends the run.
  e2e::Result r = e2e::Execute(Gox({}, "?\n\n\n"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "Name of JCAMP file?  ?\n\a?-ReadJin-E-File ?.DX not found! "))
      << r.out;
  EXPECT_EQ(Count(r.out, "Gox --- Help"), 0);
  EXPECT_EQ(Count(r.out, "Name of JCAMP file?"), 1);
  // A name from the command line given up: the run failed, and the next
  // name is not read.
  r = e2e::Execute(Gox({"MISSING.DX", "OUT", "FILM3.DX"}, "\n\n"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(r.Exists("FILM3.JX"));
  EXPECT_FALSE(r.Exists("OUT"));
}

TEST(Gox, HelpAnswersAndSwitches) {
  for (const auto& [args, input] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"/H"}, ""}, {{"-?"}, ""}, {{"?"}, ""}, {{}, "/h\n"}, {{}, "/?\n"}}) {
    e2e::Result r = e2e::Execute(Gox(args, input));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Contains(r.out, "Gox --- Help")) << input;
    EXPECT_TRUE(Contains(r.out, "/D            --- Write fixDate batch file. (Sets /Q also.)"));
    EXPECT_TRUE(Contains(r.out, "Note: The fixDate batch file requires PD program TOUCH.COM."));
  }
  e2e::Result r = e2e::Execute(Gox({"/Z", "FILM3.DX", "/Q"}, "\n"));
  EXPECT_TRUE(Contains(r.out, "\a?-Gox-W-Ignoring unknown command! /Z")) << r.out;
  EXPECT_TRUE(r.Exists("FILM3.JX"));
}

TEST(Gox, QuietEndsAfterTheFirstOutput) {
  e2e::Result r = e2e::Execute(Gox({"FILM3.DX", "ONE.J", "PLAIN.DX", "/Q"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.File("ONE.J"), kFilm3Out);
  EXPECT_FALSE(r.Exists("PLAIN.JX"));
}

TEST(Gox, LabelsAndScaleValuesCarryOverWithAWarning) {
  // The second file has no units and no FIRSTX, DELTAX or YFACTOR.
  e2e::Result r = e2e::Execute(
      Gox({"FILM3.DX"}, "\nSECOND\n\n\n", {{"SECOND.DX", "##TITLE=Second\n##XYDATA\n1+100\n"}}));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(e2e::Numbers(r.File("SECOND.JX")), (std::vector<std::vector<double>>{{400, 0.1}}));
  EXPECT_TRUE(Contains(r.File("SECOND.JX"), "Freq      TRANSMITT\n"));
  for (const char* label : {"FIRSTX", "DELTAX", "YFACTOR"})
    EXPECT_TRUE(Contains(r.out, std::string("\a?-ReadJcamp-W-No ") + label + " label; using"))
        << label << r.out;
}

TEST(Gox, TheDateBatchFile) {
  // No DATE or TIME line: an empty batch file.
  e2e::Result r = e2e::Execute(Gox({"PLAIN.DX", "/D"}, ""));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.Exists("FIXDATE.BAT"));
  EXPECT_EQ(r.RawFile("FIXDATE.BAT"), "");
  // Shell characters in the date and time give no record, with a warning.
  const std::string evil = Dos(
      "##TITLE=Evil\n##DATE=12/05/94;rm -rf ~\n##TIME=;rm *\n##FIRSTX=0\n##LASTX=1\n"
      "##DELTAX=1\n##XFACTOR=1\n##YFACTOR=1\n##FIRSTY=1\n##MAXY=2\n##MINY=1\n##XYDATA\n0+1+2\n");
  r = e2e::Execute(Gox({"EVIL.DX", "/D"}, "", {{"EVIL.DX", evil}}));
  // The lines left out of the batch file end the run with status 1.
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.RawFile("FIXDATE.BAT"), "");
  EXPECT_TRUE(Contains(r.out,
                       "\a?-WriteFixDate-W-No command from header line 'TIME=;rm *' for "
                       "EVIL.JX; left out."))
      << r.out;
  EXPECT_TRUE(Contains(r.out, "header line 'DATE=12/05/94;rm -rf ~'"));
  // An output name the batch file cannot hold safely.
  r = e2e::Execute(Gox({"FILM3.DX", "a;b.jx", "/D"}, ""));
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(r.Exists("a;b.jx"));
  EXPECT_EQ(r.RawFile("FIXDATE.BAT"), "");
  // A refused output writes no batch file.
  r = e2e::Execute(Gox({"FILM3.DX", "EXIST.JX", "/D"}, "n\n\n", {{"EXIST.JX", "old"}}));
  EXPECT_EQ(r.File("EXIST.JX"), "old");
  EXPECT_FALSE(r.Exists("FIXDATE.BAT"));
}

TEST(Gox, FilesWithoutPointsWriteNothing) {
  const std::string no_point = "\a?-ReadJin-E-No readable data point in file BAD.DX.";
  const std::string no_delta = "\a?-ReadJcamp-E-No DELTAX label: the abscissas are unknown.";
  struct Bad {
    std::string what, text, message;
  };
  const std::vector<Bad> bad = {
      {"unsigned table", "##TITLE=U\n##DATE=1/2/3\n##DELTAX=2\n##XYDATA\n400 0.5 0.6 -0.7\n",
       no_point},
      {"compressed table", "##TITLE=C\n##DELTAX=2\n##XYDATA=(X++(Y..Y))\n400@A1B2J3\n", no_point},
      {"no DELTAX", "##TITLE=N\n##XYDATA\n400+1+2\n", no_delta},
      {"labels only", "##TITLE=L\n##DELTAX=2\n", no_delta},  // read again as the table
      {"empty", "", no_delta},
  };
  for (const auto& [what, text, message] : bad) {
    // The file is reported and the next name asked for; the run's status
    // tells the failure.
    e2e::Result r = e2e::Execute(Gox({"BAD.DX", "/D"}, "\n", {{"BAD.DX", text}}));
    EXPECT_EQ(r.status, 1) << what << r.out;
    EXPECT_FALSE(r.Exists("BAD.JX")) << what;
    EXPECT_FALSE(r.Exists("FIXDATE.BAT")) << what;
    EXPECT_TRUE(Contains(r.out, message)) << what << r.out;
    EXPECT_TRUE(Contains(r.out, "Name of JCAMP file?  \n")) << what;
  }
  // A good file after a bad one is still converted; the bad one's output
  // name goes with it and is never read as an input.
  e2e::Result r =
      e2e::Execute(Gox({"BAD.DX", "BAD.JX", "FILM3.DX", "/Q"}, "", {{"BAD.DX", bad.front().text}}));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.Exists("FILM3.JX"));
  EXPECT_FALSE(r.Exists("BAD.JX"));
  EXPECT_FALSE(Contains(r.out, "BAD.JX")) << r.out;
}

TEST(Gox, AScaleLabelThatIsNoNumberRefusesTheFileAndKeepsThePairs) {
  struct Case {
    std::string label, message;
  };
  const std::vector<Case> cases = {
      {"YFACTOR=nan", "\a?-ReadJcamp-E-YFACTOR is not a finite number: the values are unknown."},
      {"FIRSTX=NaN", "\a?-ReadJcamp-E-FIRSTX is not a finite number: the abscissas are unknown."},
      {"DELTAX=nan", "\a?-ReadJcamp-E-DELTAX is not a finite number: the abscissas are unknown."},
      {"YFACTOR=inf", "\a?-ReadJcamp-E-YFACTOR is not a finite number: the values are unknown."},
  };
  for (const Case& c : cases) {
    // The refused file's output name is not taken for the next input: the
    // second pair is converted as given.
    const std::string bad =
        "##TITLE=B\n##FIRSTX=400\n##DELTAX=2\n##" + c.label + "\n##XYDATA\n400+1+2+3\n##END=\n";
    const e2e::Result r =
        e2e::Execute(Gox({"BAD.DX", "B.JX", "PLAIN.DX", "P.JX"}, "\n", {{"BAD.DX", bad}}));
    EXPECT_EQ(r.status, 1) << c.label << r.out;
    EXPECT_TRUE(Contains(r.out, c.message)) << c.label << r.out;
    EXPECT_FALSE(Contains(r.out, "No readable data point")) << c.label << r.out;
    EXPECT_FALSE(r.Exists("B.JX")) << c.label;
    EXPECT_FALSE(Contains(r.out, "B.JX")) << c.label << r.out;
    EXPECT_EQ(e2e::Numbers(r.File("P.JX")),
              (std::vector<std::vector<double>>{{0, 1}, {1, 2}, {2, 3}}))
        << c.label;
  }
}

TEST(Gox, MoreValuesThanTheLimit) {
  std::string text = "##TITLE=Big\n##FIRSTX=1\n##DELTAX=1\n##XYDATA\n1";
  for (int i = 0; i < 16001; ++i) text += (i % 10 == 9) ? "+1\n1" : "+1";
  text += "\n";
  e2e::Result r = e2e::Execute(Gox({"BIG.DX", "/Q"}, "", {{"BIG.DX", text}}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.out,
                       "\a?-ReadJcamp-W-No. of data points exceeds 16000\n"
                       "Returning to main program with first 16000 points"));
  const std::string out = r.File("BIG.JX");
  EXPECT_TRUE(Contains(out, "16000 data points"));
  // The label lines stay in the header.
  EXPECT_TRUE(Contains(out, "TITLE=Big\nFIRSTX=1\nDELTAX=1\n"));
  EXPECT_TRUE(Contains(out, "\n16000.  1.\n"));
}

TEST(Gox, AMistypedValueIsAskedForAgain) {
  e2e::Result r =
      e2e::Execute(Gox({"T.DX", "/Q"}, "7\n", {{"T.DX", "##DELTAX=1\n##XYDATA\n0+1+1.2.3+3\n"}}));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Contains(r.out, "?-ReadNum-E-Mistyped number: +1.2.3")) << r.out;
  EXPECT_EQ(e2e::Numbers(r.File("T.JX")),
            (std::vector<std::vector<double>>{{0, 1}, {1, 7}, {2, 3}}));
}

TEST(Gox, TypedNamesBeyondTheListAreDropped) {
  std::string answer = "FILM3.DX ONE.J";
  for (int i = 0; i < 20; ++i) answer += " X";
  e2e::Result r = e2e::Execute(Gox({"/Q"}, answer + "\n"));
  ASSERT_EQ(r.status, 1) << r.out;
  EXPECT_TRUE(Contains(r.out, "\a?-Gox-W-Too many file names, 2 ignored.")) << r.out;
  EXPECT_TRUE(r.Exists("ONE.J"));
}

}  // namespace
