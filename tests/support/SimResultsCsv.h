// SimResults as the headless run tool writes it, for tests.
#pragma once

#include "runtool/SimResultsCsv.h"

namespace dv::test {
using runtool::SimResultsCsv;
}  // namespace dv::test
