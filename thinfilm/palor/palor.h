// Palor: the index n and extinction coefficient k of a thick, weakly
// absorbing slab from its transmittance and reflectance spectra.
//
// The slab is incoherent: with the single-surface reflectance RS and the
// internal transmission A = exp(-alpha d) of one pass,
//   R = RS (1 + T A),   T = (1 - RS)^2 A / (1 - RS^2 A^2),
// inverted at every frequency by three passes of
//   RS = R / (T A + 1),  then A = the positive root of RS^2 T A^2 + (1 - RS)^2 A - T = 0,
// starting from the A of the point before (1 at the first). Then
// n = (1 + sqrt RS) / (1 - sqrt RS) and k = -ln A / (4 pi nu d).
//
// The job file "PAL.PRM" holds the thickness d in cm on its first record,
// then triples of records naming a transmission file, the reflectance file
// of the same slab and the output file to create.
#pragma once

#include <complex>
#include <string>
#include <vector>

#include "console/listread.h"

namespace palor {

// The two roots of a x^2 + b x + c = 0, scaled by a power of two near
// sqrt(2 |a c|) against overflow, the root of smaller magnitude first when
// they are real. IERR 0; 65 ('A') when a = b = 0 (roots -H and H, with H
// the float 7CFFFFFF hexadecimal); 66 ('B') when a = 0 alone (root1 = -c/b,
// root2 = H with the sign of -b). A complex pair comes as (h/a', -|Q/a'|)
// and (h/a', |Q/a'|).
void SolveQuadratic(float a, float b, float c, std::complex<float>& root1,
                    std::complex<float>& root2, int& ierr);

// The job file's thickness: the first value of its records, read free-format.
con::ListStatus ReadThickness(con::RecordSource& job, float& d);

// A spectrum's header: records up to and including the first that begins
// with "/*", each held as its first 60 characters (in ECHO). False when the
// records end before one does.
bool ReadHeader(con::RecordSource& in, std::vector<std::string>& echo);

// The next point of a spectrum: two values read free-format (what follows
// them on their record is ignored).
con::ListStatus ReadPoint(con::RecordSource& in, float& nu, float& v);

// The three passes at one point (frequency NU, transmittance T, reflectance
// R, thickness D in cm) from the internal transmission A, which they update;
// with SHOW each pass's nu, R, RS, n and A as a console record. RECORD
// receives the output record (a blank, nu F9.2, two blanks, n F10.3, k
// F10.6, RS F7.3). False when the point has no finite n and k (A <= 0 or
// RS >= 1; RECORD is then empty), or when the record could not be read back
// (a value its field cannot hold, or a k that fills its field and runs into
// n): A is then as it was.
bool InvertPoint(float nu, float t, float r, float d, bool show, float& a, std::string& record);

// The program: reads "PAL.PRM" in the current directory and each triple it
// names, asks whether the passes of every point are to be shown, and writes
// one output file per triple. Ends with a stop.
[[noreturn]] void PalorMain();

}  // namespace palor
