// Scalar mathematics: logarithms, square root, power, exponential, the four
// roundings to an integral value, and the circular, inverse circular and
// hyperbolic functions. Each reads doubles and returns a REAL; none fails.
#pragma once

#include "host/hosts.h"

VYX_DECLARE_SCALAR(LogFunction);
VYX_DECLARE_SCALAR(Log10Function);
VYX_DECLARE_SCALAR(SqrtFunction);
VYX_DECLARE_SCALAR(PowFunction);
VYX_DECLARE_SCALAR(ExpFunction);
VYX_DECLARE_SCALAR(TruncFunction);
VYX_DECLARE_SCALAR(RoundFunction);
VYX_DECLARE_SCALAR(FloorFunction);
VYX_DECLARE_SCALAR(CeilFunction);
VYX_DECLARE_SCALAR(SinFunction);
VYX_DECLARE_SCALAR(ASinFunction);
VYX_DECLARE_SCALAR(SinHFunction);
VYX_DECLARE_SCALAR(TanFunction);
VYX_DECLARE_SCALAR(ATanFunction);
VYX_DECLARE_SCALAR(ATan2Function);
VYX_DECLARE_SCALAR(TanHFunction);
VYX_DECLARE_SCALAR(CosFunction);
VYX_DECLARE_SCALAR(ACosFunction);
VYX_DECLARE_SCALAR(CosHFunction);
