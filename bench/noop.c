/* The limit of start-up: a program that does nothing, built static with -O2
   as the program is, so that the benchmarks can show what MORVIK adds to
   starting a process. */
int main(void) { return 0; }
