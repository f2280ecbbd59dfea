// Inside the layer only: what the process's shared part (process.cpp: the
// start-up environment and its look-up, the usage text, the order of the
// exit) asks of the host it is built for, each host folder's process.cpp.
#pragma once

#include <cstddef>
#include <string_view>

namespace morvik::host {

// Whether the host matches the names of its environment ignoring case
// (entries whose name is empty, such as cmd.exe's "=C:=C:\", are never
// matched).
bool process_names_ignore_case();

// The lines of --help that are the host's own, each ending in a new line.
struct usage_parts {
  std::string_view uses;      // the program's uses beyond those of every host
  std::string_view quoting;   // how an expression is written where it runs
  std::string_view masters;   // the master environments, in the order of choice
  std::string_view settings;  // where the settings are described
  std::string_view help;      // how help() is asked and where MORVIK.DOC is found
  std::string_view asks;      // the host's own way of asking for this text (-h, /?)
};
const usage_parts& process_usage();

// Where the data files installed with the program lie: folders relative to
// the folder of the program's own executable, tried in this order, each
// ending in a separator ("" is that folder itself); `separators` are the
// characters that end a folder in the program's path.
struct data_places {
  std::string_view separators;
  const std::string_view* folders;
  std::size_t count;
};
const data_places& process_data_places();

// The start-up environment of a host that makes it when first asked for
// (DOS); nullptr where the start recorded it (dos_startup).
char** process_environ();

// Ends the process with `code` at once: the shared part has written all.
[[noreturn]] void process_end(int code);

}  // namespace morvik::host
