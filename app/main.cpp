/*
 * Prepares the DOS layer, registers the built-in functions, then exits with morvik_main's result.
 */
#include "app/function_table.h"
#include "core/program.h"
#include "doslayer/process.h"

int main(int argc, char** argv, char** envp) {
  morvik::dos_startup_main(argc, argv, envp);
  morvik::use_builtin_functions();
  morvik::dos_exit(morvik::morvik_main(argc, argv));
}
