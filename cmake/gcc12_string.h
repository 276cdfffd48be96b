// Included ahead of every C++ source by GCC 12 (see the top CMakeLists.txt).
//
// At -O2 and -O3 GCC 12 inlines std::string's insert and assignment of a
// short literal ("x" + s, s = "0", s.insert(p, "0")) and then warns that a
// memcpy inside libstdc++ may overlap itself (-Wrestrict), for copies that
// can never happen: a false positive of that compiler (GCC bug 105329).
// Including <string> here with that one warning off silences it for the
// library's own lines only; the warning stays on for every line of ours.
#pragma once
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
