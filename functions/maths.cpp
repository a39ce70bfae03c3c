// Every member has one shape: read one or two doubles with the host's
// conversion (no type, NULL or domain test), apply one operation, hand the
// double over unchanged, NaN and infinities included.
#include "functions/maths.h"

#include <cmath>

namespace {

using Unary = double (*)(double);
using Binary = double (*)(double, double);

template <class Host, Unary operation>
void ApplyUnary(typename Host::Context* context, int, typename Host::Value** argv) {
  Host::result_double(context, operation(Host::value_double(argv[0])));
}

// The first argument is read before the second.
template <class Host, Binary operation>
void ApplyBinary(typename Host::Context* context, int, typename Host::Value** argv) {
  const double a = Host::value_double(argv[0]);
  const double b = Host::value_double(argv[1]);
  Host::result_double(context, operation(a, b));
}

double Log(double a) { return std::log(a); }
double Log10(double a) { return std::log10(a); }
double Sqrt(double a) { return std::sqrt(a); }
double Pow(double a, double b) { return std::pow(a, b); }
double Exp(double a) { return std::exp(a); }
double Floor(double a) { return std::floor(a); }
double Ceil(double a) { return std::ceil(a); }
double Sin(double a) { return std::sin(a); }
double ASin(double a) { return std::asin(a); }
double SinH(double a) { return std::sinh(a); }
double Tan(double a) { return std::tan(a); }
double ATan(double a) { return std::atan(a); }
double ATan2(double y, double x) { return std::atan2(y, x); }
double TanH(double a) { return std::tanh(a); }
double Cos(double a) { return std::cos(a); }
double ACos(double a) { return std::acos(a); }
double CosH(double a) { return std::cosh(a); }

// Toward zero by an ordered comparison: -0.0 and NaN take the floor, so -0.5
// gives -0.0 and -0.0 stays -0.0.
double Trunc(double a) { return a < 0.0 ? std::ceil(a) : std::floor(a); }

// Halfway values go up. The sum is rounded before the floor on purpose:
// 0.49999999999999994 gives 1.0, and odd values between 2^52 and 2^53 come
// back one greater. Do not replace this with std::round.
double Round(double a) { return std::floor(a + 0.5); }

}  // namespace

// Binds Callback<Host> to the shared shape over operation, for every host.
#define VYX_MATHS_FUNCTION(Callback, Shape, operation)                                     \
  template <class Host>                                                                   \
  void Callback(typename Host::Context* context, int argc, typename Host::Value** argv) { \
    Shape<Host, operation>(context, argc, argv);                                          \
  }                                                                                       \
  VYX_INSTANTIATE_SCALAR(Callback)

VYX_MATHS_FUNCTION(LogFunction, ApplyUnary, Log);
VYX_MATHS_FUNCTION(Log10Function, ApplyUnary, Log10);
VYX_MATHS_FUNCTION(SqrtFunction, ApplyUnary, Sqrt);
VYX_MATHS_FUNCTION(PowFunction, ApplyBinary, Pow);
VYX_MATHS_FUNCTION(ExpFunction, ApplyUnary, Exp);
VYX_MATHS_FUNCTION(TruncFunction, ApplyUnary, Trunc);
VYX_MATHS_FUNCTION(RoundFunction, ApplyUnary, Round);
VYX_MATHS_FUNCTION(FloorFunction, ApplyUnary, Floor);
VYX_MATHS_FUNCTION(CeilFunction, ApplyUnary, Ceil);
VYX_MATHS_FUNCTION(SinFunction, ApplyUnary, Sin);
VYX_MATHS_FUNCTION(ASinFunction, ApplyUnary, ASin);
VYX_MATHS_FUNCTION(SinHFunction, ApplyUnary, SinH);
VYX_MATHS_FUNCTION(TanFunction, ApplyUnary, Tan);
VYX_MATHS_FUNCTION(ATanFunction, ApplyUnary, ATan);
VYX_MATHS_FUNCTION(ATan2Function, ApplyBinary, ATan2);
VYX_MATHS_FUNCTION(TanHFunction, ApplyUnary, TanH);
VYX_MATHS_FUNCTION(CosFunction, ApplyUnary, Cos);
VYX_MATHS_FUNCTION(ACosFunction, ApplyUnary, ACos);
VYX_MATHS_FUNCTION(CosHFunction, ApplyUnary, CosH);
