// The expression evaluator: rewrites the text call by call, innermost first.
#pragma once

#include <string_view>

#include "core/messages.h"

namespace morvik {

// Evaluates `expr` (at most a working text). On success returns ok with the
// final text in result_buf; on failure a message has been written.
// Not re-entrant: it works in static buffers.
//
// Two settings of the start-up environment change it, read once, at the
// first text that holds a parenthesis:
//  * MORVIK_LITERAL=1: results are data. Their parentheses and commas take
//    no part in matching and separate no arguments, their letters name no
//    function; a '(' with no letter directly before it and the ')' that
//    closes it are plain text. Commas typed in the text still separate.
//  * MORVIK_TRACE=1: every call writes a line on the standard error stream
//    once it has run: the call as found, " -> ", and its result, or
//    "failed", or "exit N" when it ends the run.
// Any other value, or none, leaves the evaluator as it is.
status evaluate_expression(std::string_view expr);

// Whether the last evaluation ran any call (in the literal mode a plain
// parenthesis is none).
bool evaluator_ran_a_call();

// Whether MORVIK_TRACE=1 is set (for the lines of batch).
bool evaluator_traces();

// The run ends with `code` from inside the calls under way: traced, they
// say so.
void trace_run_end(int code);

// Test seam: the next evaluation reads the settings again.
void evaluator_test_reread_settings();

}  // namespace morvik
