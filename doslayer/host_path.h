// A host path: what the layer hands to the host by name (a program to run,
// the sound recording) or gets from it (a file named by a setting, the
// program's own files), and the host directories behind the drives. Only the
// layer makes one; the rest of the program passes it on unread.
#pragma once

#include <cstddef>

#include "base/sizes.h"
#include "base/text.h"

namespace morvik {

// host_path_max characters (base/sizes.h): 4,095; 127 on DOS.
using host_path_text = bounded_text<host_path_max>;

}  // namespace morvik
