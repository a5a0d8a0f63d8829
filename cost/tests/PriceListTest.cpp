/*
 * Checks the price list lookup: which make-ready cost and rate per thousand LookupPrintPrice
 * writes into a PriceListEntry for a format, page count and run. The entry is updated in place, so
 * a lookup that finds nothing leaves earlier values standing, and several tests reuse one entry to
 * show that. Selected band edges, the A2 to A3 equivalence, misses and too large runs come first.
 * A table of A3 lines is then checked at both ends of each band.
 */
#include "cost/PriceList.h"

#include <gtest/gtest.h>

#include <string>

#include "cost/Imposition.h"
#include "testsupport/CaseName.h"

namespace cost {
namespace {

const std::string kA3(kFormatA3);
const std::string kA2(kFormatA2);

struct LookupCase {
  std::string format;
  std::string pages;
  // Zero and the lowest 32-bit value, written -2147483647 - 1, are among the runs; both expect the
  // first band's rate, so the first band has no lower limit.
  std::int32_t run;
  std::int32_t makeReady;
  std::int32_t rate;
};

class PriceLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PriceLookup, WritesMakeReadyAndTheBandsRate) {
  PriceListEntry entry;
  LookupPrintPrice(entry, GetParam().format, GetParam().pages, GetParam().run);
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(GetParam().makeReady));
  EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(GetParam().rate));
}

// Every band bound and the first run above it, on a line with distinct rates.
INSTANTIATE_TEST_SUITE_P(
    Bands, PriceLookup,
    ::testing::Values(LookupCase{kA3, "8", 5000, 11520, 300}, LookupCase{kA3, "8", 5001, 11520, 295},
                      LookupCase{kA3, "12", 30000, 16380, 560}, LookupCase{kA3, "12", 30001, 16380, 550},
                      LookupCase{kA3, "12", 50000, 16380, 550}, LookupCase{kA3, "12", 50001, 16380, 540},
                      LookupCase{kA3, "12", 100000, 16380, 540}, LookupCase{kA3, "12", 100001, 16380, 530},
                      LookupCase{kA3, "16", 200000, 13440, 565}, LookupCase{kA3, "16", 200001, 13440, 560},
                      LookupCase{kA3, "16", 40000000, 13440, 560}, LookupCase{kA3, "24*3", 100001, 37120, 950},
                      LookupCase{kA3, "64", 1, 51360, 2400}, LookupCase{kA3, "8", 0, 11520, 300},
                      LookupCase{kA3, "8", -2147483647 - 1, 11520, 300}, LookupCase{kA2, "4", 5001, 11520, 295},
                      LookupCase{kA2, "8", 200000, 13440, 565}, LookupCase{kA2, "32", 100000, 51360, 2360}),
    [](const auto& info) {
      // GoogleTest needs unique case names. The run has to be part of them because cases such as
      // A3 with "12" pages differ in nothing else.
      return testsupport::CaseName(info.param.format) + "_" + testsupport::CaseName(info.param.pages) + "Pages_Run" +
             testsupport::CaseName(info.param.run);
    });

// For example, A2 with "4" pages at run 5001 gives 11520 and 295, just as A3 with "8" does.
TEST(PriceLookup, A2IsPricedAsA3WithTwiceThePages) {
  for (const std::string_view pages : PageCountLists(kA2)) {
    // std::stoi stops at the first non-digit, so a suffix such as "*2" would be dropped from the
    // doubled key.
    const std::string doubled = std::to_string(2 * std::stoi(std::string(pages)));
    // Both ends of the first and last bands, and the first run of each band between them.
    for (const std::int32_t run : {1, 5000, 5001, 30001, 50001, 100001, 200001, 40000000}) {
      PriceListEntry a2;
      PriceListEntry a3;
      LookupPrintPrice(a2, kA2, pages, run);
      LookupPrintPrice(a3, kA3, doubled, run);
      EXPECT_EQ(a2.makeReadyCost(), a3.makeReadyCost()) << pages;
      EXPECT_EQ(a2.ratePerThousand(), a3.ratePerThousand()) << pages;
    }
  }
}

TEST(PriceLookup, EveryListedPageCountHasALine) {
  for (const std::string& format : {kA3, kA2}) {
    for (const std::string_view pages : PageCountLists(format)) {
      EXPECT_NE(FindPriceLine(format, pages), nullptr) << pages;
    }
  }
}

TEST(PriceLookup, AMissChangesNothing) {
  PriceListEntry entry;
  // Keys match exactly: a blank on either side of "8" is a miss, and "16*2" is a line for A3 but
  // not for A2. The "3" is a literal of its own because a hex escape takes in every hex digit
  // after it, and \xB03 would not fit a char.
  const std::string misses[][2] = {{"A3", "8"},  {"\xD0\xB0" "3", "8"}, {kA3, " 8"}, {kA3, "8 "},
                                   {kA3, "36"}, {kA2, "16*2"},          {"", ""},    {kA3, ""}};
  for (const auto& miss : misses) {
    LookupPrintPrice(entry, miss[0], miss[1], 1000);
    EXPECT_EQ(entry.makeReadyCost(), Money()) << miss[0] << "/" << miss[1];
    EXPECT_EQ(entry.ratePerThousand(), Money()) << miss[0] << "/" << miss[1];
  }
  LookupPrintPrice(entry, kA3, "8", 5000);
  // Run 1000000 falls in the last band, where "8" costs 285, so a rate written by mistake would
  // show against the 300 kept from run 5000.
  for (const auto& miss : misses) LookupPrintPrice(entry, miss[0], miss[1], 1000000);
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(11520));
  EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(300));
}

// The two values are written independently: the line is found, so its make-ready cost is stored,
// but no band holds the run, so the rate is left alone. After the "8" lookup the entry therefore
// mixes 25680 from "32" with 300 from "8".
TEST(PriceLookup, ARunAboveEveryBandKeepsTheEarlierRate) {
  PriceListEntry entry;
  LookupPrintPrice(entry, kA3, "32", 40000001);
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(25680));
  EXPECT_EQ(entry.ratePerThousand(), Money());
  LookupPrintPrice(entry, kA3, "8", 5000);
  LookupPrintPrice(entry, kA3, "32", 40000001);
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(25680));
  EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(300));
  EXPECT_EQ(FindRunBand(40000001), std::nullopt);
  // Bands count from zero, so 5 is the sixth and last.
  EXPECT_EQ(FindRunBand(40000000), 5U);
}

// The whole list, line by line as the printing house publishes it: the
// make-ready cost and the rate of each band, at the band's first run and its
// last.
struct PriceLineCase {
  const char* pages;  // А3
  std::int32_t makeReady;
  // Indexed like kBandRuns: rates[1] belongs to runs 5001 to 30000.
  std::int32_t rates[kRunBandCount];
};

// A line with a "*" suffix has the rates of its plain page count and differs only in make-ready
// cost, 13440 for "16" against 19200 for "16*2".
constexpr PriceLineCase kPublishedList[] = {
    {"8", 11520, {300, 295, 290, 288, 285, 285}},         {"12", 16380, {570, 560, 550, 540, 530, 530}},
    {"16", 13440, {600, 580, 570, 570, 565, 560}},        {"16*2", 19200, {600, 580, 570, 570, 565, 560}},
    {"20", 29000, {900, 885, 880, 875, 870, 870}},        {"24", 23760, {1010, 992, 974, 956, 950, 950}},
    {"24*3", 37120, {1010, 992, 974, 956, 950, 950}},     {"28", 35580, {1150, 1130, 1120, 1110, 1100, 1100}},
    {"32", 25680, {1200, 1180, 1170, 1160, 1150, 1150}},  {"32*4", 49000, {1200, 1180, 1170, 1160, 1150, 1150}},
    {"40", 35280, {1650, 1630, 1620, 1610, 1600, 1600}},  {"48", 39120, {1800, 1780, 1770, 1760, 1750, 1750}},
    {"56", 49440, {2210, 2190, 2180, 2170, 2160, 2160}},  {"64", 51360, {2400, 2380, 2370, 2360, 2350, 2350}},
};

// The first and the last run of each band.
constexpr std::int32_t kBandRuns[kRunBandCount][2] = {
    {1, 5000}, {5001, 30000}, {30001, 50000}, {50001, 100000}, {100001, 200000}, {200001, 40000000}};

class PublishedPriceLine : public ::testing::TestWithParam<PriceLineCase> {};

TEST_P(PublishedPriceLine, EveryBandHasItsRate) {
  const PriceLineCase& line = GetParam();
  for (std::size_t band = 0; band < kRunBandCount; ++band) {
    for (const std::int32_t run : kBandRuns[band]) {
      // A fresh entry for each run, since a rate left from the previous lookup could hide one that
      // was not written.
      PriceListEntry entry;
      LookupPrintPrice(entry, kA3, line.pages, run);
      EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(line.makeReady)) << "run " << run;
      EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(line.rates[band])) << "run " << run;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(WholeList, PublishedPriceLine, ::testing::ValuesIn(kPublishedList),
                         [](const auto& info) { return "Pages" + testsupport::CaseName(info.param.pages); });

}  // namespace
}  // namespace cost
