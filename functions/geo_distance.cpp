// The distance is computed step by step in a fixed order of double
// operations, so that every host and build gives the same bits. This file
// relies on the library being built with -ffp-contract=off and no fast-math
// flag: the compiler must neither fuse nor reorder what is written here.
#include "functions/geo_distance.h"

#include <cmath>

double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2) {
  // Each product with pi is rounded before the quotient by 180: no pi/180 factor.
  const double deltaLambda = ((lon1 - lon2) * 3.141592653589793) / 180.0;
  const double phi1 = (lat1 * 3.141592653589793) / 180.0;
  const double phi2 = (lat2 * 3.141592653589793) / 180.0;
  const double c = (std::cos(phi1) * std::cos(phi2)) * std::cos(deltaLambda);
  // One fused multiply-add, rounded once: the product of the sines is not
  // rounded before the addition. This is the only fusion in the formula;
  // -ffp-contract=off keeps the compiler from adding others.
  double s = std::fma(std::sin(phi1), std::sin(phi2), c);
  // Rounding can carry s just beyond 1 for two identical points (or beyond -1
  // for antipodes), where acos would give NaN, read back as NULL. Every s
  // inside the range keeps its bits; a NaN s stays NaN.
  if (s > 1.0) {
    s = 1.0;
  } else if (s < -1.0) {
    s = -1.0;
  }
  const double theta = std::acos(s);
  // Degrees, minutes of arc (nautical miles), statute miles, kilometres:
  // strictly left to right.
  return ((((theta * 180.0) / 3.141592653589793) * 60.0) * 1.1515) * 1.609344;
}

template <class Host>
void GeoDistanceFunction(typename Host::Context* context, int, typename Host::Value** argv) {
  const double lat1 = Host::value_double(argv[0]);
  const double lon1 = Host::value_double(argv[1]);
  const double lat2 = Host::value_double(argv[2]);
  const double lon2 = Host::value_double(argv[3]);
  Host::result_double(context, GreatCircleDistance(lat1, lon1, lat2, lon2));
}

VYX_INSTANTIATE_SCALAR(GeoDistanceFunction);
