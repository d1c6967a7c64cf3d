#pragma once
// The collation's weights over UTF-8 bytes, used by the connection's collation and LIKE functions.
// Internal to the db layer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace CollationWeights {

std::uint32_t weightOf(char32_t c);
int compareUtf8(const void* a, int na, const void* b, int nb);
std::vector<std::uint32_t> weightsUtf8(const void* text, int n, bool dropTrailingBlanks);
// SQL LIKE over weights: % any run, _ one; escape is a weight (0xFFFFFFFF for none).
bool likeWeights(const std::uint32_t* pattern, size_t np, const std::uint32_t* text, size_t nt,
                 std::uint32_t escape);

}  // namespace CollationWeights
