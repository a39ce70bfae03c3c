// Every member has one shape: read one or two doubles with the host's
// conversion (no type, NULL or domain test), apply one operation, hand the
// double over unchanged, NaN and infinities included.
#include "functions/maths.h"

#include <cmath>

namespace {

// Toward zero by an ordered comparison: -0.0 and NaN take the floor, so -0.5
// gives -0.0 and -0.0 stays -0.0.
double Trunc(double a) { return a < 0.0 ? std::ceil(a) : std::floor(a); }

// Halfway values go up. The sum is rounded before the floor on purpose:
// 0.49999999999999994 gives 1.0, and odd values between 2^52 and 2^53 come
// back one greater. Do not replace this with std::round.
double Round(double a) { return std::floor(a + 0.5); }

}  // namespace

// Defines Callback<Host> as: a = the first argument as a double, set the
// value of expression; and binds it to every host.
#define VYX_MATHS_UNARY(Callback, expression)                                          \
  template <class Host>                                                               \
  void Callback(typename Host::Context* context, int, typename Host::Value** argv) { \
    const double a = Host::value_double(argv[0]);                                     \
    Host::result_double(context, expression);                                         \
  }                                                                                   \
  VYX_INSTANTIATE_SCALAR(Callback)

// The same with b = the second argument, read after the first.
#define VYX_MATHS_BINARY(Callback, expression)                                         \
  template <class Host>                                                               \
  void Callback(typename Host::Context* context, int, typename Host::Value** argv) { \
    const double a = Host::value_double(argv[0]);                                     \
    const double b = Host::value_double(argv[1]);                                     \
    Host::result_double(context, expression);                                         \
  }                                                                                   \
  VYX_INSTANTIATE_SCALAR(Callback)

VYX_MATHS_UNARY(LogFunction, std::log(a));
VYX_MATHS_UNARY(Log10Function, std::log10(a));
VYX_MATHS_UNARY(SqrtFunction, std::sqrt(a));
VYX_MATHS_BINARY(PowFunction, std::pow(a, b));
VYX_MATHS_UNARY(ExpFunction, std::exp(a));
VYX_MATHS_UNARY(TruncFunction, Trunc(a));
VYX_MATHS_UNARY(RoundFunction, Round(a));
VYX_MATHS_UNARY(FloorFunction, std::floor(a));
VYX_MATHS_UNARY(CeilFunction, std::ceil(a));
VYX_MATHS_UNARY(SinFunction, std::sin(a));
VYX_MATHS_UNARY(ASinFunction, std::asin(a));
VYX_MATHS_UNARY(SinHFunction, std::sinh(a));
VYX_MATHS_UNARY(TanFunction, std::tan(a));
VYX_MATHS_UNARY(ATanFunction, std::atan(a));
VYX_MATHS_BINARY(ATan2Function, std::atan2(a, b));  // a is y, b is x
VYX_MATHS_UNARY(TanHFunction, std::tanh(a));
VYX_MATHS_UNARY(CosFunction, std::cos(a));
VYX_MATHS_UNARY(ACosFunction, std::acos(a));
VYX_MATHS_UNARY(CosHFunction, std::cosh(a));
