// The expression evaluator: rewrites the text call by call, innermost first.
#pragma once

#include <string_view>

#include "core/messages.h"

namespace morvik {

// Evaluates `expr` (at most a working text). On success returns ok with the
// final text in result_buf; on failure a message has been written.
// Not re-entrant: it works in static buffers.
status evaluate_expression(std::string_view expr);

}  // namespace morvik
