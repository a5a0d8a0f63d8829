#include "report/PatternDigits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace report::digits {
namespace {

std::string Padded(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08u", value);
  return text;
}

std::string TextOf(std::uint64_t word) {
  char text[8];
  std::memcpy(text, &word, sizeof word);
  return std::string(text, sizeof text);
}

// Every pair and half boundary, the ends, and a sweep whose step changes
// every digit from one value to the next.
std::vector<std::uint32_t> Values() {
  std::vector<std::uint32_t> values = {0,    1,     9,      10,      99,       100,      999,      1000,
                                       9999, 10000, 10001,  99999,   100000,   999999,   1000000,  9999999,
                                       10000000, 12345678, 87654321, 99990000, 99999999};
  for (std::uint32_t value = 0; value < kEightDigitLimit; value += 7919) values.push_back(value);
  return values;
}

TEST(EightDigits, OneValueIsItsZeroPaddedDigits) {
  for (const std::uint32_t value : Values()) {
    ASSERT_EQ(TextOf(EightDigits(value)), Padded(value)) << value;
  }
}

// Each lane gets another value, so that a lane taking its neighbour's pairs
// or halves shows.
TEST(EightDigits, FourValuesAtOnceKeepTheirLanesApart) {
  const std::vector<std::uint32_t> values = Values();
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t lanes[4] = {values[i], values[(i + 1) % n], values[(n - 1 - i)], values[(i * 7 + 3) % n]};
    std::uint64_t words[4];
    EightDigits(lanes, words);
    for (std::size_t lane = 0; lane < 4; ++lane) {
      ASSERT_EQ(TextOf(words[lane]), Padded(lanes[lane])) << "lane " << lane << " of row " << i;
    }
  }
}

}  // namespace
}  // namespace report::digits
