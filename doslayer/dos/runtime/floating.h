// powl, fmodl and truncl as the DOS image has them (floating.cpp), under
// names of their own so that the Linux build can test them against the
// library's.
#pragma once

namespace morvik::dos {

long double x87_pow(long double x, long double y);
long double x87_fmod(long double x, long double y);
long double x87_trunc(long double x);

}  // namespace morvik::dos
