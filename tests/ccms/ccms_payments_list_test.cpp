/*
 * Checks the growing payment record list, the fixed-width texts inside its records, and the
 * function that turns remittance criteria into a query condition. The list tests add records,
 * optionally set a compare function, then read copies back by index, so storage slot and sorted
 * position can be checked separately. A seeded random test holds the list against a sorted vector
 * of the same records. The condition tests are a table of criteria with the exact text expected of
 * each.
 */
#include "ccms/ccms_payments_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ccms/remittance_criteria.h"
#include "core/day_numbers.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

// Sets just the two fields the tests look at: the time that CompareUpdated sorts by, and a line id
// that tells records with equal times apart.
CCMSPaymentRec Payment(double updated, const std::string& lineId) {
  CCMSPaymentRec rec;
  rec.Updated = updated;
  rec.PaymentLineItemId.Set(lineId);
  return rec;
}

// Goes through Get, so the index is a position in the list's present order, not a storage slot.
std::string LineAt(const TCCMSPaymentsList& list, int index) {
  CCMSPaymentRec rec;
  list.Get(index, rec);
  return rec.PaymentLineItemId.Get();
}

TEST(CCMSPaymentsList, EighthRecordTakesASecondBlockAndSlotsRunInOrderOfAdding) {
  TCCMSPaymentsList list;
  EXPECT_EQ(list.Capacity(), 7);
  for (int i = 0; i < 8; ++i) {
    // Updated falls from 100 to 93 while the index rises, so the order of adding is the exact
    // reverse of the order CompareUpdated gives later.
    EXPECT_EQ(list.Add(Payment(100 - i, "PL" + std::to_string(i))), i);
    // Room grows by whole blocks of seven: the first seven adds fit in the initial block, and the
    // eighth, at i = 7, raises the capacity to 14.
    EXPECT_EQ(list.Capacity(), i < 7 ? 7 : 14);
  }
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(list.SlotAt(i), i);
    EXPECT_EQ(LineAt(list, i), "PL" + std::to_string(i));
  }
  // Setting a compare function sorts the records already in the list. PL7, with the lowest time of
  // 93, moves to the front but is still in slot 7, so sorting changes the order and not the
  // storage.
  list.SetCompare(CompareUpdated);
  EXPECT_EQ(LineAt(list, 0), "PL7");
  EXPECT_EQ(LineAt(list, 7), "PL0");
  EXPECT_EQ(list.SlotAt(0), 7);
}

TEST(CCMSPaymentsList, GetOutsideTheListRaisesTheListError) {
  TCCMSPaymentsList list;
  list.Add(Payment(1, "A"));
  CCMSPaymentRec rec;
  try {
    // With one record, index 1 is the first one past the end; the message carries the rejected
    // index.
    list.Get(1, rec);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (1)");
  }
  EXPECT_THROW(list.Get(-1, rec), EListError);
}

TEST(CCMSPaymentsList, TextsAreCutToTheirWidthsInCharacters) {
  CCMSPaymentRec rec;
  // Nineteen letters go in and the first fifteen come back.
  rec.PaymentLineItemId.Set("ABCDEFGHIJKLMNOPQRS");
  rec.FinancialYear.Set("2026/2027 extra");
  // Ten characters but thirteen bytes in UTF-8, since the accented letter takes two and the curly
  // apostrophe three.
  rec.RemittanceDescription.Set("Zoë’s week");
  EXPECT_EQ(rec.PaymentLineItemId.Get(), "ABCDEFGHIJKLMNO");
  // The tenth character is the space after the year, so the cut text is not trimmed.
  EXPECT_EQ(rec.FinancialYear.Get(), "2026/2027 ");
  EXPECT_EQ(rec.RemittanceDescription.Get(), "Zoë’s week");
  // An empty text must replace the fifteen characters set before it.
  rec.PaymentLineItemId.Set("");
  EXPECT_EQ(rec.PaymentLineItemId.Get(), "");
}

// Random adds, with and without a compare set, read back as a vector of
// the same records sorted the same way.
TEST(CCMSPaymentsList, RandomAddsAndSortsMatchAVector) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(57);
  // With just 41 possible times and up to 172 records, the larger rounds are sure to hold
  // duplicates.
  std::uniform_int_distribution<int> updated(0, 40);
  for (int round = 0; round < 20; ++round) {
    TCCMSPaymentsList list;
    std::vector<CCMSPaymentRec> expected;
    const int count = 1 + round * 9;
    // Rounds 0, 3, 6 and so on set the compare before the first add, so each record is placed in a
    // sorted list. The others set it halfway, for example after 5 of 10 records, which also sorts
    // records added earlier.
    const int sortAt = round % 3 == 0 ? 0 : count / 2;
    for (int i = 0; i < count; ++i) {
      if (i == sortAt) {
        list.SetCompare(CompareUpdated);
      }
      const CCMSPaymentRec rec = Payment(updated(random), "PL" + std::to_string(i));
      list.Add(rec);
      expected.push_back(rec);
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return CompareUpdated(a, b) < 0; });
    ASSERT_EQ(list.Count(), count);
    // Equal times may come in any order: compare the times in order and the
    // records as a set.
    std::vector<double> times, expectedTimes;
    std::vector<std::pair<double, std::string>> records, expectedRecords;
    for (int i = 0; i < count; ++i) {
      CCMSPaymentRec rec;
      list.Get(i, rec);
      times.push_back(rec.Updated);
      records.emplace_back(rec.Updated, rec.PaymentLineItemId.Get());
      expectedTimes.push_back(expected[static_cast<size_t>(i)].Updated);
      expectedRecords.emplace_back(expected[static_cast<size_t>(i)].Updated,
                                   expected[static_cast<size_t>(i)].PaymentLineItemId.Get());
    }
    EXPECT_EQ(times, expectedTimes) << "round " << round;
    // Pairs sort by time and then by line id, which removes the freedom that equal times leave.
    std::sort(records.begin(), records.end());
    std::sort(expectedRecords.begin(), expectedRecords.end());
    EXPECT_EQ(records, expectedRecords) << "round " << round;
  }
}

TEST(RemittanceCondition, BuildsTheGivenCriteriaInOrder) {
  TRemittanceCriteria quoted;
  quoted.CCBApprovalId = "O'BRIEN";
  TRemittanceCriteria dates;
  dates.DatePaidFrom = 46000;
  dates.DatePaidTo = 46010;
  TRemittanceCriteria blank = dates;
  blank.BlankDatePaid = true;
  TRemittanceCriteria updated;
  // The time part is 50829 seconds as a fraction of a day. It appears as 14:7:9 after 3/5/2026:
  // month first, and no leading zeros.
  updated.UpdatedSince =
      DateTimeToLongTime(EncodeDayNo(2026, 3, 5) + (14 * 3600 + 7 * 60 + 9) / 86400.0);
  // The fields are filled in another order than the condition lists them, and DatePaidFrom is left
  // out, so one date bound must stand alone.
  TRemittanceCriteria all;
  all.AttendanceId = "AT1";
  all.EnrolmentId = "EN1";
  all.PaymentLineItemId = "PL1";
  all.UpdatedSince = updated.UpdatedSince;
  all.DatePaidTo = 46010;
  all.CCBApprovalId = "555";
  all.ClearingNumber = "CN9";
  const struct {
    const char* name;
    TRemittanceCriteria criteria;
    const char* condition;
  } kCases[] = {
      {"nothing", {}, "True"},
      {"quote doubled", quoted, "((CCMSPayments.CCBApprovalId) = 'O''BRIEN')"},
      {"dates", dates, "((CCMSPayments.DatePaid) >= 46000) AND ((CCMSPayments.DatePaid) <= 46010)"},
      {"blank date paid beats the dates", blank, "((CCMSPayments.DatePaid) = 0)"},
      {"updated since", updated, "((CCMSPayments.Updated) > #3/5/2026 14:7:9#)"},
      {"order", all,
       "((CCMSPayments.ClearingNumber) = 'CN9') AND ((CCMSPayments.CCBApprovalId) = '555') AND "
       "((CCMSPayments.DatePaid) <= 46010) AND ((CCMSPayments.Updated) > #3/5/2026 14:7:9#) AND "
       "((CCMSPayments.PaymentLineItemId) = 'PL1') AND ((CCMSPayments.EnrolmentId) = 'EN1') AND "
       "((CCMSPayments.AttendanceId) = 'AT1')"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RemittanceCondition(c.criteria), c.condition) << c.name;
  }
}

}  // namespace
}  // namespace qb
