#include "app/function_table.h"

#include "core/batch.h"
#include "core/master_env.h"
#include "datetime/datetime.h"
#include "fidonet/fidonet.h"
#include "files/files.h"
#include "numbers/numbers.h"
#include "system/system.h"
#include "text/text.h"

namespace morvik {

// Handlers whose job is an effect outside the program (keyboard, programs,
// the end of the process, scripts, files written, waiting). The fuzzing
// build replaces them by an inert stand-in.
#ifdef MORVIK_FUZZ
namespace {
status fn_inert(text&) {
  result_buf.clear();
  return ok;
}
}  // namespace
#define EFFECT(handler) fn_inert
#else
#define EFFECT(handler) handler
#endif

// Each folder's header declares its handlers; this is the one place where
// they are registered. The order is that of DOS's table (the alphabet but for
// long, sqr and xor), and nothing depends on it: the dispatcher compares the
// names one after another and no two are equal without regard to case, so
// any order finds the same handler; the order only sets how many names a
// lookup compares before it finds its own. help lists the topics of
// MORVIK.DOC, not the table, and the shells sort the completions that the
// build writes from it.
const function_entry function_table[] = {
    {"abs", fn_abs},
    {"add", fn_add},
    {"alpha", fn_alpha},
    {"and", fn_and},
    {"asc", fn_asc},
    {"attr", fn_attr},
    {"batch", EFFECT(fn_batch)},
    {"bin", fn_bin},
    {"byte", fn_byte},
    {"char", EFFECT(fn_char)},
    {"chr", fn_chr},
    {"color", fn_color},
    {"comm", fn_comm},
    {"concat", fn_concat},
    {"date", fn_date},
    {"delay", EFFECT(fn_delay)},
    {"diff", fn_diff},
    {"dir", fn_dir},
    {"div", fn_div},
    {"drive", fn_drive},
    {"echo", fn_echo},
    {"env", fn_env},
    {"eq", fn_eq},
    {"eqs", fn_eqs},
    {"exec", EFFECT(fn_exec)},
    {"exist", fn_exist},
    {"expand", fn_expand},
    {"ext", fn_ext},
    {"fdate", fn_fdate},
    {"file", fn_file},
    {"free", fn_free},
    {"full", fn_full},
    {"ge", fn_ge},
    {"ges", fn_ges},
    {"gt", fn_gt},
    {"gts", fn_gts},
    {"help", fn_help},
    {"hex", fn_hex},
    {"if", fn_if},
    {"info", fn_info},
    {"label", fn_label},
    {"le", fn_le},
    {"left", fn_left},
    {"len", fn_len},
    {"les", fn_les},
    {"level", EFFECT(fn_level)},
    {"line", fn_line},
    {"lines", fn_lines},
    {"lt", fn_lt},
    {"lts", fn_lts},
    {"long", fn_long},
    {"lookup", fn_lookup},
    {"low", fn_low},
    {"matches", fn_matches},
    {"mid", fn_mid},
    {"mod", fn_mod},
    {"mult", fn_mult},
    {"name", fn_name},
    {"ne", fn_ne},
    {"neg", fn_neg},
    {"nes", fn_nes},
    {"net", fn_net},
    {"node", fn_node},
    {"not", fn_not},
    {"num", fn_num},
    {"number", fn_number},
    {"oct", fn_oct},
    {"or", fn_or},
    {"path", fn_path},
    {"point", fn_point},
    {"pos", fn_pos},
    {"pow", fn_pow},
    {"prn", fn_prn},
    {"rand", fn_rand},
    {"read", fn_read},
    {"replace", fn_replace},
    {"right", fn_right},
    {"size", fn_size},
    {"sound", EFFECT(fn_sound)},
    {"string", EFFECT(fn_string)},
    {"sqr", fn_sqr},
    {"sqrt", fn_sqrt},
    {"sub", fn_sub},
    {"tenv", fn_tenv},
    {"time", fn_time},
    {"total", fn_total},
    {"trans", fn_trans},
    {"used", fn_used},
    {"up", fn_up},
    {"xor", fn_xor},
    {"ver", fn_ver},
    {"wild", fn_wild},
    {"word", fn_word},
    {"write", EFFECT(fn_write)},
    {"zone", fn_zone},
};
const std::size_t function_count = sizeof function_table / sizeof function_table[0];

// The count as a constant: start-up reads no page of the table. The help
// text's topic lines are the hint after a call with invalid arguments.
void use_builtin_functions() {
  use_functions(function_table, sizeof function_table / sizeof function_table[0]);
  use_topic_lines(help_topic_line);
}

}  // namespace morvik
