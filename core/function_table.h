// The function table: every built-in function, in lookup order.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/handler.h"

namespace morvik {

struct function_entry {
  const char* name;  // lower-case ASCII letters
  function_handler handler;
};

extern const function_entry function_table[];
extern const std::size_t function_count;

// Looks `name` up without regard to case (A-Z taken as a-z) and calls its
// handler with `args`, passing its status back; an unknown name is reported.
status dispatch_function(std::string_view name, text& args);

}  // namespace morvik
