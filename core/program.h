// The program flow: host options, the command tail, evaluation and the store.
#pragma once

namespace morvik {

// Runs one invocation; returns the exit code (0, 255, or what `level` or
// `batch` decide by ending the process themselves).
int morvik_main(int argc, char** argv);

// Ends the process from inside an evaluation (`level`, `batch`).
[[noreturn]] void program_exit(int code);

}  // namespace morvik
