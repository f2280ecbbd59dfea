// The system's own words for a Win32 error, for the layer's messages.
#pragma once

namespace morvik::win32 {

// The text of error `err` (GetLastError's), in the code page, without the
// line end and the full stop; "error N" where the system has none. Valid
// until the next call.
const char* error_text(unsigned long err);

}  // namespace morvik::win32
