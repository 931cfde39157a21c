// The type of the language's numbers between their texts: the x87's 80-bit
// extended type, which the desktop builds compute in as long double. Where
// long double is another type (WebAssembly's is binary128) the same numbers
// come from Float80, its exact model in integers, so that a quest reads the
// same digits everywhere.
#pragma once

#include <cfloat>

#if LDBL_MANT_DIG == 64
#define BERESTA_SOFT_EXTENDED 0
namespace beresta {
using Extended = long double;
}  // namespace beresta
#else
#define BERESTA_SOFT_EXTENDED 1
#include "base/float80.h"
namespace beresta {
using Extended = Float80;
}  // namespace beresta
#endif
