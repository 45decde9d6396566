// What the invoice library reads of one invoice besides its SQL: the
// account history since the family's previous invoice, the fundings the
// invoice charged or estimated, and the batch's invoice message. Reads
// only; no page's lock-out applies.

#include <string>
#include <vector>

#include "core/message_table.h"
#include "dataserver/billing_ccb.h"
#include "dataserver/billing_charges.h"
#include "dataserver/call_context.h"
#include "dataserver/data_server.h"
#include "dataserver/invoice_messages.h"
#include "dataserver/operation_table.h"
#include "dataserver/operations.h"
#include "dataserver/packed_record_writer.h"
#include "dataserver/payload.h"
#include "dataserver/session_rules.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"

namespace qb {

namespace {

constexpr int kNoInvoiceText = 70601;
constexpr size_t kHistRecordSize = 128;
constexpr int kDaySeconds = 86400;

enum HistKind : int32_t {
  kOpening = 1,
  kWeeklyCharge = 2,
  kPayment = 3,
  kAdjustment = 4,
  kDeposit = 5,
  kRelease = 6,
};

// One 128-byte history record.
class HistRecord : public PackedRecordWriter<kHistRecordSize> {
 public:
  HistRecord(HistKind kind, int32_t entryLT, Currency amount) {
    PutCurr(0, amount);
    PutInt(8, entryLT);
    PutInt(12, kind);
  }
};

struct InvoiceWindow {
  int64_t invoiceNo = 0;
  int64_t parentID = 0;
  int32_t closeDate = 0;
  int32_t issueLT = 0;
  // The family's previous live invoice; all zero for its first.
  int32_t prevCloseDate = 0;
  int32_t prevIssueLT = 0;
  Currency prevCloseBal;
  bool hasPrevious = false;
};

InvoiceWindow ReadWindow(SqliteDb& db, int32_t invoiceNo) {
  SqliteStatement s = db.Prepare("SELECT ParentID, CloseDate, " + LongTimeOfSql("IssueDT") +
                                 " FROM Invoices WHERE InvoiceNo = ?");
  s.Bind(1, static_cast<int64_t>(invoiceNo));
  if (!s.Step()) {
    throw EDataServerError(Format(LoadStr(kNoInvoiceText), invoiceNo));
  }
  InvoiceWindow w;
  w.invoiceNo = invoiceNo;
  w.parentID = s.Int(0);
  w.closeDate = static_cast<int32_t>(s.Int(1));
  w.issueLT = static_cast<int32_t>(s.Int(2));
  SqliteStatement p = db.Prepare("SELECT CloseDate, " + LongTimeOfSql("IssueDT") +
                                 ", CloseBal FROM Invoices WHERE ParentID = ? AND Cancelled = 0 "
                                 "AND InvoiceNo < ? ORDER BY InvoiceNo DESC LIMIT 1");
  p.Bind(1, w.parentID).Bind(2, static_cast<int64_t>(invoiceNo));
  if (p.Step()) {
    w.hasPrevious = true;
    w.prevCloseDate = static_cast<int32_t>(p.Int(0));
    w.prevIssueLT = static_cast<int32_t>(p.Int(1));
    w.prevCloseBal = Currency::FromDouble(p.Real(2));
  }
  return w;
}

Currency MoneyAt(SqliteStatement& s, int column) {
  return s.IsNull(column) ? Currency() : Currency::FromDouble(s.Real(column));
}

int32_t DayOfLongTime(int32_t lt) {
  return 36526 + (lt >= 0 ? lt / kDaySeconds : -((-lt + kDaySeconds - 1) / kDaySeconds));
}

// The weekly charges the invoice's balance counts that its predecessor's
// did not: weeks ending by the close date entered by the issue time, less
// those of weeks ending by the previous close date entered by the
// previous issue time.
std::string WindowChargesSql(const std::string& columns) {
  return "SELECT " + columns +
         " FROM WeeklyCharges AS W WHERE W.ParentID = ?1 AND W.WeekEnd <= ?2 AND "
         "W.CreatedDT <= " +
         StoredLongTimeSql(3) + " AND (W.WeekEnd > ?4 OR W.CreatedDT > " + StoredLongTimeSql(5) +
         ")";
}

void BindWindow(SqliteStatement& s, const InvoiceWindow& w) {
  s.Bind(1, w.parentID)
      .Bind(2, static_cast<int64_t>(w.closeDate))
      .Bind(3, static_cast<int64_t>(w.issueLT))
      .Bind(4, static_cast<int64_t>(w.hasPrevious ? w.prevCloseDate : INT32_MIN))
      .Bind(5, static_cast<int64_t>(w.hasPrevious ? w.prevIssueLT : INT32_MIN));
}

// The care label as the service's sites name it: the code alone with
// fewer than two sites, else "ABBR - CODE".
std::string CareLabel(SqliteDb& db, int64_t locationID, int64_t careType) {
  static const char* const kCodes[] = {"REG", "ASC", "BSC", "VAC", "LDC", "OCC"};
  const std::string code = careType >= 0 && careType < 6 ? kCodes[careType] : "UNK";
  if (ScalarInt(db, "SELECT Count(*) FROM Locations") < 2) {
    return code;
  }
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(SiteAbbrev, '') FROM Locations WHERE LocationID = ?");
  s.Bind(1, locationID);
  return (s.Step() ? s.Text(0) : std::string()) + " - " + code;
}

void AddWeeklyCharges(SqliteDb& db, const InvoiceWindow& w, std::string& out) {
  SqliteStatement s = db.Prepare(
      WindowChargesSql(
          LongTimeOfSql("W.CreatedDT") +
          ", W.NetFee, W.WeekEnd, W.ChildID, W.CareType, W.LocationID, W.ChgStdHrs, W.TotalFee, "
          "W.CCB, W.JFA, W.CCR, W.ChargeType, W.AbsPaid, CASE WHEN W.ChargeType = 1 THEN (SELECT "
          "Count(*) FROM BookingCharges AS B WHERE B.AttRecNo = W.AttRecNo AND B.Status <> 4) ELSE "
          "0 "
          "END, (SELECT E.FaCSIAEnrolmentID FROM Enrolments AS E WHERE E.ChildID = W.ChildID AND "
          "E.LocationID = W.LocationID AND E.CareType = W.CareType AND E.StartDate <= W.WeekEnd "
          "AND "
          "IFNULL(E.FaCSIAEnrolmentID, '') <> '' ORDER BY E.StartDate DESC LIMIT 1), (SELECT "
          "P.CCBPct FROM WeeklyChargeCCBPct AS P WHERE P.ChargeRowID = W.rowid), (SELECT "
          "H.CCBHrs FROM WeeklyChargeCCBHours AS H WHERE H.ChargeRowID = W.rowid)") +
      " ORDER BY W.CreatedDT, W.WeekEnd");
  BindWindow(s, w);
  while (s.Step()) {
    HistRecord r(kWeeklyCharge, static_cast<int32_t>(s.Int(0)), MoneyAt(s, 1));
    r.PutInt(16, static_cast<int32_t>(s.Int(2)));
    r.PutInt(20, static_cast<int32_t>(s.Int(3)));
    r.PutInt(28, static_cast<int32_t>(s.Int(4)));
    const auto chargedHours = static_cast<float>(s.IsNull(6) ? 0.0 : s.Real(6));
    const auto ccbHours = static_cast<float>(s.IsNull(16) ? 0.0 : s.Real(16));
    const auto ccbPercent = static_cast<float>(s.IsNull(15) ? 0.0 : s.Real(15));
    // The percentage column: the CCB percentage the charge used times the
    // care type's loading for its CCB hours.
    const float loading = ccbPercent > 0 ? CCBLoading(s.Int(4), ccbHours) * 100.0f : 0.0f;
    r.PutSingle(32, ccbPercent);
    r.PutSingle(36, loading);
    r.PutSingle(40, loading);
    r.PutSingle(44, ccbHours);
    r.PutSingle(52, chargedHours);
    r.PutCurr(56, MoneyAt(s, 7));
    r.PutCurr(64, MoneyAt(s, 8));
    r.PutCurr(72, MoneyAt(s, 9));
    r.PutCurr(80, MoneyAt(s, 10));
    r.PutInt(88, static_cast<int32_t>(s.Int(11)));
    r.PutShort(92, static_cast<int16_t>(s.Int(12)));
    r.PutShort(94, static_cast<int16_t>(s.Int(13)));
    r.PutStr(96, CareLabel(db, s.Int(5), s.Int(4)), 15);
    r.PutStr(112, s.IsNull(14) ? std::string() : s.Text(14), 15);
    r.AppendTo(out);
  }
}

// Rows entered after the previous issue time up to this one.
std::string InWindowSql(const std::string& column) {
  return column + " > " + StoredLongTimeSql(2) + " AND " + column + " <= " + StoredLongTimeSql(3);
}

void BindSince(SqliteStatement& s, const InvoiceWindow& w) {
  s.Bind(1, w.parentID)
      .Bind(2, static_cast<int64_t>(w.hasPrevious ? w.prevIssueLT : INT32_MIN))
      .Bind(3, static_cast<int64_t>(w.issueLT));
}

void AddPayments(SqliteDb& db, const InvoiceWindow& w, std::string& out) {
  SqliteStatement s = db.Prepare("SELECT " + LongTimeOfSql("EntryDT") +
                                 ", Amount, DatePaid, Mode, Deposit FROM Payments WHERE "
                                 "ParentID = ?1 AND " +
                                 InWindowSql("EntryDT") + " ORDER BY EntryDT");
  BindSince(s, w);
  while (s.Step()) {
    HistRecord r(s.Int(4) != 0 ? kDeposit : kPayment, static_cast<int32_t>(s.Int(0)),
                 MoneyAt(s, 1));
    r.PutInt(16, static_cast<int32_t>(s.Int(2)));
    r.PutInt(20, static_cast<int32_t>(s.Int(3)));
    r.AppendTo(out);
  }
  SqliteStatement released = db.Prepare(
      "SELECT Released, Amount FROM Payments WHERE ParentID = ?1 AND Deposit <> 0 AND Released > "
      "?2 AND Released <= ?3 ORDER BY Released");
  BindSince(released, w);
  while (released.Step()) {
    const auto lt = static_cast<int32_t>(released.Int(0));
    HistRecord r(kRelease, lt, MoneyAt(released, 1));
    r.PutInt(16, DayOfLongTime(lt));
    r.AppendTo(out);
  }
}

void AddAdjustments(SqliteDb& db, const InvoiceWindow& w, std::string& out) {
  SqliteStatement s = db.Prepare("SELECT " + LongTimeOfSql("EntryDT") +
                                 ", Amount, IFNULL(Description, '') FROM Adjustments WHERE "
                                 "ParentID = ?1 AND " +
                                 InWindowSql("EntryDT") + " ORDER BY EntryDT");
  BindSince(s, w);
  while (s.Step()) {
    HistRecord r(kAdjustment, static_cast<int32_t>(s.Int(0)), MoneyAt(s, 1));
    r.PutStr(16, s.Text(2), 50);
    r.AppendTo(out);
  }
  // The rounding of invoices issued in the window counts in the balance as
  // an adjustment does.
  SqliteStatement rounding =
      db.Prepare("SELECT " + LongTimeOfSql("IssueDT") +
                 ", Rounding FROM Invoices WHERE ParentID = ?1 AND Cancelled = 0 AND "
                 "IFNULL(Rounding, 0) <> 0 AND " +
                 InWindowSql("IssueDT"));
  BindSince(rounding, w);
  while (rounding.Step()) {
    HistRecord r(kAdjustment, static_cast<int32_t>(rounding.Int(0)), MoneyAt(rounding, 1));
    r.PutStr(16, "Rounding", 50);
    r.AppendTo(out);
  }
}

std::string HistoryRecords(SqliteDb& db, const InvoiceWindow& w) {
  std::string out;
  HistRecord(kOpening, w.hasPrevious ? w.prevIssueLT : w.issueLT, w.prevCloseBal).AppendTo(out);
  AddWeeklyCharges(db, w, out);
  AddPayments(db, w, out);
  AddAdjustments(db, w, out);
  return out;
}

std::string FundingsUsed(SqliteDb& db, const InvoiceWindow& w) {
  SqliteStatement s = db.Prepare(
      "SELECT Funding FROM (" + WindowChargesSql("W.LocationID * 256 + W.CareType AS Funding") +
      " UNION SELECT T.LocationID * 256 + T.CareType FROM UnresolvedAttendances AS U "
      "INNER JOIN BookingCharges AS B ON B.AttRecNo = U.AttRecNo INNER JOIN "
      "SessionTypes AS T ON T.SessTypeID = B.SessTypeID WHERE U.InvoiceNo = ?6) ORDER "
      "BY Funding");
  BindWindow(s, w);
  s.Bind(6, w.invoiceNo);
  std::vector<int64_t> fundings;
  while (s.Step()) {
    fundings.push_back(s.Int(0));
  }
  return CommaTextOf(fundings);
}

}  // namespace

void RegisterInvoiceReportOperations(OperationTable& table) {
  const auto& reports = contracts::IReportServices::Get();

  // The invoice's account history as 128-byte records (compressed): the
  // previous live invoice's CloseBal (kind 1, 0 for the family's first
  // invoice, dated at that invoice's issue time), then what the balance
  // counts since: weekly charges (kind 2; ChildText1 the care label,
  // ChildText2 the child's enrolment id for that site and care type; the
  // hours charged, and the CCB hours, percentage and loading the engine
  // worked the benefit out with),
  // payments (3), adjustments and the invoices' rounding (4), deposits
  // (5, which leave the balance alone) and deposit releases (6). Adding 1,
  // 2 and 4 and subtracting 3 and 6 ends at the invoice's CloseBal.
  // Refused for an unknown invoice.
  table.Add(reports.GetInvHistItems, [](CallContext& ctx, int32_t& invoiceNo) {
    SqliteDb& db = ctx.Service().Db();
    return CompressedPayload(HistoryRecords(db, ReadWindow(db, invoiceNo)));
  });

  // LocationID * 256 + CareType of each funding the invoice charged (its
  // history's weekly charges) or estimated, ascending, as comma text;
  // empty when none. Refused for an unknown invoice.
  table.Add(reports.GetInvFundingUsed, [](CallContext& ctx, int32_t& invoiceNo) {
    SqliteDb& db = ctx.Service().Db();
    return FundingsUsed(db, ReadWindow(db, invoiceNo));
  });

  const auto& vy = contracts::IVyDataServer::Get();

  // The batch message of the close date in the format asked for (0 plain,
  // 1 rich text, 2 HTML) as it was stored (compressed text), empty when
  // there is none.
  table.Add(vy.GetInvoiceMessage, [](CallContext& ctx, int32_t& closeDate, int32_t& formatID) {
    return StoredInvoiceMessage(ctx.Service().Db(), closeDate, formatID);
  });
}

}  // namespace qb
