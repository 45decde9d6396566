/*
 * Takes a fee set through checking, a simulated CCMS decision and storage. StoreFeeSet first runs
 * the checks that refuse a set, reading the amounts into a list parallel to the fee rows, and then
 * writes. A set that breaks one of the rules in RejectReason is no error: it is stored like an
 * accepted one, with the reason beside it in FeeUpdates. The header goes in before its details and
 * its decision, since both carry the header's new id.
 */
#include "dataserver/fee_sets.h"

#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/op_profiles.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "server/contracts/ccms_services.h"

namespace qb {

namespace {

constexpr int kNoPersonText = 71333;
constexpr int kBadAmountText = 70690;
constexpr int kNoFeeOptionText = 71412;
constexpr int kNoFeesRejected = 71413;
constexpr int kAgeGroupRejected = 71414;
constexpr int kPeriodRejected = 71415;
constexpr int kNegativeRateRejected = 71416;
constexpr int kNegativeLevyRejected = 71417;
constexpr int kAcceptedNews = 71418;
constexpr int kRejectedNews = 71419;
constexpr int kTextTooLongText = 71420;
constexpr int kNotFutureText = 71421;
constexpr int kTooFutureText = 71422;

constexpr int32_t kMostDaysAhead = 14;
constexpr int kEmailChars = 50;
constexpr int kPhoneChars = 30;
constexpr int kWebsiteChars = 100;

int64_t I(int32_t value) {
  return static_cast<int64_t>(value);
}

bool Exists(SqliteDb& db, const char* sql, int64_t key) {
  SqliteStatement s = db.Prepare(sql);
  return s.Bind(1, key).Step();
}

// Throws on text that is no amount, so a mistyped rate stops the call instead of being stored as
// zero.
Currency ReadAmount(const std::string& text) {
  Currency amount;
  if (!TryStrToCurr(text, amount)) {
    throw EDataServerError(Format(LoadStr(kBadAmountText), text));
  }
  return amount;
}

// The limits count characters, so the text is cut to the limit and the sizes compared: a result
// with fewer bytes means that something was cut off.
bool Longer(const std::string& text, int chars) {
  return CutToChars(text, chars).size() < text.size();
}

void RequireHeader(SqliteDb& db, const contracts::VyUpdateFeesHeader& fees) {
  const int32_t today = ServerDayNo();
  if (fees.DoE <= today) {
    throw EDataServerError(LoadStr(kNotFutureText));
  }
  // With today as day 1000, dates of effect 1001 to 1014 pass; 1000 and 1015 are refused.
  if (fees.DoE > today + kMostDaysAhead) {
    throw EDataServerError(LoadStr(kTooFutureText));
  }
  for (int32_t option : {fees.TransportServiceOptionID, fees.EducationProgramsOptionID,
                         fees.ExcursionIncursionOptionID}) {
    // Id 0 means that no option was chosen and needs no row; the contact person below follows the
    // same rule.
    if (option != 0 && !Exists(db, "SELECT 1 FROM FeeOptions WHERE FeeOptionID = ?", option)) {
      throw EDataServerError(Format(LoadStr(kNoFeeOptionText), option));
    }
  }
  if (fees.ContactPersonID != 0 &&
      !Exists(db, "SELECT 1 FROM Personnel WHERE PersonID = ?", fees.ContactPersonID)) {
    throw EDataServerError(Format(LoadStr(kNoPersonText), fees.ContactPersonID));
  }
  if (Longer(fees.Email, kEmailChars) || Longer(fees.Phone, kPhoneChars) ||
      Longer(fees.Website, kWebsiteChars)) {
    throw EDataServerError(LoadStr(kTextTooLongText));
  }
}

// Table and column are put into the SQL text because names cannot be bound, so they must be fixed
// names from this code. Id 0 is never offered, whatever the table holds.
bool Offered(SqliteDb& db, const char* table, const char* column, int32_t id, int32_t careType) {
  SqliteStatement s =
      db.Prepare(Format("SELECT 1 FROM %s WHERE %s = ? AND CareType = ?", table, column));
  return id != 0 && s.Bind(1, I(id)).Bind(2, I(careType)).Step();
}

// Why CCMS rejects the fee set; empty when it accepts it.
std::string RejectReason(SqliteDb& db, int32_t careType, const contracts::VyUpdateFeesHeader& fees,
                         const std::vector<Currency>& rates, Currency levy) {
  if (fees.ListOfUpdateFees.empty()) {
    return LoadStr(kNoFeesRejected);
  }
  // rates[i] is the amount read from fee row i, so both lists must keep the same order and length.
  // The first failing test decides: a row with an age group not offered and a negative rate gives
  // the age group's reason.
  for (size_t i = 0; i < rates.size(); ++i) {
    const contracts::VyUpdateFees& row = fees.ListOfUpdateFees[i];
    if (!Offered(db, "FeeAgeGroupsAllowed", "AgeGroupID", row.AgeGroupID, careType)) {
      return LoadStr(kAgeGroupRejected);
    }
    if (!Offered(db, "FeePeriodsAllowed", "FeePeriodID", row.PeriodID, careType)) {
      return LoadStr(kPeriodRejected);
    }
    if (rates[i] < Currency()) {
      return LoadStr(kNegativeRateRejected);
    }
  }
  return levy < Currency() ? LoadStr(kNegativeLevyRejected) : std::string();
}

// Answers 0 when there is no comment, which the header then stores in place of a row id.
int64_t StoreComment(SqliteDb& db, const std::string& text) {
  if (text.empty()) {
    return 0;
  }
  db.Prepare("INSERT INTO PublishedComments (CommentText) VALUES (?)").Bind(1, text).Run();
  return db.LastInsertRowId();
}

void BindTextOrNull(SqliteStatement& s, int index, const std::string& text) {
  if (text.empty()) {
    s.BindNull(index);
  } else {
    s.Bind(index, text);
  }
}

// A new set starts with IsCurrent and ExpiryDate 0. The comment is inserted while the header's
// values are being bound, before the header itself runs, so the last row id read at the end is the
// header's.
int64_t StoreHeader(SqliteDb& db, int32_t locationID, int32_t careType,
                    const contracts::VyUpdateFeesHeader& fees, Currency levy) {
  SqliteStatement s = db.Prepare(
      "INSERT INTO FeeHeaders (LocationID, CareType, DoE, IsCurrent, ExpiryDate, "
      "ContactPersonID, TransportServiceID, EducationProgramsID, ExcursionIncursionID, "
      "AdditionalLevy, LevyAmount, PublishedCommentsID, Email, Phone, Website) VALUES (?, ?, ?, "
      "0, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.Bind(1, I(locationID))
      .Bind(2, I(careType))
      .Bind(3, I(fees.DoE))
      .Bind(4, I(fees.ContactPersonID))
      .Bind(5, I(fees.TransportServiceOptionID))
      .Bind(6, I(fees.EducationProgramsOptionID))
      .Bind(7, I(fees.ExcursionIncursionOptionID))
      .Bind(8, int64_t{fees.AdditionalLevy ? 1 : 0})
      .Bind(9, levy.ToDouble())
      .Bind(10, StoreComment(db, fees.AdditionalComments));
  BindTextOrNull(s, 11, fees.Email);
  BindTextOrNull(s, 12, fees.Phone);
  BindTextOrNull(s, 13, fees.Website);
  s.Run();
  return db.LastInsertRowId();
}

void StoreDetails(SqliteDb& db, int64_t headerID, const contracts::VyUpdateFeesHeader& fees,
                  const std::vector<Currency>& rates) {
  SqliteStatement s = db.Prepare(
      "INSERT INTO FeeDetails (FeeHeaderID, FeePeriodID, AgeGroupID, Rate, Nappies, Breakfast, "
      "MorningTea, Lunch, AfternoonTea, OtherMeals) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  for (size_t i = 0; i < rates.size(); ++i) {
    const contracts::VyUpdateFees& row = fees.ListOfUpdateFees[i];
    s.Reset();
    s.Bind(1, headerID)
        .Bind(2, I(row.PeriodID))
        .Bind(3, I(row.AgeGroupID))
        .Bind(4, rates[i].ToDouble());
    // Parameters 5 to 10 are the meal and nappy flags; the list must keep the order of the
    // INSERT's columns.
    int index = 5;
    for (bool flag : {row.Nappies, row.Breakfast, row.MorningTea, row.Lunch, row.AfternoonTea,
                      row.OtherMeals}) {
      s.Bind(index++, int64_t{flag ? 1 : 0});
    }
    s.Run();
  }
}

}  // namespace

int32_t StoreFeeSet(SqliteDb& db, TCCMSSim& sim, int32_t locationID, int32_t careType,
                    const contracts::VyUpdateFeesHeader& fees) {
  RequireFundedApproval(db, locationID, careType);
  RequireHeader(db, fees);
  const Currency levy = ReadAmount(fees.LevyAmount);
  std::vector<Currency> rates;
  for (const contracts::VyUpdateFees& row : fees.ListOfUpdateFees) {
    rates.push_back(ReadAmount(row.Rate));
  }
  // Called after the server's own checks and before the first insert, so a refusal raised here
  // leaves nothing written.
  sim.Refusal(locationID, careType);

  const std::string reason = RejectReason(db, careType, fees, rates, levy);
  const bool accepted = reason.empty();
  const int64_t headerID = StoreHeader(db, locationID, careType, fees, levy);
  StoreDetails(db, headerID, fees, rates);
  // An id is drawn from the simulator for an accepted set alone; a rejected one gets an empty
  // FeeHeaderRowId.
  db.Prepare(
        "INSERT INTO FeeUpdates (FeeHeaderID, CCMSLT, FeeHeaderRowId, FeeStatus, RejectReason) "
        "VALUES (?, ?, ?, ?, ?)")
      .Bind(1, headerID)
      .Bind(2, static_cast<int64_t>(ServerLongTime()))
      .Bind(3, accepted ? sim.NextId("FH") : std::string())
      .Bind(4, std::string(accepted ? "Accepted" : "Rejected"))
      .Bind(5, reason)
      .Run();
  const std::string date = DayNoToText(fees.DoE);
  AnnounceDecision(db, sim, locationID, careType, fees.DoE, accepted,
                   accepted ? Format(LoadStr(kAcceptedNews), date)
                            : Format(LoadStr(kRejectedNews), date, reason));
  return static_cast<int32_t>(headerID);
}

std::string PublishedComment(SqliteDb& db, int32_t commentID) {
  SqliteStatement s = db.Prepare(
      "SELECT IFNULL(CommentText, '') FROM PublishedComments WHERE PublishedCommentsID = ?");
  return s.Bind(1, I(commentID)).Step() ? s.Text(0) : std::string();
}

}  // namespace qb
