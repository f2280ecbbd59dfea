// Batch scripts: batch(file) runs a file of assignment lines in this process.
#pragma once

#include "core/handler.h"

namespace morvik {

// Runs every line of the script in turn and then ends the process with exit
// code 0; returns only on failure (-1), after "batch file aborted at line N".
status fn_batch(text& args);

}  // namespace morvik
