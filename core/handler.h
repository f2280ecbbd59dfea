// The handler contract.
//
// Every built-in function is a free function with the `function_handler`
// signature, reached only through the function table. It receives the
// argument text (the text between the call's parentheses after inner calls
// were replaced; at most a working text, never a parenthesis; it may be
// changed in place), leaves its result in `result_buf` and returns `ok`, or
// reports through core/messages.h and returns `failed`.
//
// A result that does not fit `result_buf` raises its overflow flag; the
// dispatcher then fails the call with "result too long". Handlers never need
// to test the length themselves, and nothing can be written past the buffer.
#pragma once

#include "base/text.h"
#include "core/messages.h"

namespace morvik {

using function_handler = status (*)(text& args);

// The one result buffer that all handlers and the evaluator share.
extern text result_buf;

}  // namespace morvik
