// Jaro-Winkler and normalised optimal-string-alignment measures. Working
// memory comes from calloc and is released before each routine returns.
#include "functions/similarity_core.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

int64_t Length16(const char16_t* text) {
  int64_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

int64_t Min(int64_t x, int64_t y) { return x < y ? x : y; }
int64_t Max(int64_t x, int64_t y) { return x > y ? x : y; }

// A zero-filled block of count items; asks for one item when count is 0, so
// that an empty text never reads as an allocation failure.
template <class T>
T* ZeroFilled(int64_t count) {
  return static_cast<T*>(calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(T)));
}

}  // namespace

bool JaroWinklerSimilarity(const char16_t* a, const char16_t* b, double* similarity) {
  const int64_t la = Length16(a);
  const int64_t lb = Length16(b);
  if (la == 0) {
    *similarity = lb == 0 ? 1.0 : 0.0;
    return true;
  }
  const int64_t window = Max(Max(la, lb) / 2 - 1, 0);

  unsigned char* flagsA = ZeroFilled<unsigned char>(la);
  if (flagsA == nullptr) return false;
  unsigned char* flagsB = ZeroFilled<unsigned char>(lb);
  if (flagsB == nullptr) {
    free(flagsA);
    return false;
  }

  // Earlier units of a take their partners first; each unit of b is taken once.
  int64_t m = 0;
  for (int64_t i = 0; i < la; ++i) {
    const int64_t end = Min(lb, i + window + 1);
    for (int64_t j = Max(0, i - window); j < end; ++j) {
      if (flagsB[j] == 0 && b[j] == a[i]) {
        flagsA[i] = flagsB[j] = 1;
        ++m;
        break;
      }
    }
  }

  // The matched units of a and of b, each in order, paired off.
  int64_t t = 0;
  if (m > 0) {
    int64_t k = 0;
    for (int64_t i = 0; i < la; ++i) {
      if (flagsA[i] == 0) continue;
      while (flagsB[k] == 0) ++k;
      if (a[i] != b[k]) ++t;
      ++k;
    }
  }
  free(flagsA);
  free(flagsB);
  if (m == 0) {
    *similarity = 0.0;
    return true;
  }

  // t / 2 is halved as an integer on purpose: three mismatched pairs count as one.
  const double dm = static_cast<double>(m);
  const double jaro =
      ((dm / static_cast<double>(lb) + dm / static_cast<double>(la)) + static_cast<double>(m - t / 2) / dm) / 3.0;
  if (jaro <= 0.7) {
    *similarity = jaro;
    return true;
  }
  const int64_t p = Min(4, Min(la, lb));
  int64_t l = 0;
  while (l < p && a[l] == b[l]) ++l;
  // One fused multiply-add, rounded once: a separate product and sum differ in
  // the last digit for some texts, and results must not change between builds.
  *similarity = l == 0 ? jaro : std::fma(static_cast<double>(l) * 0.1, 1.0 - jaro, jaro);
  return true;
}

bool JaroWinklerDistance(const char16_t* a, const char16_t* b, double* distance) {
  double similarity;
  if (!JaroWinklerSimilarity(a, b, &similarity)) return false;
  *distance = 1.0 - similarity;
  return true;
}

bool NormalizedLevenshteinDistance(const char16_t* a, const char16_t* b, double* distance) {
  int64_t la = Length16(a);
  int64_t lb = Length16(b);
  // The cell limit of a whole (la+1) x (lb+1) matrix of 32-bit cells stays the
  // rule, although only three rows are kept.
  if (la == 0 || lb == 0 || (la + 1) * (lb + 1) > INT32_MAX) {
    *distance = 1.0;
    return true;
  }
  // The recurrence reads only rows i-1 and i-2, so three rows suffice. The
  // rows run along the shorter text: with a and b exchanged the recurrence,
  // swap test included, computes exactly the transposed matrix, so the
  // distance is the same.
  if (lb > la) {
    const char16_t* text = a;
    a = b;
    b = text;
    const int64_t length = la;
    la = lb;
    lb = length;
  }
  int32_t* rows = ZeroFilled<int32_t>(3 * (lb + 1));
  if (rows == nullptr) return false;
  int32_t* before = rows;               // row i-2
  int32_t* previous = rows + lb + 1;    // row i-1
  int32_t* current = rows + 2 * (lb + 1);
  for (int64_t j = 0; j <= lb; ++j) previous[j] = static_cast<int32_t>(j);

  for (int64_t i = 1; i <= la; ++i) {
    current[0] = static_cast<int32_t>(i);
    for (int64_t j = 1; j <= lb; ++j) {
      const int32_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      int32_t cell = previous[j - 1] + cost;
      const int32_t step = (previous[j] < current[j - 1] ? previous[j] : current[j - 1]) + 1;
      if (step < cell) cell = step;
      if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && before[j - 2] + cost < cell) {
        cell = before[j - 2] + cost;
      }
      current[j] = cell;
    }
    int32_t* reused = before;
    before = previous;
    previous = current;
    current = reused;
  }
  const int32_t dist = previous[lb];
  free(rows);

  // Two divisions, as the result has always been computed: 1 / (1 / 49) is
  // 49.00000000000001, not 49. A distance of 0 gives 0.0.
  *distance = dist == 0 ? 0.0 : 1.0 / (static_cast<double>(lb) / static_cast<double>(dist));
  return true;
}
