// The generation step exactly as designed: plain list walks, quadratic in the
// population. Tests and the benchmark hold the engine's step against it.
#pragma once

#include "life/ConwayLG.h"

void ConwayLG_oracleStep(ConwayLG_t* world);
