// System queries and program execution.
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

}  // namespace morvik
