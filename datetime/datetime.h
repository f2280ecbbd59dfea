// Date and time pictures: `date` and `time`, and the formatter behind both.
#pragma once

#include <string_view>

#include "core/handler.h"

namespace morvik {

// Reads the clock once and lays it out by `picture` into result_buf: field
// letters become parts of the clock reading, "0" and "_" choose the padding
// of the next number, every other byte stands for itself. A result beyond
// a working text raises result_buf's overflow flag (the call then fails).
status format_picture(std::string_view picture);

status fn_date(text& args);  // default picture "K, W d, Y"
status fn_time(text& args);  // default picture "h:0m:0sa"

}  // namespace morvik
