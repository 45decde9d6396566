#include "server/domain_lists.h"

#include <gtest/gtest.h>

#include "platform/rtl/currency_text.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

Currency Money(const char* text) {
  return StrToCurr(text);
}

std::string Slots(const TCCBRates& rates) {
  std::string out;
  for (int i = 0; i < TCCBRates::kSlots; ++i) {
    out += std::to_string(rates.Slot(i).StartDate) + "=" + CurrToStr(rates.Slot(i).Rate) + " ";
  }
  return out;
}

TEST(DomainListsTest, CCBRatesKeepTheEightNewestInDescendingOrder) {
  TCCBRates rates;
  EXPECT_EQ(rates.RateAt(45000), Currency());
  rates.InsertRate(200, Money("2"));
  rates.InsertRate(400, Money("4"));
  rates.InsertRate(300, Money("3"));
  rates.InsertRate(300, Money("3.5"));  // same date: after the one held
  EXPECT_EQ(Slots(rates), "400=4 300=3 300=3.5 200=2 0=0 0=0 0=0 0=0 ");
  EXPECT_EQ(rates.RateAt(100), Currency());  // the first empty slot
  EXPECT_EQ(rates.RateAt(200), Money("2"));
  EXPECT_EQ(rates.RateAt(399), Money("3"));
  EXPECT_EQ(rates.RateAt(9999), Money("4"));

  for (int d = 500; d <= 800; d += 100) {
    rates.InsertRate(d, Money("1"));
  }
  const std::string full = Slots(rates);
  EXPECT_EQ(full, "800=1 700=1 600=1 500=1 400=4 300=3 300=3.5 200=2 ");
  rates.InsertRate(100, Money("9"));  // older than all eight: dropped
  EXPECT_EQ(Slots(rates), full);
  rates.InsertRate(200, Money("9"));  // equal to the oldest: no earlier slot, dropped
  EXPECT_EQ(Slots(rates), full);
  rates.InsertRate(900, Money("9"));  // newer: the oldest falls off
  EXPECT_EQ(Slots(rates), "900=9 800=1 700=1 600=1 500=1 400=4 300=3 300=3.5 ");
  EXPECT_EQ(rates.RateAt(250), Currency());
}

TEST(DomainListsTest, ChildOptionsAreKeyedByChildAndOption) {
  TChildBooleanOptionsList list;
  list.SetOption(5, 2, 0);  // removing a missing entry changes nothing
  EXPECT_EQ(list.Count(), 0);
  list.SetOption(7, 1, 1);
  list.SetOption(5, 3, 2);
  list.SetOption(5, 2, 99);  // any other state clears
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->OptionID, 2);
  EXPECT_EQ(list.Items(2)->ChildID, 7);
  EXPECT_EQ(list.GetOption(7, 1), 1);
  EXPECT_EQ(list.GetOption(5, 3), 2);
  EXPECT_EQ(list.GetOption(5, 2), 2);
  EXPECT_EQ(list.GetOption(5, 1), 0);
  list.SetOption(5, 3, 1);
  EXPECT_EQ(list.GetOption(5, 3), 1);
  EXPECT_EQ(list.Count(), 3);
  list.SetOption(5, 3, 0);
  EXPECT_EQ(list.GetOption(5, 3), 0);
  EXPECT_EQ(list.Count(), 2);
}

TEST(DomainListsTest, DebtOrdersAndAge) {
  TDebt undated;
  undated.FamilyName = "adams";
  TDebt old;
  old.FamilyName = "Young";
  old.DebtDate = 45000;
  TDebt recent;
  recent.FamilyName = "Brown";
  recent.DebtDate = 45010;
  TDebt recentToo;
  recentToo.FamilyName = "ADAMS";
  recentToo.DebtDate = 45010;

  EXPECT_LT(CompareDebtsByAge(&old, &recent), 0);
  EXPECT_GT(CompareDebtsByAge(&undated, &recent), 0);
  EXPECT_LT(CompareDebtsByAge(&recent, &undated), 0);
  EXPECT_LT(CompareDebtsByAge(&recentToo, &recent), 0);  // same date: by name
  EXPECT_EQ(CompareDebtsByName(&undated, &recentToo), 0);
  EXPECT_LT(CompareDebtsByName(&undated, &recent), 0);

  TDebtList list;
  list.SetOwnsObjects(false);
  for (TDebt* d : {&undated, &old, &recent, &recentToo}) {
    list.Add(d);
  }
  EXPECT_EQ(list.Items(0), &undated);  // reply order until a compare is set
  list.SetCompare(CompareDebtsByAge);
  EXPECT_EQ(list.Items(0), &old);
  EXPECT_EQ(list.Items(1), &recentToo);
  EXPECT_EQ(list.Items(3), &undated);

  EXPECT_EQ(old.AgeInWeeks(45013), 1);
  EXPECT_EQ(old.AgeInWeeks(45014), 2);
  EXPECT_EQ(undated.AgeInWeeks(45013), 0);
}

TEST(DomainListsTest, PaymentAllocationsByNameWithCaseThenParent) {
  const auto alloc = [](int32_t parentID, const char* name) {
    TPaymtAlloc a;
    a.ParentID = parentID;
    a.FamilyName = name;
    return a;
  };
  const TPaymtAlloc a = alloc(2, "Smith");
  const TPaymtAlloc b = alloc(1, "Smith");
  const TPaymtAlloc c = alloc(3, "smith");
  EXPECT_GT(ComparePaymtAllocsByName(&a, &b), 0);
  EXPECT_LT(ComparePaymtAllocsByName(&a, &c), 0);
  EXPECT_EQ(ComparePaymtAllocsByName(&a, &a), 0);
}

TEST(DomainListsTest, MatchedFamiliesHoldEightPairs) {
  TMatchedFamilies families;
  for (int i = 0; i < 8; ++i) {
    families.AddPair(i, 100 + i);
  }
  EXPECT_THROW(families.AddPair(9, 109), EListError);
  EXPECT_EQ(families.MatchedCount(), 8);
  EXPECT_EQ(families.Matched(7).ChildID2, 107);
  EXPECT_THROW(families.Matched(8), EListError);
  families.ClearPairs();
  EXPECT_EQ(families.MatchedCount(), 0);
}

TEST(DomainListsTest, UnpaidTotalsAreUniquePerSiteAndCareType) {
  TUnpaidUnmatchedAttRecsTotalsList list;
  list.Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(
      TUnpaidUnmatchedAttRecsTotal{2, 1, Money("5"), Money("0")}));
  list.Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(
      TUnpaidUnmatchedAttRecsTotal{1, 3, Money("1"), Money("0")}));
  list.Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(
      TUnpaidUnmatchedAttRecsTotal{1, 2, Money("2"), Money("0")}));
  list.Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(
      TUnpaidUnmatchedAttRecsTotal{1, 2, Money("7"), Money("0")}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetItem(0)->CareType, 2);
  EXPECT_EQ(list.GetItem(0)->Unpaid, Money("2"));
  EXPECT_EQ(list.GetItem(1)->CareType, 3);
  EXPECT_EQ(list.GetItem(2)->LocationID, 2);
}

}  // namespace
}  // namespace qb
