// The function table: every built-in function once, in the order in which
// the dispatcher compares their names (function_table.cpp says what the
// order is for).
#pragma once

#include <cstddef>

#include "core/dispatch.h"

namespace morvik {

extern const function_entry function_table[];
extern const std::size_t function_count;

// Hands the table to the dispatcher (main does, before anything else runs).
void use_builtin_functions();

}  // namespace morvik
