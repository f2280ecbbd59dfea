// The dispatcher: calls a built-in function by name through the table the
// program hands it at start-up (the table itself lies above every function
// folder, in app/function_table.cpp).
#pragma once

#include <cstddef>
#include <string_view>

#include "core/handler.h"

namespace morvik {

struct function_entry {
  const char* name;  // lower-case ASCII letters
  function_handler handler;
};

// The functions the dispatcher knows from now on: `count` entries in lookup
// order. Until it is called, every name is unknown.
void use_functions(const function_entry* table, std::size_t count);

// Looks `name` up without regard to case (A-Z taken as a-z) and calls its
// handler with `args`, passing its status back; an unknown name is reported,
// and on a terminal the names near it follow on a line of their own.
status dispatch_function(std::string_view name, text& args);

// The names of the known functions within two edits (a letter added,
// removed or replaced; case ignored) of `written`, the nearest first (in the
// table's order among equals), at most three: how many there are in `out`.
std::size_t near_function_names(std::string_view written, const char* (&out)[3]);

}  // namespace morvik
