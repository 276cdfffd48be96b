// Wosek: least-squares fits of the factorised model of longitudinal and
// transverse optical phonons to one spectrum; without data it calculates the
// model on a frequency grid.
#pragma once

#include "fitting/driver.h"

namespace wosek {

extern const fit::FitterDef kWosek;

}  // namespace wosek
