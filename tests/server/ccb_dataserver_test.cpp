// The CCB rates and a family's default CCB percentage on the real data
// server: the rates as the server answers them and as the gateway keeps
// them, and the percentage stored, cleared and refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "platform/rtl/format.h"
#include "server/domain_lists.h"
#include "server/vy_data_calls.h"
#include "support/live_server_fixture.h"
#include "support/soap_fault.h"

namespace qb {
namespace {

using test::FaultOf;

// Seeds CCB rates and families straight into the live database with ExecuteSQL, then checks what
// comes back through two paths: typed gateway methods, and CallVyData, which hands an operation
// its raw text. The rates are read by both paths, so the text reply and the gateway's dated lookup
// are held to the same rows. For the percentage, StartingPct reads the stored column back after a
// call, which shows a refused value leaving the old one in place.
class CCBDataServerTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
  }

  // Parents.StartingPct of the family; -1 when it is Null.
  double StartingPct(int32_t parentID) {
    auto rs = Gateway().GetRecordset(
        Format("SELECT StartingPct FROM Parents WHERE ParentID = %d;", parentID));
    const Field& f = rs->Fields()[0];
    return f.IsNull() ? -1 : f.AsDouble();
  }
};

TEST_F(CCBDataServerTest, RatesComeOldestFirstAsMoneyText) {
  EXPECT_TRUE(CallVyData(Gateway(), VyDataOps().GetCCBRates).empty());
  // With no rates a lookup gives zero money instead of failing. The fetch further down has to see
  // the rows inserted after this one.
  EXPECT_EQ(Gateway().GetCCBRates()->RateAt(EncodeDayNo(2030, 1, 1)), Currency());

  const int32_t july24 = EncodeDayNo(2024, 7, 1);
  const int32_t july25 = EncodeDayNo(2025, 7, 1);
  const int32_t july26 = EncodeDayNo(2026, 7, 1);
  // The rows go in as 2026, 2024, 2025, so the reply is in date order only if the server sorts it.
  ExecuteSQL(
      Format("INSERT INTO CCBRates (StartDate, Rate) VALUES (%d, 3.55), (%d, 3.3), (%d, "
             "3.4275);",
             july26, july24, july25));

  const contracts::CCBRates reply = CallVyData(Gateway(), VyDataOps().GetCCBRates);
  ASSERT_EQ(reply.size(), 3u);
  EXPECT_EQ(reply[0].StartDate, july24);
  EXPECT_EQ(reply[0].Rate, "3.3");
  EXPECT_EQ(reply[1].StartDate, july25);
  EXPECT_EQ(reply[1].Rate, "3.4275");
  EXPECT_EQ(reply[2].StartDate, july26);
  EXPECT_EQ(reply[2].Rate, "3.55");

  const auto rates = Gateway().GetCCBRates();
  // A rate holds from its start date until the day before the next one. The day before the first
  // rate gives zero, and the last rate has no end, so 400 days on it is still 3.55.
  EXPECT_EQ(rates->RateAt(july24 - 1), Currency());
  EXPECT_EQ(rates->RateAt(july24), Currency::FromDouble(3.3));
  EXPECT_EQ(rates->RateAt(july26 - 1), Currency::FromDouble(3.4275));
  EXPECT_EQ(rates->RateAt(july26 + 400), Currency::FromDouble(3.55));
}

TEST_F(CCBDataServerTest, DefaultPercentIsStoredAsThePercentageAndZeroClearsIt) {
  ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName) VALUES (7, 'Lee');");
  Gateway().SetDefaultPct(7, 85.0f);
  EXPECT_EQ(StartingPct(7), 85);
  Gateway().SetDefaultPct(7, 100.0f / 3.0f);
  // One third of 100 as a float widens to about 33.333332, which would fail this exact comparison.
  // The stored value has to be the seven-digit decimal.
  EXPECT_EQ(StartingPct(7), 33.33333);
  CallVyData(Gateway(), VyDataOps().SetDefaultPct, 7, std::string("1E-5"));
  EXPECT_EQ(StartingPct(7), 1E-5);
  Gateway().SetDefaultPct(7, 0.0f);
  // The -1 stands for Null here and can't be mistaken for a stored percentage, since negative
  // values are refused.
  EXPECT_EQ(StartingPct(7), -1);
}

TEST_F(CCBDataServerTest, DefaultPercentRefusalsWriteNothing) {
  ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName, StartingPct) VALUES (7, 'Lee', 60);");
  const std::string notANumber = LoadStr(70413);
  const std::string outOfRange = LoadStr(70440);
  // The texts go through CallVyData because the gateway's method takes a float. A leading blank, a
  // percent sign, nan and inf count as not a number, while -1 and 100.01 parse and then fail the
  // range.
  const struct {
    int32_t parentID;
    const char* text;
    std::string fault;
  } cases[] = {
      {7, "abc", Format(notANumber, "abc")}, {7, "", Format(notANumber, "")},
      {7, "85%", Format(notANumber, "85%")}, {7, " 85", Format(notANumber, " 85")},
      {7, "nan", Format(notANumber, "nan")}, {7, "inf", Format(notANumber, "inf")},
      {7, "-1", Format(outOfRange, "-1")},   {7, "100.01", Format(outOfRange, "100.01")},
      {8, "85", Format(LoadStr(70341), 8)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaultOf([&] {
                CallVyData(Gateway(), VyDataOps().SetDefaultPct, c.parentID, std::string(c.text));
              }),
              c.fault)
        << c.text;
  }
  // The seeded 60 outlives all the refusals, and 100 itself is still inside the range.
  EXPECT_EQ(StartingPct(7), 60);
  CallVyData(Gateway(), VyDataOps().SetDefaultPct, 7, std::string("100"));
  EXPECT_EQ(StartingPct(7), 100);
}

}  // namespace
}  // namespace qb
