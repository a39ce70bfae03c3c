// Jaro-Winkler and normalised optimal-string-alignment measures of two texts,
// free of any host. Texts are NUL-terminated UTF-16: code units are compared
// for exact equality and a text ends at its first zero unit.
#pragma once

// Sets *similarity to the Jaro-Winkler similarity of a (the text scanned) and
// b (the text searched), from 0.0 to 1.0. Returns false, leaving *similarity
// unset, when the match flags cannot be allocated.
bool JaroWinklerSimilarity(const char16_t* a, const char16_t* b, double* similarity);

// Sets *distance to 1.0 minus the Jaro-Winkler similarity of a and b. Returns
// false, leaving *distance unset, when the match flags cannot be allocated.
bool JaroWinklerDistance(const char16_t* a, const char16_t* b, double* distance);

// Sets *distance to the optimal-string-alignment distance of a and b (adjacent
// swaps cost 1, no unit is edited twice) divided by the shorter length, which
// can exceed 1.0; 0.0 for equal non-empty texts, 1.0 when either text is empty
// or when (la+1) x (lb+1) exceeds 2,147,483,647. Memory is linear in the
// shorter length. Returns false, leaving *distance unset, when the working
// rows cannot be allocated.
bool NormalizedLevenshteinDistance(const char16_t* a, const char16_t* b, double* distance);
