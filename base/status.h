// The status every layer returns: 0 for success, -1 for a failure that has
// already been reported.
#pragma once

#include <cstdint>

namespace morvik {

using status = std::int16_t;
inline constexpr status ok = 0;
inline constexpr status failed = -1;

}  // namespace morvik
