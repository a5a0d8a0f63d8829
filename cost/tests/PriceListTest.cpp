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
      return testsupport::CaseName(info.param.format) + "_" + testsupport::CaseName(info.param.pages) + "Pages_Run" +
             testsupport::CaseName(info.param.run);
    });

TEST(PriceLookup, A2IsPricedAsA3WithTwiceThePages) {
  for (const std::string_view pages : PageCountLists(kA2)) {
    const std::string doubled = std::to_string(2 * std::stoi(std::string(pages)));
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
  const std::string misses[][2] = {{"A3", "8"},  {"\xD0\xB0" "3", "8"}, {kA3, " 8"}, {kA3, "8 "},
                                   {kA3, "36"}, {kA2, "16*2"},          {"", ""},    {kA3, ""}};
  for (const auto& miss : misses) {
    LookupPrintPrice(entry, miss[0], miss[1], 1000);
    EXPECT_EQ(entry.makeReadyCost(), Money()) << miss[0] << "/" << miss[1];
    EXPECT_EQ(entry.ratePerThousand(), Money()) << miss[0] << "/" << miss[1];
  }
  LookupPrintPrice(entry, kA3, "8", 5000);
  for (const auto& miss : misses) LookupPrintPrice(entry, miss[0], miss[1], 1000000);
  EXPECT_EQ(entry.makeReadyCost(), Money::FromWhole(11520));
  EXPECT_EQ(entry.ratePerThousand(), Money::FromWhole(300));
}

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
  EXPECT_EQ(FindRunBand(40000000), 5U);
}

}  // namespace
}  // namespace cost
