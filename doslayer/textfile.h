// Reading a text file line by line, as a DOS program does with a stream
// opened "rt": a carriage return before a line feed is dropped and a Ctrl-Z
// ends the file.
//
// For now the name is opened as it stands, relative to the current
// directory; it is meant to go through the layer's DOS name resolution.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/text.h"

namespace morvik {

struct text_file {
  int fd = -1;
  char buf[4096];
  std::size_t pos = 0;
  std::size_t len = 0;
  int held = -1;       // a character read ahead after a carriage return
  bool ended = false;  // end of the file or a Ctrl-Z was met
};

// Opens `dos_name` for reading; false when it cannot be opened.
bool text_file_open(std::string_view dos_name, text_file& f);
// Reads as fgets does through a buffer of line.capacity() + 1 bytes: up to
// and including the next line feed, at most line.capacity() characters (a
// longer line comes in pieces). The text ends at the first NUL, as C's string
// functions would see it. False, with the line empty, at the end of the file.
bool text_file_read_line(text_file& f, text_base& line);
void text_file_close(text_file& f);

}  // namespace morvik
