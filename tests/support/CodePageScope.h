// Sets the code page for one test and puts the previous one back.
#pragma once
#include "core/CodePage.h"

namespace lf::testing {

using CodePageScope = core::CodePageInUse;

}  // namespace lf::testing
