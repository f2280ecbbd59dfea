// eqs, nes, lts, les, gts, ges; alpha, num, number.
#include <string_view>

#include "core/scan.h"
#include "text/text.h"

namespace morvik {

namespace {

MORVIK_TEXT(eqs_first);
MORVIK_TEXT(nes_first);
MORVIK_TEXT(lts_first);
MORVIK_TEXT(les_first);
MORVIK_TEXT(gts_first);
MORVIK_TEXT(ges_first);

// Byte by byte as unsigned values 0 to 255, case-sensitive; a proper prefix
// sorts first. Negative, zero or positive, as strcmp.
int compare_bytes(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned x = static_cast<unsigned char>(a[i]);
    const unsigned y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

enum class relation { eq, ne, lt, le, gt, ge };

// "a,b": a up to the first comma, b all the rest, commas included; the
// second operand goes into result_buf, and the answer is written over it.
status compare(text& first, relation rel, text& args) {
  if (scan<"%[^,],%[^]">(args, first, result_buf) != 2) return fail_invalid(args.view());
  const int c = compare_bytes(first.view(), result_buf.view());
  bool truth = false;
  switch (rel) {
    case relation::eq: truth = c == 0; break;
    case relation::ne: truth = c != 0; break;
    case relation::lt: truth = c < 0; break;
    case relation::le: truth = c <= 0; break;
    case relation::gt: truth = c > 0; break;
    case relation::ge: truth = c >= 0; break;
  }
  result_buf.assign(truth ? "1" : "0");
  return ok;
}

// "1" when every byte of the text is in the class (so also for empty text).
template <typename In_class>
status classify(const text& args, In_class in_class) {
  bool all = true;
  for (char c : args.view()) {
    if (!in_class(c)) {
      all = false;
      break;
    }
  }
  result_buf.assign(all ? "1" : "0");
  return ok;
}

}  // namespace

status fn_eqs(text& args) { return compare(eqs_first, relation::eq, args); }
status fn_nes(text& args) { return compare(nes_first, relation::ne, args); }
status fn_lts(text& args) { return compare(lts_first, relation::lt, args); }
status fn_les(text& args) { return compare(les_first, relation::le, args); }
status fn_gts(text& args) { return compare(gts_first, relation::gt, args); }
status fn_ges(text& args) { return compare(ges_first, relation::ge, args); }

status fn_alpha(text& args) { return classify(args, is_ascii_letter); }
status fn_num(text& args) { return classify(args, is_ascii_digit); }
status fn_number(text& args) {
  return classify(args, [](char c) { return is_ascii_digit(c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace morvik
