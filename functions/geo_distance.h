// GeoDistanceVYX: the distance in kilometres between two points given by
// latitude and longitude in degrees, along a great circle (spherical law of
// cosines, one degree of arc being 111.18957696 km).
#pragma once

#include "host/hosts.h"

// The great-circle distance in kilometres between (lat1, lon1) and
// (lat2, lon2), all in degrees. No range test: out-of-range angles are folded
// by the trigonometric functions; a NaN or infinite argument gives NaN.
double GreatCircleDistance(double lat1, double lon1, double lat2, double lon2);

VYX_DECLARE_SCALAR(GeoDistanceFunction);
