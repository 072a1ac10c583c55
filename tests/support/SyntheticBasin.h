// The headless run tool's synthetic basin, for tests.
#pragma once

#include "runtool/SyntheticBasin.h"

namespace dv::test {
using runtool::ListSyntheticSimulation;
using runtool::MakeSyntheticBasin;
}  // namespace dv::test
