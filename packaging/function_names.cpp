// Prints the names of the built-in functions, one a line, from the function
// table: the build writes them into the shell completions.
#include "app/function_table.h"
#include "doslayer/console.h"

int main() {
  using namespace morvik;
  for (std::size_t i = 0; i < function_count; ++i) {
    con_write(con_stream::out, function_table[i].name);
    con_write(con_stream::out, "\n");
  }
  con_flush();
  return 0;
}
