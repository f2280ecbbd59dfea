// System queries and program execution; devices, delay and sound; help
// and banner.
#pragma once

#include "core/handler.h"

namespace morvik {

status fn_ver(text& args);
status fn_rand(text& args);
status fn_if(text& args);
status fn_echo(text& args);
status fn_level(text& args);
status fn_exec(text& args);
status fn_free(text& args);
status fn_used(text& args);
status fn_total(text& args);

status fn_prn(text& args);
status fn_comm(text& args);
status fn_color(text& args);
status fn_delay(text& args);
status fn_sound(text& args);

status fn_help(text& args);
// The topic line of `function`'s entry in the help text ("add(a,b)"), or an
// empty text when the help text or its entry cannot be found.
std::string_view help_topic_line(std::string_view function);
status fn_info(text& args);

}  // namespace morvik
