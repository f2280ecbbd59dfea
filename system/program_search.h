// Finding the program that `exec` runs.
#pragma once

#include <string_view>

#include "base/text.h"

namespace morvik {

// A name that carries a path (a '\' or '/', or a drive and ':') is a DOS
// path, resolved through the drives. A bare name is searched in the
// directories of PATH. In each place the name is tried as given and, when it
// has no extension, with ".com" and then ".exe" added. Leaves the host path
// of the first candidate that exists in `path`; false when none does.
bool find_program(std::string_view name, bounded_text<4095>& path);

}  // namespace morvik
