/*
 * Works out payment and refund lines from attendance records, case claims and enrolment advances,
 * and brings the CCMSPayments table up to them. TLineBuilder reads the source tables and returns
 * the lines sorted; TLineStore loads what is already stored, then inserts a line that is new or
 * fills in the payment details of one whose pay day has come. The two meet through a source key of
 * type, refund flag and subject id, so a later run finds its earlier rows instead of adding them
 * again. Announcements wait until the lines are written, because each totals its rows from the
 * table.
 */
#include "dataserver/ccms_payment_lines.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kPaymentMessageText = 71762;

constexpr int64_t kAdvance = 1;
constexpr int64_t kCCB = 2;
constexpr int64_t kCCR = 3;
constexpr int64_t kISRegularHours = 7;
constexpr int64_t kISOtherHours = 23;
constexpr int64_t kRegularHoursISType = 1;
constexpr int64_t kPaymentSource = 4;
constexpr int64_t kInformation = 1;
constexpr int kWednesday = 3;

const char kPayment[] = "Payment";
const char kRefund[] = "Refund";

// A line as derived from its source, before it has a line id. ProcessingDate and PayDay are day
// numbers, and a refund carries the negated amount of its payment.
struct TLine {
  int64_t Type = 0;
  bool Refund = false;
  int32_t LocationID = 0, CareType = 0;
  std::string ApprovalId, AttendanceId, EnrolmentId, CaseId, CaseClaimId;
  double Amount = 0;
  int32_t ProcessingDate = 0, PayDay = 0;
  std::string Description;
};

// What is kept of a row already in CCMSPayments: DatePaid 0 means not yet paid, and RowId is the
// handle MarkPaid updates it by.
struct TStoredLine {
  std::string Id;
  int32_t DatePaid = 0;
  int64_t RowId = 0;
};

bool SameText(const std::string& a, const std::string& b) {
  return CCMSUpper(a) == CCMSUpper(b);
}

std::string Cut(std::string text, size_t width) {
  if (text.size() > width) {
    text.resize(width);
  }
  return text;
}

// The id a line of that type pays for.
const std::string& SubjectOf(int64_t type, const std::string& attendanceId,
                             const std::string& enrolmentId, const std::string& caseClaimId) {
  if (type == kAdvance) {
    return enrolmentId;
  }
  // An attendance line carries an enrolment id as well, but the weeks of one enrolment share that
  // id, so the attendance id has to be the subject.
  return type == kCCB || type == kCCR ? attendanceId : caseClaimId;
}

// Builds the text that identifies a line across runs, such as "2|1|AT000000042" for a CCB refund.
// The constructor of TLineStore and the TLine overload must both go through here, or stored rows
// would not be found and would be inserted again.
std::string SourceKey(int64_t type, bool refund, const std::string& subject) {
  return Format("%d|%d|%s", type, refund ? 1 : 0, CCMSUpper(subject).c_str());
}

std::string SourceKey(const TLine& l) {
  return SourceKey(l.Type, l.Refund,
                   SubjectOf(l.Type, l.AttendanceId, l.EnrolmentId, l.CaseClaimId));
}

// The day of a stored date-time ("2024-03-12 14:07:09").
int32_t DayOfStored(const std::string& text) {
  // The scan stops after the three date numbers, so the time of day is ignored. Text that does not
  // start with a date gives 0, which Add treats as no processing day.
  int year = 0;
  int month = 0;
  int day = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d", &year, &month, &day) != 3) {
    return 0;
  }
  return EncodeDayNo(year, month, day);
}

// Goes to the end of the day's week and on to Wednesday. Tuesday 12 March 2024 has weekday 2, so
// 12 + 7 - 2 + 3 gives Wednesday 20 March, not the 13th.
int32_t WednesdayAfterWeek(int32_t day) {
  return day + 7 - WeekdayOfDayNo(day) + kWednesday;
}

// The result is strictly later than the day: a Tuesday gives the next day, a Wednesday the one a
// week on. Adding 7 before the remainder keeps it from going negative for days after Wednesday.
int32_t WednesdayAfter(int32_t day) {
  const int ahead = (kWednesday - WeekdayOfDayNo(day) + 7) % 7;
  return day + (ahead == 0 ? 7 : ahead);
}

std::string DateDigits(int32_t day) {
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNo(day, year, month, dayOfMonth);
  return Format("%.4d%.2d%.2d", year, month, dayOfMonth);
}

// The year turns on 1 July: a day in June 2024 gives "2023/2024", one in July 2024 gives
// "2024/2025".
std::string FinancialYear(int32_t day) {
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;
  DecodeDayNo(day, year, month, dayOfMonth);
  const int first = month >= 7 ? year : year - 1;
  return Format("%d/%d", first, first + 1);
}

// Depends on pay day and approval alone, so the lines paid together share it. Pay day 20 March
// 2024 gives "CN20240320-" and the approval id; those 11 characters leave 19 for the id before the
// cut at 30.
std::string ClearingNumber(const TLine& l) {
  return Cut(Format("CN%s-%s", DateDigits(l.PayDay).c_str(), l.ApprovalId.c_str()), 30);
}

// Passing through Currency rounds the amount to what that type can hold, so sums and the zero test
// in Add work on money values rather than raw floating-point results.
double Money(double amount) {
  return Currency::FromDouble(amount).ToDouble();
}

class TLineBuilder {
 public:
  TLineBuilder(SqliteDb& db, int32_t today) : db_(db), today_(today) {}

  // The sort fixes the order in which new lines later draw their ids, whatever order the queries
  // return rows in; a payment comes before its refund when both fall on one day. The lines are
  // moved out, so a builder serves for one call.
  std::vector<TLine> Build() {
    AddAttendanceLines();
    AddClaimLines();
    AddAdvanceLines();
    std::sort(lines_.begin(), lines_.end(), [](const TLine& a, const TLine& b) {
      return std::tie(a.ProcessingDate, a.ApprovalId, a.Type, a.Refund, a.AttendanceId,
                      a.CaseClaimId, a.EnrolmentId) < std::tie(b.ProcessingDate, b.ApprovalId,
                                                               b.Type, b.Refund, b.AttendanceId,
                                                               b.CaseClaimId, b.EnrolmentId);
    });
    return std::move(lines_);
  }

 private:
  // The common gate for all three sources: it drops zero amounts, lines without a processing day
  // and lines whose processing day is still ahead. A future refund is therefore left out while its
  // payment already stands.
  void Add(TLine line) {
    if (line.Amount != 0 && line.ProcessingDate != 0 && line.ProcessingDate <= today_) {
      lines_.push_back(std::move(line));
    }
  }

  // Expects LocationID, CareType and the approval id in three consecutive columns from first,
  // which is how all three queries begin.
  static TLine Approval(SqliteStatement& s, int first) {
    TLine l;
    l.LocationID = static_cast<int32_t>(s.Int(first));
    l.CareType = static_cast<int32_t>(s.Int(first + 1));
    l.ApprovalId = s.Text(first + 2);
    return l;
  }

  // Joins each record to its newest history version with status 3 or 7, so amounts and processing
  // day come from that version even if the record has since changed status. A record with no such
  // version drops out through the inner join. The enrolment id is that of the latest enrolment
  // started by the week's end, or empty if there is none.
  void AddAttendanceLines() {
    SqliteStatement s = db_.Prepare(
        "SELECT R.LocationID, R.CareType, F.CCBApprovalId, R.FaCSIAAttendanceId, R.WeekEnd, "
        "R.AttendanceStatus IN (3, 7), IFNULL((SELECT E.FaCSIAEnrolmentID FROM Enrolments AS E "
        "WHERE E.ChildID = R.ChildID AND E.LocationID = R.LocationID AND E.CareType = "
        "R.CareType AND E.StartDate <= R.WeekEnd ORDER BY E.StartDate DESC LIMIT 1), ''), "
        "P.Updated, IFNULL(P.CCBTotalFeeReduction, 0), IFNULL(P.CCRTotalFeeReduction, 0), "
        "(SELECT Max(H.Updated) FROM AttendanceHistory AS H WHERE H.RecordNo = R.RecordNo) FROM "
        "AttendanceRecords AS R INNER JOIN Funding AS F ON F.LocationID = R.LocationID AND "
        "F.CareType = R.CareType INNER JOIN AttendanceHistory AS P ON P.RecordNo = R.RecordNo "
        "AND P.Updated = (SELECT Max(H.Updated) FROM AttendanceHistory AS H WHERE H.RecordNo = "
        "R.RecordNo AND H.AttendanceStatus IN (3, 7)) WHERE R.CareType <> 0 AND "
        "IFNULL(R.FaCSIAAttendanceId, '') <> '' AND IFNULL(F.CCBApprovalId, '') <> '' AND "
        "(R.AttendanceStatus IN (3, 5, 7) OR (R.AttendanceStatus = 4 AND R.Cancelled <> 0))");
    while (s.Step()) {
      TLine l = Approval(s, 0);
      l.AttendanceId = s.Text(3);
      const auto weekEnd = static_cast<int32_t>(s.Int(4));
      const bool live = s.Int(5) != 0;
      l.EnrolmentId = s.Text(6);
      l.ProcessingDate = DayOfStored(s.Text(7));
      l.PayDay = WednesdayAfterWeek(l.ProcessingDate);
      // The newest version of any status dates the cancellation. The max keeps a refund from being
      // processed before its payment, also when the date cannot be read and comes back as 0.
      const int32_t cancelDay = std::max(DayOfStored(s.Text(10)), l.ProcessingDate);
      for (const auto& [type, amount, name] :
           {std::tuple{kCCB, s.Real(8), "CCB"}, std::tuple{kCCR, s.Real(9), "CCR"}}) {
        // Drops payment and refund together if the record was cancelled before pay day. Processed
        // on 12 March 2024, it is due on the 20th: cancelled on the 18th it gives no lines,
        // cancelled on the 21st it keeps the payment and gets a refund due on the 27th.
        if (!live && l.PayDay > cancelDay) {
          continue;
        }
        TLine payment = l;
        payment.Type = type;
        payment.Amount = Money(amount);
        payment.Description =
            Format("%s fee reduction for the week ended %s", name, DayNoToText(weekEnd).c_str());
        if (!live) {
          // Copied while payment is still whole, since the Add below moves payment away.
          TLine refund = payment;
          refund.Refund = true;
          refund.Amount = -payment.Amount;
          refund.ProcessingDate = cancelDay;
          refund.PayDay = WednesdayAfterWeek(cancelDay);
          refund.Description = "Refund of the " + payment.Description;
          Add(std::move(refund));
        }
        Add(std::move(payment));
      }
    }
  }

  void AddClaimLines() {
    SqliteStatement s = db_.Prepare(
        "SELECT C.LocationID, C.CareType, F.CCBApprovalId, C.ISCaseClaimId, "
        "IFNULL(C.ISPaymentTypeID, 0), IFNULL(C.AmountGSTExcl, 0), C.WeekEnd, "
        "IFNULL(I.ISCaseId, '') FROM ISCaseClaims AS C INNER JOIN ISCases AS I ON I.ISCaseDBID "
        "= C.ISCaseDBID INNER JOIN Funding AS F ON F.LocationID = C.LocationID AND F.CareType = "
        "C.CareType WHERE C.ISCaseClaimStatusID = 4 AND IFNULL(C.ISCaseClaimId, '') <> '' AND "
        "IFNULL(F.CCBApprovalId, '') <> ''");
    while (s.Step()) {
      TLine l = Approval(s, 0);
      l.CaseClaimId = s.Text(3);
      l.Type = s.Int(4) == kRegularHoursISType ? kISRegularHours : kISOtherHours;
      l.Amount = Money(s.Real(5));
      const auto weekEnd = static_cast<int32_t>(s.Int(6));
      l.CaseId = s.Text(7);
      // With a week ended Sunday 10 March 2024 the claim is processed on Monday the 11th and falls
      // due on Wednesday the 20th.
      l.ProcessingDate = weekEnd + 1;
      l.PayDay = WednesdayAfterWeek(l.ProcessingDate);
      l.Description = Format("IS case %s claim %s for the week ended %s", l.CaseId.c_str(),
                             l.CaseClaimId.c_str(), DayNoToText(weekEnd).c_str());
      Add(std::move(l));
    }
  }

  void AddAdvanceLines() {
    SqliteStatement s = db_.Prepare(
        "SELECT E.LocationID, E.CareType, F.CCBApprovalId, E.FaCSIAEnrolmentID, E.AdvanceAmount, "
        "E.AdvanceDate, IFNULL(E.AcquittalDate, 0) FROM Enrolments AS E INNER JOIN Funding AS F "
        "ON F.LocationID = E.LocationID AND F.CareType = E.CareType WHERE "
        "IFNULL(E.AdvanceAmount, 0) <> 0 AND IFNULL(E.AdvanceDate, 0) <> 0 AND "
        "IFNULL(E.FaCSIAEnrolmentID, '') <> '' AND IFNULL(F.CCBApprovalId, '') <> ''");
    while (s.Step()) {
      TLine l = Approval(s, 0);
      l.Type = kAdvance;
      l.EnrolmentId = s.Text(3);
      l.Amount = Money(s.Real(4));
      l.ProcessingDate = static_cast<int32_t>(s.Int(5));
      l.PayDay = WednesdayAfter(l.ProcessingDate);
      l.Description = "Enrolment advance for enrolment " + l.EnrolmentId;
      const auto acquitted = static_cast<int32_t>(s.Int(6));
      // An AcquittalDate of 0 means the advance is still outstanding. The refund shares type and
      // enrolment id with the payment, so the refund flag alone keeps their source keys apart. Its
      // pay day follows the end-of-week rule, unlike that of the advance itself.
      if (acquitted != 0) {
        TLine refund = l;
        refund.Refund = true;
        refund.Amount = -l.Amount;
        refund.ProcessingDate = acquitted;
        refund.PayDay = WednesdayAfterWeek(acquitted);
        refund.Description = "Enrolment advance acquitted for enrolment " + l.EnrolmentId;
        Add(std::move(refund));
      }
      Add(std::move(l));
    }
  }

  SqliteDb& db_;
  const int32_t today_;
  std::vector<TLine> lines_;
};

class TLineStore {
 public:
  // Loads the whole table once, so Store can look lines up without a query for each. Stored
  // clearing numbers are collected too, which keeps a payment announced in an earlier run from
  // being announced again.
  TLineStore(SqliteDb& db, int32_t now) : db_(db), sim_(db, "QueryRemittances"), now_(now) {
    int32_t secs = 0;
    LongTimeToDayAndSecs(now, today_, secs);
    SqliteStatement s = db_.Prepare(
        "SELECT rowid, IFNULL(PaymentType, 0), IFNULL(PaymentOrRefund, ''), "
        "IFNULL(AttendanceId, ''), IFNULL(EnrolmentId, ''), IFNULL(CaseClaimId, ''), "
        "IFNULL(PaymentLineItemId, ''), IFNULL(DatePaid, 0), IFNULL(ClearingNumber, '') FROM "
        "CCMSPayments");
    while (s.Step()) {
      const int64_t type = s.Int(1);
      const std::string subject = SubjectOf(type, s.Text(3), s.Text(4), s.Text(5));
      stored_[SourceKey(type, s.Text(2) == kRefund, subject)] = {
          s.Text(6), static_cast<int32_t>(s.Int(7)), s.Int(0)};
      if (!s.Text(8).empty()) {
        clearingNumbers_.insert(CCMSUpper(s.Text(8)));
      }
    }
  }

  int32_t Today() const { return today_; }

  // Decides for each line whether to insert it, mark it paid or leave it. A stored line that is
  // already paid is not touched, so its Updated stays as it was. The return value counts inserts
  // and not lines marked paid.
  int32_t Store(const std::vector<TLine>& lines, const TPaymentLinesQuery& q) {
    int32_t added = 0;
    for (const TLine& l : lines) {
      const bool paid = l.PayDay <= today_;
      if (!paid && !q.Unpaid) {
        continue;
      }
      const auto found = stored_.find(SourceKey(l));
      const TStoredLine* stored = found == stored_.end() ? nullptr : &found->second;
      if (!Matches(l, paid, stored, q)) {
        continue;
      }
      if (!stored) {
        Insert(l, paid);
        ++added;
      } else if (paid && stored->DatePaid == 0) {
        MarkPaid(l, stored->RowId);
      }
      // The insert succeeds for the first paid line with this number, so a payment of many lines
      // is queued once.
      if (paid && clearingNumbers_.insert(CCMSUpper(ClearingNumber(l))).second) {
        announce_.push_back(l);
      }
    }
    // A second pass is needed because Announce sums the table: done inside the loop above, the
    // total would miss lines of the same payment still to be written.
    for (const TLine& l : announce_) {
      Announce(l);
    }
    return added;
  }

 private:
  // Tests a line against each criterion, where an empty text or 0 switches that criterion off.
  // ApprovalIds is the exception: an empty set matches nothing. A line not yet stored has no id,
  // so asking for a line id rules it out.
  bool Matches(const TLine& l, bool paid, const TStoredLine* stored,
               const TPaymentLinesQuery& q) const {
    // An unpaid line counts as paid on day 0, which any given DatePaidFrom excludes. Its update
    // time likewise comes from the processing day until it is paid.
    const int32_t datePaid = paid ? l.PayDay : 0;
    const int32_t updated = DayNoToLongTime(paid ? l.PayDay : l.ProcessingDate);
    return q.ApprovalIds.count(CCMSUpper(l.ApprovalId)) > 0 &&
           (q.ClearingNumber.empty() || (paid && SameText(q.ClearingNumber, ClearingNumber(l)))) &&
           (q.CCBApprovalId.empty() || SameText(q.CCBApprovalId, l.ApprovalId)) &&
           (q.DatePaidFrom == 0 || datePaid >= q.DatePaidFrom) &&
           (q.DatePaidTo == 0 || datePaid <= q.DatePaidTo) &&
           (q.UpdatedSince == 0 || updated > q.UpdatedSince) &&
           (q.PaymentLineItemId.empty() || (stored && SameText(q.PaymentLineItemId, stored->Id))) &&
           (q.EnrolmentId.empty() || SameText(q.EnrolmentId, l.EnrolmentId)) &&
           (q.AttendanceId.empty() || SameText(q.AttendanceId, l.AttendanceId));
  }

  // Fills five consecutive parameters from first: date paid, clearing number, invoice number,
  // organisation invoice number and financial year. Both statements that use it must keep these
  // together in this order.
  static void BindPaid(SqliteStatement& s, const TLine& l, int first) {
    s.Bind(first, static_cast<int64_t>(l.PayDay))
        .Bind(first + 1, ClearingNumber(l))
        .Bind(first + 2,
              Cut(Format("RCTI-%s-%s", l.ApprovalId.c_str(), DateDigits(l.PayDay).c_str()), 50))
        .Bind(first + 3,
              Cut(Format("OI%s-%s", DateDigits(l.PayDay).c_str(), l.ApprovalId.c_str()), 50))
        .Bind(first + 4, FinancialYear(l.PayDay));
  }

  void Insert(const TLine& l, bool paid) {
    SqliteStatement s = db_.Prepare(
        "INSERT INTO CCMSPayments (PaymentLineItemId, Updated, CCBApprovalId, "
        "GSTExclusiveAmount, AttendanceId, EnrolmentId, PayeeId, ProcessingDate, PaymentType, "
        "RemittanceDescription, CaseId, CaseClaimId, PaymentOrRefund, DatePaid, ClearingNumber, "
        "InvoiceNumber, OrganisationInvoiceNumber, FinancialYear) VALUES (?1, ?2, ?3, ?4, ?5, "
        "?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    s.Bind(1, sim_.NextId("PL"))
        .Bind(2, StoredDateTime(now_))
        .Bind(3, l.ApprovalId)
        .Bind(4, l.Amount)
        .Bind(5, l.AttendanceId)
        .Bind(6, l.EnrolmentId)
        .Bind(7, Cut("PY" + l.ApprovalId, 15))
        .Bind(8, static_cast<int64_t>(l.ProcessingDate))
        .Bind(9, l.Type)
        .Bind(10, Cut(l.Description, 250))
        .Bind(11, l.CaseId)
        .Bind(12, l.CaseClaimId)
        .Bind(13, std::string(l.Refund ? kRefund : kPayment));
    if (paid) {
      BindPaid(s, l, 14);
    } else {
      // An unpaid row holds DatePaid 0 and no numbers; the 0 is what Store later checks to see
      // that MarkPaid is due.
      s.Bind(14, int64_t{0}).BindNull(15).BindNull(16).BindNull(17).BindNull(18);
    }
    s.Run();
  }

  // Leaves the line's id, amount and processing day as first stored. BindPaid takes parameters 1
  // to 5, which is why Updated and the row id are numbered 6 and 7.
  void MarkPaid(const TLine& l, int64_t rowId) {
    SqliteStatement s = db_.Prepare(
        "UPDATE CCMSPayments SET Updated = ?6, DatePaid = ?1, ClearingNumber = ?2, InvoiceNumber "
        "= ?3, OrganisationInvoiceNumber = ?4, FinancialYear = ?5 WHERE rowid = ?7");
    BindPaid(s, l, 1);
    s.Bind(6, StoredDateTime(now_)).Bind(7, rowId).Run();
  }

  // The total covers all stored rows with the clearing number, so refunds paid on the same day
  // reduce the amount announced.
  void Announce(const TLine& l) {
    const std::string clearing = ClearingNumber(l);
    SqliteStatement sum = db_.Prepare(
        "SELECT IFNULL(Sum(GSTExclusiveAmount), 0) FROM CCMSPayments WHERE "
        "ClearingNumber = ?");
    sum.Bind(1, clearing);
    sum.Step();
    TCCMSAnnouncement message;
    message.LocationID = l.LocationID;
    message.CareType = l.CareType;
    message.SourceType = kPaymentSource;
    message.SourceId = clearing;
    message.MessageType = kInformation;
    message.DateOfEffect = l.PayDay;
    message.Text =
        Format(LoadStr(kPaymentMessageText), clearing.c_str(),
               CurrToStrF(Currency::FromDouble(sum.Real(0)), TFloatFormat::ffCurrency, 2).c_str(),
               DayNoToText(l.PayDay).c_str());
    sim_.Announce(message);
  }

  SqliteDb& db_;
  TCCMSSim sim_;
  const int32_t now_;
  int32_t today_ = 0;
  std::map<std::string, TStoredLine> stored_;
  std::set<std::string> clearingNumbers_;
  std::vector<TLine> announce_;
};

}  // namespace

std::string CCMSUpper(std::string text) {
  // The character is taken as unsigned because toupper is undefined for negative values, which
  // bytes above 127 could otherwise become.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The store comes first because it turns now into the day the builder filters by. Build finishes
// its reading before Store writes its first row.
int32_t StorePaymentLines(SqliteDb& db, const TPaymentLinesQuery& query, int32_t now) {
  TLineStore store(db, now);
  return store.Store(TLineBuilder(db, store.Today()).Build(), query);
}

}  // namespace qb
