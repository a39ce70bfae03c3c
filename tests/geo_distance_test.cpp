// GeoDistanceVYX on every host and encoding: reference distances, symmetry,
// and identical or antipodal points, which must never read back as NULL.
#include "harness/test_host.h"

namespace {

class GeoDistanceTest : public HostTest {};

// Rounded to the given number of decimals by the host's printf.
std::string Fixed(int decimals, const std::string& arguments) {
  return "printf('%." + std::to_string(decimals) + "f', GeoDistanceVYX(" + arguments + "))";
}

TEST_P(GeoDistanceTest, ReferenceDistances) {
  ExpectCases(connection, {
                              // Berlin to Paris, to the last bit.
                              {"GeoDistanceVYX(52.52, 13.405, 48.8566, 2.3522)", "877.42111039434576"},
                              {"GeoDistanceVYX(0, 0, 0, 0)", "0"},
                              {Fixed(7, "0, 0, 0, 180"), "'20014.1238528'"},
                              {Fixed(7, "90, 0, -90, 0"), "'20014.1238528'"},
                              {Fixed(7, "0, 0, 90, 0"), "'10007.0619264'"},
                              {Fixed(8, "0, 0, 0, 1"), "'111.18957696'"},
                              {Fixed(8, "0, 0, 1, 0"), "'111.18957696'"},
                              {Fixed(5, "52.52, 13.405, 48.8566, 2.3522"), "'877.42111'"},
                              {Fixed(5, "10, 0, 20, 360"), "'1111.89577'"},
                              {Fixed(5, "10, 0, 20, 0"), "'1111.89577'"},
                              {"typeof(GeoDistanceVYX(1, 2, 3, 4))", "'real'"},
                          });
}

TEST_P(GeoDistanceTest, ArgumentsTakeTheHostConversion) {
  ExpectCases(connection, {
                              {"GeoDistanceVYX(NULL, NULL, NULL, NULL)", "0"},
                              {"GeoDistanceVYX(NULL, 0, 1, 0) = GeoDistanceVYX(0, 0, 1, 0)", "1"},
                              {"GeoDistanceVYX('52.52', '13.405', '48.8566', '2.3522')", "877.42111039434576"},
                              {"GeoDistanceVYX(1e999, 0, 0, 0)", "NULL"},
                              {"GeoDistanceVYX(0, 1e308, 0, -1e308)", "NULL"},
                          });
}

TEST_P(GeoDistanceTest, ExchangingPointsOrMirroringLongitudesGivesTheSameBits) {
  const char* pairs[] = {"52.52, 13.405, 48.8566, 2.3522", "-33.8688, 151.2093, 40.7128, -74.006",
                         "89.9, -179.9, -89.9, 179.9", "0.000001, 0, 0, 0.000001", "45, 400, -45, -400"};
  for (const char* p : pairs) {
    const std::string pair = p;
    const std::string d = "GeoDistanceVYX(" + pair + ")";
    // The same pair with the points exchanged, and with both longitudes negated.
    const std::string swapped =
        "(WITH q(a, b, c, d) AS (VALUES(" + pair + ")) SELECT GeoDistanceVYX(c, d, a, b) FROM q)";
    const std::string mirrored =
        "(WITH q(a, b, c, d) AS (VALUES(" + pair + ")) SELECT GeoDistanceVYX(a, -b, c, -d) FROM q)";
    ExpectCases(connection, {{d + " = " + swapped, "1"}, {d + " = " + mirrored, "1"}});
  }
}

// Guards the clamp of the cosine: without it rounding carries it beyond ±1
// for about one grid point in twenty, and acos gives NaN, read back as NULL.
TEST_P(GeoDistanceTest, IdenticalAndAntipodalPointsAreNeverNull) {
  const std::string grid =
      "(WITH RECURSIVE i(v) AS (SELECT -180 UNION ALL SELECT v + 1 FROM i WHERE v < 180),"
      " j(v) AS (SELECT -36 UNION ALL SELECT v + 1 FROM j WHERE v < 36)"
      " SELECT i.v * 0.5 AS lat, j.v * 5.0 AS lon FROM i, j)";
  ExpectCases(connection, {
                              {"(SELECT count(*) FROM " + grid + ")", "26353"},
                              {"(SELECT count(*) FROM " + grid + " WHERE GeoDistanceVYX(lat, lon, lat, lon) IS NULL)",
                               "0"},
                              {"(SELECT count(*) FROM " + grid +
                                   " WHERE GeoDistanceVYX(lat, lon, -lat, lon + 180) IS NULL)",
                               "0"},
                          });
}

// The rounding error of two identical points is at most that of a cosine
// two units in the last place below 1. Four-decimal latitudes reach it about
// once in a thousand; this stretch of them holds eight such points.
TEST_P(GeoDistanceTest, IdenticalPointsStayWithinTheirRoundingBound) {
  const std::string stretch =
      "(WITH RECURSIVE i(v) AS (SELECT -412000 UNION ALL SELECT v + 1 FROM i WHERE v < -411000)"
      " SELECT v / 10000.0 AS lat FROM i)";
  const std::string identical = "GeoDistanceVYX(lat, 126.4557, lat, 126.4557)";
  const std::string antipodal = "GeoDistanceVYX(lat, 0, -lat, 180)";
  ExpectCases(connection, {
                              {"GeoDistanceVYX(-41.1724, 126.4557, -41.1724, 126.4557)", "0.00013425232662457948"},
                              {"(SELECT max(" + identical + ") FROM " + stretch + ")", "0.00013425232662457948"},
                              {"(SELECT count(*) FROM " + stretch + " WHERE " + identical + " > 0.0001)", "8"},
                              {"(SELECT min(" + antipodal + ") >= 20014.1238528 - 0.00013425232662457948 FROM " +
                                   stretch + ")",
                               "1"},
                          });
}

TEST_P(GeoDistanceTest, WrongArgumentCountIsRefusedByTheHost) {
  for (const char* call : {"GeoDistanceVYX(1, 2, 3)", "GeoDistanceVYX(1, 2, 3, 4, 5)"}) {
    EXPECT_NE(connection.Eval(call).find("error: wrong number of arguments"), std::string::npos) << call;
  }
}

VYX_RUN_ON_ALL_HOSTS(GeoDistanceTest);

}  // namespace
