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

namespace palor {

// The two roots of a x^2 + b x + c = 0, scaled by a power of two near
// sqrt(2 |a c|) against overflow, the root of smaller magnitude first when
// they are real. IERR 0; 65 ('A') when a = b = 0 (roots -H and H, with H
// the float 7CFFFFFF hexadecimal); 66 ('B') when a = 0 alone (root1 = -c/b,
// root2 = H with the sign of -b). A complex pair comes as (h/a', -|Q/a'|)
// and (h/a', |Q/a'|).
void SolveQuadratic(float a, float b, float c, std::complex<float>& root1,
                    std::complex<float>& root2, int& ierr);

// The program: reads "PAL.PRM" in the current directory and each triple it
// names, asks whether the passes of every point are to be shown, and writes
// one output file per triple. Ends with a stop.
[[noreturn]] void PalorMain();

}  // namespace palor
