# The DOS edition's programs: main and the libraries linked by ld into a flat
# image (image.ld), the image checked for instructions a 386 with an x87 does
# not have, and wrapped by the real-mode start into an MZ executable:
#   MORVIK.EXE   the program
#   MORVIKT.EXE  the same image under the start of the tests (forced points)
#   SMOKE.EXE, SMOKET.EXE  the start's own test image (tests/dos/smoke.cpp)
set(dos_dir ${CMAKE_CURRENT_SOURCE_DIR}/doslayer/dos)
set(MORVIK_DOS_HEAP_KB 256 CACHE STRING "The DOS image's heap, in KB")
set(MORVIK_DOS_STACK_KB 32 CACHE STRING "The DOS image's stack, in KB")

# The image's 32-bit side of the start: its header, entry, interrupt table
# and the way down to real mode and back.
set(switch_obj ${CMAKE_BINARY_DIR}/dos/switch.o)
add_custom_command(OUTPUT ${switch_obj}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
  COMMAND ${MORVIK_NASM} -f elf32 -w+error -o ${switch_obj} ${dos_dir}/switch.asm
  DEPENDS ${dos_dir}/switch.asm
  COMMENT "Assembling the image's side of the start")

add_library(morvik_main OBJECT app/main.cpp)
target_link_libraries(morvik_main PRIVATE morvik_core morvik_doslayer morvik_app)

# Every library of the program, from layers.txt, in one group for ld.
set(program_archives)
set(program_targets)
foreach(layer ${layers})
  string(REGEX REPLACE ":.*" "" layer "${layer}")
  separate_arguments(layer)
  foreach(folder ${layer})
    list(APPEND program_archives $<TARGET_FILE:morvik_${folder}>)
    list(APPEND program_targets morvik_${folder})
  endforeach()
endforeach()

# morvik_dos_exe(NAME OBJECTS objects... ARCHIVES archives... DEPENDS targets...):
# links build-dos/dos/NAME.elf and makes NAME.EXE and NAMET.EXE from it.
function(morvik_dos_exe name)
  cmake_parse_arguments(arg "" "" "OBJECTS;ARCHIVES;DEPENDS" ${ARGN})
  set(elf ${CMAKE_BINARY_DIR}/dos/${name}.elf)
  set(img ${CMAKE_BINARY_DIR}/dos/${name}.img)
  add_custom_command(OUTPUT ${img}
    COMMAND ${MORVIK_LD} -m elf_i386 --no-warn-rwx-segments -T ${dos_dir}/image.ld --gc-sections --defsym=__heap_size=${MORVIK_DOS_HEAP_KB}*1024
            --defsym=__stack_size=${MORVIK_DOS_STACK_KB}*1024 -o ${elf} ${switch_obj} ${arg_OBJECTS} --start-group
            ${arg_ARCHIVES} $<TARGET_FILE:morvik_dos_runtime> ${MORVIK_DOS_BUILTINS} --end-group
    COMMAND bash ${dos_dir}/check_image.sh ${MORVIK_OBJDUMP} ${elf}
    COMMAND ${MORVIK_OBJCOPY} -O binary ${elf} ${img}
    DEPENDS ${switch_obj} ${dos_dir}/image.ld ${dos_dir}/check_image.sh ${arg_OBJECTS} ${arg_ARCHIVES} ${arg_DEPENDS}
            morvik_dos_runtime $<TARGET_FILE:morvik_dos_runtime>
    COMMAND_EXPAND_LISTS
    COMMENT "Linking the DOS image ${name}"
    VERBATIM)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.EXE ${CMAKE_BINARY_DIR}/${name}T.EXE
    COMMAND ${MORVIK_NASM} -f bin -w+error "-DIMAGE=\"${img}\"" -o ${CMAKE_BINARY_DIR}/${name}.EXE ${dos_dir}/start.asm
    COMMAND ${MORVIK_NASM} -f bin -w+error "-DIMAGE=\"${img}\"" -DTEST_POINTS -o ${CMAKE_BINARY_DIR}/${name}T.EXE ${dos_dir}/start.asm
    DEPENDS ${img} ${dos_dir}/start.asm
    COMMENT "Making ${name}.EXE and ${name}T.EXE"
    VERBATIM)
  add_custom_target(dos_${name} ALL DEPENDS ${CMAKE_BINARY_DIR}/${name}.EXE)
endfunction()

morvik_dos_exe(MORVIK OBJECTS $<TARGET_OBJECTS:morvik_main> ARCHIVES ${program_archives}
               DEPENDS morvik_main ${program_targets})

# The start's test image: a small program over realmode.h alone.
add_library(morvik_dos_smoke OBJECT tests/dos/smoke.cpp)
target_link_libraries(morvik_dos_smoke PRIVATE morvik_doslayer)
morvik_dos_exe(SMOKE OBJECTS $<TARGET_OBJECTS:morvik_dos_smoke> ARCHIVES $<TARGET_FILE:morvik_doslayer> $<TARGET_FILE:morvik_base>
               DEPENDS morvik_dos_smoke morvik_doslayer)
