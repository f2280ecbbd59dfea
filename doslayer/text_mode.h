// DOS's text mode on the way out: every line feed is written as a carriage
// return and a line feed (a CR already before it stays, as DOS's own text
// mode leaves it). Files opened for appending text are written so on every
// host, and on DOS the console streams too.
#pragma once

#include <cstddef>
#include <string_view>

namespace morvik {

// Gives `text`, translated, to `put` in pieces; every piece is put even
// after one failed. False when one failed.
bool text_mode_write(std::string_view text, bool (*put)(void* ctx, const char* data, std::size_t n), void* ctx);

}  // namespace morvik
