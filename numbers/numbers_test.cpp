// The number functions through the evaluator: result text, message on the
// standard error stream and status, one row a case.
#include <gtest/gtest.h>

#include <string>

#include "core/test_support.h"

namespace morvik {
namespace {

using testing::call_case;
using testing::check_calls;

// Fills the column that has to stay empty: the result of a call that fails, or the message of a
// call that writes none.
constexpr const char* none = "";

// Operands are rounded to single precision first and the six digits are taken only from the
// finished result. mod truncates the quotient towards zero, so its result takes the sign of the
// first operand: -7 = 3 * -2 - 1 gives "-1", while mod(7,-3) gives "1".
TEST(Arithmetic, Results) {
  // 16777217 is 2^24 + 1, which a float cannot hold; it becomes 16777216, so the difference is
  // "0". In add(16777216,1) both operands are exact, and the sum 16777217 loses its last digits
  // only in the text. 9e+076 would not fit a float, so that row fails if a result is narrowed to
  // single precision. 1e-45 is read as the smallest float, about 1.4013e-45, which gives the
  // digits of the quotient by 1e38. Operands or text after the last one needed are ignored.
  const call_case rows[] = {
      {"sub(10,3)", "7", none, ok},
      {"div(10,4)", "2.5", none, ok},
      {"add(0.1,0.2)", "0.3", none, ok},
      {"sub(0.3,0.1)", "0.2", none, ok},
      {"mult(1000,1000)", "1000000", none, ok},
      {"mult(1000,10000)", "1e+007", none, ok},
      {"div(1,100000)", "1e-005", none, ok},
      {"div(1,10000)", "0.0001", none, ok},
      {"add(100000,0.5)", "100001", none, ok},
      {"div(0,5)", "0", none, ok},
      {"div(1,0.5)", "2", none, ok},
      {"div(1,65536)", "1.52588e-005", none, ok},
      {"div(1,3)", "0.333333", none, ok},
      {"div(-2,3)", "-0.666667", none, ok},
      {"mod(7,3)", "1", none, ok},
      {"mod(-7,3)", "-1", none, ok},
      {"mod(7,-3)", "1", none, ok},
      {"mod(5.5,2)", "1.5", none, ok},
      {"mod(5,0.5)", "0", none, ok},
      {"mod(-6,3)", "0", none, ok},  // a negative zero is written "0"
      {"sqrt(16)", "4", none, ok},
      {"sqrt(40000)", "200", none, ok},
      {"sqrt(0)", "0", none, ok},
      {"sqrt(-0)", "0", none, ok},
      {"sqrt(2)", "1.41421", none, ok},
      {"neg(0)", "0", none, ok},
      {"neg(-2.5)", "2.5", none, ok},
      {"abs(-2.5)", "2.5", none, ok},
      {"sqr(-3)", "9", none, ok},
      {"sqr(3,4)", "9", none, ok},
      {"abs(5,6)", "5", none, ok},
      // The operand syntax: sign, point on either side, exponent, white space.
      {"add(1, 2)", "3", none, ok},
      {"add(1,2xyz)", "3", none, ok},
      {"add(1,2,3)", "3", none, ok},
      {"add(.5,3.)", "3.5", none, ok},
      {"add(+1.5e3,-2E-1)", "1499.8", none, ok},
      {"add(1e,2)", none, "add(1e,2): invalid arguments\n", failed},  // "e" without digits ends the number
      {"add(0x10,1)", none, "add(0x10,1): invalid arguments\n", failed},
      {"ADD(1,2)", "3", none, ok},
      // Operands are single precision; the results come from extended precision.
      {"sub(16777217,16777216)", "0", none, ok},
      {"add(16777216,1)", "1.67772e+007", none, ok},
      {"mult(3e38,3e38)", "9e+076", none, ok},
      {"div(1e-45,1e38)", "1.4013e-083", none, ok},  // the smallest float, divided
      {"add(1e-50,1)", "1", none, ok},               // below the float range it is 0
      {"add(3.4e38,3.4e38)", "6.8e+038", none, ok},
      {"abs(-3.40282356e38)", "3.40282e+038", none, ok},  // still rounds to the largest float
  };
  check_calls(rows);
}

// A failed call leaves no result, and its message repeats the arguments exactly as given, blanks
// included, behind the function name in lower case: ADD(x) is reported as "add(x)".
TEST(Arithmetic, Failures) {
  // White space may stand before a number but not before the comma. Operands are read before the
  // divisor is tested, so div(x,0) reports invalid arguments and not a division by 0; a divisor of
  // -0 counts as zero. The limit for an operand lies halfway between the largest float, about
  // 3.40282347e38, and 2^128, at about 3.402823568e38: 3.40282356e38 still rounds down to the
  // largest float, 3.40282357e38 is refused.
  const call_case rows[] = {
      {"add(1 ,2)", none, "add(1 ,2): invalid arguments\n", failed},
      {"add(1)", none, "add(1): invalid arguments\n", failed},
      {"add()", none, "add(): invalid arguments\n", failed},
      {"ADD(x)", none, "add(x): invalid arguments\n", failed},
      {"Mult(,2)", none, "mult(,2): invalid arguments\n", failed},
      {"neg()", none, "neg(): invalid arguments\n", failed},
      {"sqrt(-4)", none, "sqrt(-4): invalid arguments\n", failed},
      {"sqrt(-0.5)", none, "sqrt(-0.5): invalid arguments\n", failed},
      {"div(1,0)", none, "div(1,0): division by 0\n", failed},
      {"div(1,-0)", none, "div(1,-0): division by 0\n", failed},
      {"div(1, 0.0e5)", none, "div(1, 0.0e5): division by 0\n", failed},
      {"mod(5,0)", none, "mod(5,0): division by 0\n", failed},
      {"mod(5,-0)", none, "mod(5,-0): division by 0\n", failed},
      {"div(x,0)", none, "div(x,0): invalid arguments\n", failed},
      // An operand beyond the single-precision range is not an operand.
      {"add(1e39,1)", none, "add(1e39,1): invalid arguments\n", failed},
      {"abs(3.40282357e38)", none, "abs(3.40282357e38): invalid arguments\n", failed},
      {"add(1,-3.5e38)", none, "add(1,-3.5e38): invalid arguments\n", failed},
      {"eq(1e400,1e400)", none, "eq(1e400,1e400): invalid arguments\n", failed},
      {"abs(-1e39)", none, "abs(-1e39): invalid arguments\n", failed},
      {"div(1,1e39)", none, "div(1,1e39): invalid arguments\n", failed},
  };
  check_calls(rows);
}

TEST(Arithmetic, Power) {
  // A domain error is no failure: the status stays ok and the result is "0". The message carries
  // no arguments and ends in a carriage return and line feed, unlike the failure messages.
  const char* domain = "pow: DOMAIN error\r\n";
  // The domain errors are a zero base with an exponent of zero or below, and a negative base with
  // an exponent that is fractional or too large. 2^64 is about 1.845e19, so 1e19 is still taken as
  // a whole, even exponent and gives "1", while 2e19 is refused. The odd exponent 401 keeps the
  // minus sign on the clamped result. In the last row the inner "0" becomes an operand: 0 + 1 is
  // "1".
  const call_case rows[] = {
      {"pow(2,10)", "1024", none, ok},
      {"pow(-2,3)", "-8", none, ok},
      {"pow(-2,2)", "4", none, ok},
      {"pow(-2,-3)", "-0.125", none, ok},
      {"pow(5,0)", "1", none, ok},
      {"pow(-5,0)", "1", none, ok},
      {"pow(0,3)", "0", none, ok},
      {"pow(-0,3)", "0", none, ok},
      {"pow(2,0.5)", "1.41421", none, ok},
      {"pow(4,-0.5)", "0.5", none, ok},
      {"pow(-8,0.5)", "0", domain, ok},
      {"pow(0,0)", "0", domain, ok},
      {"pow(0,-1)", "0", domain, ok},
      {"pow(-0,-0)", "0", domain, ok},
      // A negative base takes whole exponents below 2^64 in magnitude.
      {"pow(-1,1e19)", "1", none, ok},
      {"pow(-1,2e19)", "0", domain, ok},
      {"pow(-1,-2e19)", "0", domain, ok},
      // Beyond the double range: the largest double, with the sign, no message.
      {"pow(10,400)", "1.79769e+308", none, ok},
      {"pow(-10,401)", "-1.79769e+308", none, ok},
      {"pow(3e38,3e38)", "1.79769e+308", none, ok},
      {"pow(10,-400)", "0", none, ok},
      {"pow(2)", none, "pow(2): invalid arguments\n", failed},
      // The evaluation goes on after a domain error.
      {"add(pow(0,0),1)", "1", domain, ok},
  };
  check_calls(rows);
}

// A false comparison is a result, "0" with status ok; only unreadable operands fail.
TEST(Arithmetic, Comparisons) {
  // Equality is decided after rounding to single precision. Floats near 0.1 lie about 7.5e-9
  // apart: 0.1 and 0.100000003 both become 0.1000000015, while 0.10000001 becomes 0.1000000089.
  const call_case rows[] = {
      {"lt(1,2)", "1", none, ok},
      {"lt(2,1)", "0", none, ok},
      {"eq(1,1.0)", "1", none, ok},
      {"eq(16777217,16777216)", "1", none, ok},
      {"eq(0,-0)", "1", none, ok},
      {"eq(0.1,0.100000003)", "1", none, ok},  // the same float
      {"eq(0.1,0.10000001)", "0", none, ok},   // the next float
      {"ne(1,2)", "1", none, ok},
      {"ne(2,2)", "0", none, ok},
      {"le(2,2)", "1", none, ok},
      {"le(3,2)", "0", none, ok},
      {"gt(2,2)", "0", none, ok},
      {"gt(3,2)", "1", none, ok},
      {"ge(-1,-2)", "1", none, ok},
      {"ge(-2,-1)", "0", none, ok},
      {"ge(1 ,2)", none, "ge(1 ,2): invalid arguments\n", failed},
      {"Eq()", none, "eq(): invalid arguments\n", failed},
  };
  check_calls(rows);
}

// Operands are reduced modulo 65536 and a negative one wraps: 70000 - 65536 = 4464, and -1 is
// 65535. Too large a number is therefore accepted here, unlike a floating-point operand out of
// range.
TEST(Bits, Operations) {
  // 12 is 1100 and 10 is 1010 in binary, so the three operations give 1000, 1110 and 0110.
  // not(7abc) reads 7 and gives 65535 - 7 = 65528. A sign without a digit behind it is no number.
  const call_case rows[] = {
      {"and(12,10)", "8", none, ok},
      {"or(12,10)", "14", none, ok},
      {"xor(12,10)", "6", none, ok},
      {"not(0)", "65535", none, ok},
      {"not(65535)", "0", none, ok},
      {"not(-1)", "0", none, ok},
      {"and(70000,65535)", "4464", none, ok},
      {"or(-1,0)", "65535", none, ok},
      {"or(+5,65536)", "5", none, ok},
      {"and(12, 10)", "8", none, ok},
      {"and(12,10,99)", "8", none, ok},
      {"xor(99999999999,0)", "59391", none, ok},
      {"not(7abc)", "65528", none, ok},
      {"AND(12,10)", "8", none, ok},
      {"and(12 ,10)", none, "and(12 ,10): invalid arguments\n", failed},
      {"and(12)", none, "and(12): invalid arguments\n", failed},
      {"and(x,1)", none, "and(x,1): invalid arguments\n", failed},
      {"or()", none, "or(): invalid arguments\n", failed},
      {"XOR(1,-)", none, "xor(1,-): invalid arguments\n", failed},
      {"not()", none, "not(): invalid arguments\n", failed},
      {"not(x)", none, "not(x): invalid arguments\n", failed},
  };
  check_calls(rows);
}

// The width is fixed at 4 hexadecimal, 6 octal or 16 binary digits, enough for 65535, and leading
// zeros stay. Text without a leading number counts as 0 instead of failing.
TEST(Bits, Radix) {
  // The add and and rows hold the operand reader to the same white space rule; there a vertical
  // tab or form feed makes the call fail, where hex and oct fall back to 0. The sign must touch
  // its digits, so "- 5" is 0. -65535 wraps to 65536 - 65535 = 1.
  const call_case rows[] = {
      {"hex(255)", "00FF", none, ok},
      {"hex(-1)", "FFFF", none, ok},
      {"hex(65536)", "0000", none, ok},
      {"hex(abc)", "0000", none, ok},
      {"hex()", "0000", none, ok},
      {"hex(  42xyz)", "002A", none, ok},
      {"hex(\t+43)", "002B", none, ok},
      {"hex(\v12)", "0000", none, ok},  // only blanks and tabs come before the number
      {"oct(\f8)", "000000", none, ok},
      {"bin(\r5)", "0000000000000000", none, ok},
      {"add(\v1,2)", none, "add(\v1,2): invalid arguments\n", failed},
      {"add(1,\f2)", none, "add(1,\f2): invalid arguments\n", failed},
      {"and(\t12,\t 10)", "8", none, ok},
      {"and(12,\v10)", none, "and(12,\v10): invalid arguments\n", failed},
      {"hex(99999999999)", "E7FF", none, ok},
      {"hex(-65535)", "0001", none, ok},
      {"hex(- 5)", "0000", none, ok},
      {"hex(48879)", "BEEF", none, ok},
      {"oct(8)", "000010", none, ok},
      {"oct(0)", "000000", none, ok},
      {"oct(-1)", "177777", none, ok},
      {"oct(32768)", "100000", none, ok},
      {"bin(5)", "0000000000000101", none, ok},
      {"bin(65535)", "1111111111111111", none, ok},
      {"bin(-1)", "1111111111111111", none, ok},
      {"bin(32768)", "1000000000000000", none, ok},
      {"bin(x)", "0000000000000000", none, ok},
      {"HEX(bin(3))", "000B", none, ok},  // "0000000000000011" is read again as decimal 11
  };
  check_calls(rows);
}

}  // namespace
}  // namespace morvik
