# Building the DOS edition on Linux:
#   cmake -S . -B build-dos -G Ninja --toolchain cmake/dos-i386.cmake
# The program is a flat 32-bit image for a 386 with an x87, compiled
# freestanding, linked with ld and wrapped by the real-mode start
# (doslayer/dos/start.asm) into MORVIK.EXE; MORVIKT.EXE is the same image
# under the start of the tests, which takes forced points. No test program
# runs on the build machine: tests/dos/start_test.sh runs the results in
# DOSBox.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_FLAGS_INIT
    "-m32 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-pic -fno-stack-protector \
-mno-sse -mno-mmx -fno-math-errno -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables")

set(MORVIK_DOS ON)
find_program(MORVIK_NASM nasm REQUIRED)
find_program(MORVIK_LD NAMES ld.bfd ld REQUIRED)
find_program(MORVIK_OBJCOPY objcopy REQUIRED)
find_program(MORVIK_OBJDUMP objdump REQUIRED)
# 64-bit division and the like: clang's own builtins (Debian's 32-bit libgcc
# holds endbr32, which a 386 does not know).
find_file(MORVIK_DOS_BUILTINS libclang_rt.builtins-i386.a
          PATHS /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux /usr/lib/clang/14.0.6/lib/linux /usr/lib/llvm-14/lib/clang/14/lib/linux
          NO_DEFAULT_PATH REQUIRED)
