// The function table: every built-in function, in lookup order.
#pragma once

#include <cstddef>

#include "core/dispatch.h"

namespace morvik {

extern const function_entry function_table[];
extern const std::size_t function_count;

// Hands the table to the dispatcher (main does, before anything else runs).
void use_builtin_functions();

}  // namespace morvik
