// The accountants report's postings and balances without the server: how
// postings of one account net, and how the opening and closing totals of
// each funding become balance lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "reports/accountants_postings.h"
#include "server/domain_lists.h"
#include "sessions/locations.h"

namespace qb::test {
namespace {

Currency Money(double value) {
  return Currency::FromDouble(value);
}

std::string Side(Currency amount, bool isCredit) {
  return Format("%s %g", isCredit ? "CR" : "DR", amount.ToDouble());
}

std::string LinesText(const TBalancesList& lines) {
  std::string out;
  for (const TBalance& b : lines) {
    out +=
        Format("%s|%s|%s|%s\n", b.AcctType, b.Description, Side(b.OpeningAmount, b.OpeningIsCredit),
               Side(b.ClosingAmount, b.ClosingIsCredit));
  }
  return out;
}

std::unique_ptr<TLocations> Sites(std::vector<std::pair<int32_t, const char*>> sites) {
  auto locations = std::make_unique<TLocations>();
  for (const auto& [id, abbrev] : sites) {
    auto rec = std::make_unique<TLocationRec>();
    rec->LocationID = id;
    SetLocationAbbrev(*rec, abbrev);
    rec->SiteType = 2;
    locations->Add(std::move(rec));
  }
  return locations;
}

struct Total {
  int32_t locationID;
  int32_t careType;
  double unpaid;
  double unmatched;
};

std::unique_ptr<TUnpaidUnmatchedAttRecsTotalsList> Totals(std::vector<Total> totals) {
  auto list = std::make_unique<TUnpaidUnmatchedAttRecsTotalsList>();
  for (const Total& t : totals) {
    list->Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(TUnpaidUnmatchedAttRecsTotal{
        t.locationID, t.careType, Money(t.unpaid), Money(t.unmatched)}));
  }
  return list;
}

TEST(AccountantsPostings, AddMergedNetsOneAccountOnTheSideOfTheLarger) {
  const struct {
    double existing;
    bool existingCredit;
    double added;
    bool addedCredit;
    const char* result;
  } cases[] = {
      {50, false, 30, true, "DR 20"},
      {50, false, 50, true, "CR 0"},
      {5, false, 10, false, "DR 15"},
      {20, true, 70, false, "DR 50"},
  };
  for (const auto& c : cases) {
    TPostingGroup group("Customer Payments");
    group.Add(MakePosting("Asset", "Cash", Money(1), false));
    group.Add(MakePosting("Asset", "Ezidebit", Money(c.existing), c.existingCredit));
    EXPECT_EQ(group.AddMerged(MakePosting("Asset", "Ezidebit", Money(c.added), c.addedCredit)), 1);
    ASSERT_EQ(group.Count(), 2);
    EXPECT_EQ(Side(group.Items(1).Amount, group.Items(1).IsCredit), c.result);
    EXPECT_EQ(Side(group.Items(0).Amount, group.Items(0).IsCredit), "DR 1");
  }
}

TEST(AccountantsPostings, AddMergedKeepsDescriptionsThatDifferInLetterCaseApartAndCutsTexts) {
  TPostingGroup group(std::string(40, 'G'));
  EXPECT_EQ(group.Name.size(), 31u);
  EXPECT_EQ(group.AddMerged(MakePosting("Asset", "Ezidebit", Money(5), false)), 0);
  EXPECT_EQ(group.AddMerged(MakePosting("Asset", "EZIDEBIT", Money(7), false)), 1);
  ASSERT_EQ(group.Count(), 2);
  EXPECT_EQ(group.Items(0).Amount, Money(5));
  const TPosting cut = MakePosting(std::string(20, 'A'), std::string(100, 'D'), Money(1), true);
  EXPECT_EQ(cut.AcctType.size(), 15u);
  EXPECT_EQ(cut.Description.size(), 80u);
}

TEST(AccountantsPostings, FeeReductionBalancesMergeTheOpeningAndClosingTotalsByFunding) {
  const auto one = Sites({{1, "NTH"}});
  // Site 1: LDC in both lists, ASC opening only, BSC closing only, VAC
  // both netting to nothing, OCC in credit at the close.
  const auto opening = Totals({{1, 1, 40, 0}, {1, 3, 10, 10}, {1, 4, 100, 15}});
  const auto closing = Totals({{1, 2, 25, 6}, {1, 3, 0, 0}, {1, 4, 80, 5}, {1, 5, -12, 0}});
  EXPECT_EQ(LinesText(MergeFeeRednBalances(*one, *opening, *closing)),
            "Asset|Centrelink Fee Reduction (Debtor) - ASC|DR 40|DR 0\n"
            "Asset|Centrelink Fee Reduction (Debtor) - BSC|DR 6|DR 25\n"
            "Asset|Centrelink Fee Reduction (Debtor) - LDC|DR 90|DR 80\n"
            "Asset|Centrelink Fee Reduction (Debtor) - OCC|DR 0|CR 12\n");

  // More unmatched than unpaid at the opening: a credit.
  const auto two = Sites({{1, "NTH"}, {2, "STH"}});
  EXPECT_EQ(LinesText(MergeFeeRednBalances(*two, *Totals({{2, 4, 5, 30}}), *Totals({}))),
            "Asset|Centrelink Fee Reduction (Debtor) - STH - LDC|CR 25|DR 0\n");
  EXPECT_EQ(LinesText(MergeFeeRednBalances(*two, *Totals({}), *Totals({}))), "");
}

TEST(AccountantsPostings, EnrolmentAdvanceBalancesKeepTheirSignOnlyWhenBothListsHoldTheFunding) {
  const auto two = Sites({{1, "NTH"}, {2, "STH"}});
  // Unsorted, as the statement returns them: the result is in key order.
  const TFundingEnrolAdvList opening = {
      {2, 4, Money(300)}, {1, 4, Money(-20)}, {1, 1, Money(-50)}, {2, 1, Money(0)}};
  const TFundingEnrolAdvList closing = {{2, 4, Money(100)}, {1, 2, Money(75)}, {1, 4, Money(-20)}};
  EXPECT_EQ(LinesText(MergeEnrolAdvBalances(*two, opening, closing)),
            "Liability|Enrolment Advances - NTH - ASC|DR 50|DR 0\n"
            "Liability|Enrolment Advances - NTH - BSC|DR 0|CR 75\n"
            "Liability|Enrolment Advances - NTH - LDC|CR -20|CR -20\n"
            "Liability|Enrolment Advances - STH - LDC|CR 300|CR 100\n");
  EXPECT_EQ(opening.front().LocationID, 2);

  const auto one = Sites({{1, "NTH"}});
  EXPECT_EQ(LinesText(MergeEnrolAdvBalances(*one, {{1, 4, Money(40)}}, {})),
            "Liability|Enrolment Advances - LDC|CR 40|DR 0\n");
}

}  // namespace
}  // namespace qb::test
