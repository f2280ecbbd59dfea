/*
 * Checks the FSINFO arguments and lays label and directory results into the caller's buffer, with
 * no host involved. fsinfo_check must pass first, because fsinfo_put is given no size and relies
 * on the 17 bytes checked there.
 */
#include "doslayer/drive_records.h"

#include <cstring>

#include "doslayer/dosname.h"
#include "doslayer/drives.h"

namespace morvik::dosfs {

std::uint16_t fsinfo_check(std::uint16_t drive, std::uint16_t level, std::uint16_t size) {
  if (size < fsinfo_size) return dos_err_buffer_overflow;
  if (drive > 26) return dos_err_invalid_drive;
  if (level != 2) return dos_err_invalid_level;
  return 0;
}

std::uint16_t fsinfo_put(std::string_view label, void* buffer) {
  dos_short_name form = dos_label_form(label);
  if (form.len == 0) return dos_err_no_volume_label;
  auto* p = static_cast<unsigned char*>(buffer);
  dos_datetime epoch;
  // Month 1 and day 1 pack to 0x0021, and the time to 0, so the record starts 21h 00h 00h 00h, low
  // bytes first.
  std::uint16_t date = dos_pack_date(epoch), time = dos_pack_time(epoch);
  p[0] = static_cast<unsigned char>(date);
  p[1] = static_cast<unsigned char>(date >> 8);
  p[2] = static_cast<unsigned char>(time);
  p[3] = static_cast<unsigned char>(time >> 8);
  p[4] = form.len;
  std::memcpy(p + 5, form.c, form.len);
  p[5 + form.len] = '\0';
  return 0;
}

std::uint16_t curdir_put(std::string_view text, char* buffer, std::int16_t* length) {
  auto needed = static_cast<std::int16_t>(text.size() + 1);
  // The NUL counts too: a 10-character text needs a length of 11.
  if (*length < needed) {
    *length = needed;
    return dos_err_buffer_overflow;
  }
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return 0;
}

}  // namespace morvik::dosfs
