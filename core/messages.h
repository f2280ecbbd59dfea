// The message shapes. Every failure is one line on the standard error stream;
// handlers report through these functions and never format messages of their
// own. Each returns the failure status -1, so a handler can `return` it.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/status.h"

namespace morvik {

// Shared reason phrases.
inline constexpr std::string_view reason_cant_open = "can't open";
inline constexpr std::string_view reason_cant_read = "can't read";
inline constexpr std::string_view reason_cant_seek = "can't seek";
inline constexpr std::string_view reason_path_not_found = "path or file name not found";

// The name a handler's messages begin with: the name of its table entry,
// which the dispatcher sets for the length of the call (a handler never
// writes its own name).
void set_call_name(std::string_view name);
std::string_view call_name();

// "%s(%s): invalid arguments\n" for the call being handled; on a terminal,
// the function's topic line of the help text follows on a line of its own.
status fail_invalid(std::string_view args);
// Where that line comes from: `topic_line` gives the topic line of a
// function's entry in the help text, or an empty text when there is none
// (the program sets it at start-up; until then no line follows).
void use_topic_lines(std::string_view (*topic_line)(std::string_view function));
// "%s(%s): %s\n": a reason phrase or a fixed phrase of the handler.
status fail_reason(std::string_view args, std::string_view reason);
// "%s(%s): %s %s\n": a reason and what it concerns (a file name).
status fail_reason(std::string_view args, std::string_view reason, std::string_view what);
// "%s(%s): not available on this host\n": a device the host does not offer.
status fail_unavailable(std::string_view args);
// "%s(%s): unknown function\n"
status fail_unknown(std::string_view name, std::string_view args);
// "%s(%s): result too long\n": a result or rebuilt text beyond a working
// text, for the call `fn` (the dispatcher and the evaluator name it).
status fail_too_long(std::string_view fn, std::string_view args);

// A message line of any other shape, given as pieces; a new line is not added.
void report(std::string_view a, std::string_view b = {}, std::string_view c = {}, std::string_view d = {},
            std::string_view e = {});
// A message line with one unsigned number: report_number("batch file aborted at line ", n, "\n").
void report_number(std::string_view before, std::uint64_t n, std::string_view after);

}  // namespace morvik
