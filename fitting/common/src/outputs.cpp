// The fitting driver's outputs: the header notes, the parameter files and
// the spectra of the trial and least-squares cycles.
#include "fitting/driver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/driver.h"
#include "console/text.h"
#include "driver_parts.h"

namespace fit {

namespace {

// TEXT, or when it is empty the note built from NAME: BEFORE NAME AFTER.
std::string NoteOrBuilt(std::string_view text, std::string_view name, std::string_view before,
                        std::string_view after) {
  if (!text.empty()) return std::string(text);
  return std::string(before) + std::string(name) + std::string(after);
}

// After writing, eps_inf stays fixed for a data type without it.
void FixEpsInf(FitSession& s) {
  if (!s.HasEpsInf() && s.table.npar > 0) s.table.iter[Sz(s.table.npar - 1)] = 0;
}

// The notes common to the outputs from line K on; returns the next line.
int InputNote(FitSession& s, int k) {
  if (s.def.rules.file_notes && !con::IsBlank(s.prm_in))
    s.Note(k++, "Input parameter file was " + con::Trim(s.prm_in));
  return k;
}

int WrittenNote(FitSession& s, int k) {
  const std::string out = con::Trim(s.prm_out);
  if (s.def.rules.file_notes && !out.empty() && out != "/")
    s.Note(k++, "Parameters used written to " + out);
  return k;
}

}  // namespace

std::string FitterTexts::EyeballPrmNote() const {
  return NoteOrBuilt(eyeball_prm_note, name, "", " parameters from eyeball fit to data in ");
}

std::string FitterTexts::EyeballSpectrumNote() const {
  return NoteOrBuilt(eyeball_spectrum_note, name, "Spectrum calculated by ",
                     " from eyeball fit to data in ");
}

std::string FitterTexts::FitPrmNote() const {
  return NoteOrBuilt(fit_prm_note, name, "", " parameters from least-sq fit to data in ");
}

std::string FitterTexts::FitSpectrumNote() const {
  return NoteOrBuilt(fit_spectrum_note, name, "Spectrum calculated by ",
                     " from least-sqr fit to data in ");
}

// B: the end of a trial cycle.
void EndTrial(FitSession& s) {
  DrawModel(s);
  if (s.typed) {
    int k = s.Notes(s.nh, s.def.texts.EyeballPrmNote());
    k = InputNote(s, k);
    s.Note(k, "");
    CompleteSet(s);
    WritParm(s.table, s.spec.head, s.prm_out, s.prm_default, s.def.rules.group);
    FixEpsInf(s);
  }
  int k = s.Notes(s.nh, s.def.texts.EyeballSpectrumNote());
  k = InputNote(s, k);
  WrittenNote(s, k);
  WriteSpectrum(s, "EYE");
  s.first = false;
}

// E: the fitted parameter file and spectrum.
void FitOutputs(FitSession& s) {
  const int nfree = s.spec.N() - s.nfit;
  const std::string note = ResultNote(s.spec.N(), s.chisq, nfree, s.def.rules.form.note_n_chisq);
  int k = s.Notes(s.nh, s.def.texts.FitPrmNote());
  k = InputNote(s, k);
  s.Note(k, note);
  con::Write(" " + note);
  CompleteSet(s);
  // The uncertainties of the grid search stay as they are; the file gets
  // them scaled by the root of the reduced chi-square.
  optics::ParamTable written = s.table;
  if (s.def.rules.form.scale_sigma) {
    const float root = static_cast<float>(std::sqrt(std::max(s.chisq, 0.0)));
    for (int i = 0; i < written.npar; ++i) written.sigma[Sz(i)] *= root;
  }
  WritParm(written, s.spec.head, s.prm_out, s.prm_default, s.def.rules.group);
  FixEpsInf(s);
  const std::string out = con::Trim(s.prm_out);
  if (!out.empty() && out != "/") s.answer = 'Q';

  k = s.Notes(s.nh, s.def.texts.FitSpectrumNote());
  k = InputNote(s, k);
  WrittenNote(s, k);
  WriteSpectrum(s, "FIT");
}

void CompleteSet(FitSession& s) {
  if (s.table.npar != s.def.rules.group * s.Groups()) return;
  if (s.HasEpsInf() && !s.def.rules.append_constant) return;
  s.table.npar += 1;
  const std::size_t last = Sz(s.table.npar - 1);
  s.table.parm[last] = s.start[last] != 0.0f ? s.start[last] : 1.0f;
}

void WriteSpectrum(FitSession& s, std::string_view ext) {
  // Points where the model has no finite value stay out of the file.
  const FitSpectrum& sp = s.spec;
  std::vector<float> x, y;
  x.reserve(sp.x.size());
  y.reserve(sp.x.size());
  for (std::size_t i = 0; i < sp.x.size(); ++i) {
    if (!std::isfinite(sp.yfit[i])) continue;
    x.push_back(sp.x[i]);
    y.push_back(sp.yfit[i]);
  }
  const int n = static_cast<int>(x.size());
  if (n < sp.N())
    Message(s, 'W',
            "The model has no finite value at " + std::to_string(sp.N() - n) + " of the " +
                std::to_string(sp.N()) + " points; they are left out.");
  if (sp.N() > 0 && n == 0) {
    Message(s, 'E',
            std::string("No point of the model can be written; no ") + std::string(ext) +
                " spectrum.");
    con::NoteFailure();
    return;
  }
  std::string out = s.spectrum_out;  // the third file word, or blank for every output
  const FitterTexts& t = s.def.texts;
  const std::string_view base = t.output_base.empty() ? t.name : t.output_base;
  con::Putout(s.have_data ? std::string_view(s.data_name) : base, out, ext, x, y, n, sp.head,
              sp.labels, s.quick, false);
}

}  // namespace fit
