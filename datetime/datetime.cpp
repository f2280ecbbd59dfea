/*
 * Turns a picture into date or time text in one pass over its characters, appending to the shared
 * result_buf. Padding characters set a flag that the next field or literal uses up, while the 12-
 * or 24-hour choice is made before the pass starts. The date and time entry points differ only in
 * the picture used for empty arguments.
 */
#include "datetime/datetime.h"

#include "doslayer/clock.h"

namespace morvik {

namespace {

// Indexed straight by the clock's weekday, with Sunday as 0; the month table likewise starts at 0
// for January.
constexpr const char* day_names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// The default pictures, as stored: the picture, its terminator, blank filler
// and a final terminator. Only the text up to the first terminator counts.
constexpr char date_default[17] = "K, W d, Y\0      ";
constexpr char time_default[16] = "h:0m:0sa\0      ";

enum class pad { none, zero, blank };

// Scans ahead because the marker may follow the hour: at 15:00 "h a" must give "3 pm".
bool twelve_hour_mode(std::string_view picture) {
  for (char c : picture) {
    if (c == 'a' || c == 'p' || c == 'A' || c == 'P') return true;
  }
  return false;
}

// A number in `places` places: "%u" without a flag, "%Nu" after "_", "%0Nu" after "0".
void put_number(unsigned v, int places, pad flag) {
  if (flag == pad::zero) append_unsigned(result_buf, v, places, '0');
  else if (flag == pad::blank) append_unsigned(result_buf, v, places, ' ');
  else append_unsigned(result_buf, v);
}

}  // namespace

// The picture must not lie in result_buf, which is cleared before the loop reads the picture.
status format_picture(std::string_view picture) {
  // A single reading keeps all fields consistent, even if midnight passes meanwhile.
  const clock_reading now = dos_local_now();
  result_buf.clear();
  pad flag = pad::none;
  const bool twelve = twelve_hour_mode(picture);
  for (char c : picture) {
    if (c == '\0') break;
    switch (c) {
      // The continue skips the reset below the switch, so the flag reaches the next character; a
      // later flag replaces it.
      case '0': flag = pad::zero; continue;
      case '_': flag = pad::blank; continue;
      case 'a':
      case 'A':
      case 'p':
      case 'P': result_buf.append(now.hour < 12 ? "am" : "pm"); continue;  // the pad flag stays pending
      case 'd':
      case 'D': put_number(static_cast<unsigned>(now.day), 2, flag); break;
      case 'M': put_number(static_cast<unsigned>(now.month + 1), 2, flag); break;
      case 'm': put_number(static_cast<unsigned>(now.minute), 2, flag); break;
      case 's':
      case 'S': put_number(static_cast<unsigned>(now.second), 2, flag); break;
      case 'j':
      case 'J': put_number(static_cast<unsigned>(now.yearday + 1), 3, flag); break;
      case 'h':
      case 'H': {
        int h = now.hour;
        if (twelve) {
          // 15 becomes 3, 0 becomes 12, and 12 stays.
          if (h > 12) h -= 12;
          if (h == 0) h = 12;
        }
        put_number(static_cast<unsigned>(h), 2, flag);
        break;
      }
      case 'Y': append_unsigned(result_buf, static_cast<unsigned>(now.year + 1900), 4, '0'); break;
      // The year counts from 1900 and two places are only a minimum, so 2000 gives "100".
      case 'y': append_unsigned(result_buf, static_cast<unsigned>(now.year), 2, '0'); break;
      case 'x':
      case 'X': append_unsigned(result_buf, static_cast<unsigned>(now.weekday)); break;
      case 'K': result_buf.append(day_names[now.weekday]); break;
      case 'k': result_buf.append(std::string_view(day_names[now.weekday], 3)); break;
      case 'W': result_buf.append(month_names[now.month]); break;
      case 'w': result_buf.append(std::string_view(month_names[now.month], 3)); break;
      default: result_buf.push_back(c); break;
    }
    // Literals end the padding too: on the 5th, "0,d" gives ",5".
    flag = pad::none;
  }
  // A cut result also returns ok; only result_buf's overflow flag tells.
  return ok;
}

// The view made from the array ends at its first NUL, leaving out the filler.
status fn_date(text& args) { return format_picture(args.empty() ? std::string_view(date_default) : args.view()); }

status fn_time(text& args) { return format_picture(args.empty() ? std::string_view(time_default) : args.view()); }

}  // namespace morvik
