// The sizes the host the program is built for sets, each in one place, so
// that every layer sizes its stores from them and every message that names
// one is built from it.
//
// DOS (MORVIK_HOST_DOS): the command tail holds 127 bytes and an
// environment at most 32 KB, so nothing longer than the 131 characters of
// the DOS program's own buffers can reach the program or be stored, and no
// path DOS takes is longer than its 128-byte buffers. The other hosts keep
// values of up to 32,767 characters (a Windows variable, a command line)
// and environments far larger than DOS's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morvik {

#if defined(MORVIK_HOST_DOS)

// The working text: characters, NUL not counted.
inline constexpr std::size_t text_max = 131;
// The largest environment block a host keeps, in bytes.
inline constexpr std::uint32_t env_block_max = 32u << 10;
// A host path: characters, NUL not counted.
inline constexpr std::size_t host_path_max = 127;
// The buffer of each open file stream, in bytes (a read goes through the
// 4 KB transfer buffer below 1 MB anyway).
inline constexpr std::size_t file_buffer_size = 4u << 10;
// The alignment of the large stores: DOS has no pages to keep them apart.
inline constexpr std::size_t store_alignment = 16;

#else

inline constexpr std::size_t text_max = 32767;
inline constexpr std::uint32_t env_block_max = 1u << 20;
inline constexpr std::size_t host_path_max = 4095;
inline constexpr std::size_t file_buffer_size = 64u << 10;
// On pages of their own: a store that is never used is never touched.
inline constexpr std::size_t store_alignment = 4096;

#endif

}  // namespace morvik

// Marks a static store that is always written before it is read: on DOS it
// lies outside the storage the image clears at each start (image.ld), where
// clearing it would be most of the start's work; on the other hosts it is an
// ordinary static, whose zero pages cost nothing until they are touched.
#if defined(MORVIK_HOST_DOS)
#define MORVIK_UNZEROED __attribute__((section(".bss.unzeroed")))
#else
#define MORVIK_UNZEROED
#endif
