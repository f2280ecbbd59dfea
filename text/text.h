// Text: string functions, keyboard input of a key or a line, byte-wise
// comparison and character classes. Positions count from 1; lengths and
// positions count bytes, and every byte is an ordinary character.
#pragma once

#include "core/handler.h"

namespace morvik {

// Taking text apart, measuring, joining, case, search and replacement.
status fn_asc(text& args);
status fn_chr(text& args);
status fn_concat(text& args);
status fn_len(text& args);
status fn_left(text& args);
status fn_right(text& args);
status fn_mid(text& args);
status fn_low(text& args);
status fn_up(text& args);
status fn_pos(text& args);
status fn_replace(text& args);

// Keyboard input.
status fn_char(text& args);
status fn_string(text& args);

// Byte-wise comparison ("1" or "0").
status fn_eqs(text& args);
status fn_nes(text& args);
status fn_lts(text& args);
status fn_les(text& args);
status fn_gts(text& args);
status fn_ges(text& args);

// Character classes ("1" or "0"; empty text is in every class).
status fn_alpha(text& args);
status fn_num(text& args);
status fn_number(text& args);

}  // namespace morvik
