/*
 * Rebuilds a fee schedule record from the database by its session type, effective date and
 * category. Times and charge bases come from the schedule's own row, while a non-zero CatID moves
 * the fees, short stays and weekly fees to the category tables. Short stays and weekly fees become
 * singly linked chains in row order, and each set of per-child fees goes through ReadChildFees,
 * which depends on the fee columns being adjacent. A separate query finds the latest week end of
 * submitted attendance for a session type.
 */
#include "sessions/fee_schedule_reads.h"

#include <string>

#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

Currency MoneyOf(const Field& field) {
  return field.IsNull() ? Currency{} : field.AsCurrency();
}

// Appends each new entry at the end of its chain.
template <class Entry>
class ChainTail {
 public:
  // Resetting the head frees the old chain at once, so a query without rows leaves an empty chain
  // and not the previous schedule's entries.
  explicit ChainTail(std::unique_ptr<Entry>& head) : tail_(&head) { head.reset(); }
  Entry& Append() {
    *tail_ = std::make_unique<Entry>();
    Entry& entry = **tail_;
    // The tail is the address of the empty Next slot, which makes appending constant time and
    // needs no special case for the first entry. Each entry has its own heap allocation, so the
    // address stays good as the chain grows.
    tail_ = &entry.Next;
    return entry;
  }

 private:
  std::unique_ptr<Entry>* tail_;
};

void LoadShortStays(TVyDataModule& gateway, TFeeScheduleRec& rec) {
  ChainTail<TShortStayEntry> tail(rec.ShortStays);
  const std::string sql =
      rec.CatID == 0
          ? Format(
                "SELECT * FROM ShortStays\r\nWHERE ((SessTypeID = %d) AND (EffectiveDate = "
                "%d))\r\nORDER BY Duration, BkgType;",
                rec.SessTypeID, rec.EffectiveDate)
          : Format(
                "SELECT * FROM ParentCatShortStays\r\nWHERE ((SessTypeID = %d) AND (EffectiveDate "
                "= %d) AND (CatID = %d))\r\nORDER BY Duration, BkgType;",
                rec.SessTypeID, rec.EffectiveDate, rec.CatID);
  auto rs = gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    TShortStayEntry& stay = tail.Append();
    stay.Duration = static_cast<float>(rs->Fields()["Duration"].AsDouble());
    stay.BkgType = rs->Fields()["BkgType"].AsInteger();
    // Only the position of Child1 is looked up; the fees of the further children are taken from
    // the columns straight after it, so the table's column order matters under SELECT *.
    stay.ChildFees = ReadChildFees(*rs, rs->Fields()["Child1"].Index());
  }
}

void LoadWeeklyFees(TVyDataModule& gateway, TFeeScheduleRec& rec) {
  ChainTail<TWeeklyFeeEntry> tail(rec.WeeklyFees);
  // The columns are listed by name here because the loop reads them by position: 0 to 2 are the
  // basis, target and short week flag, and the child fees start at 3. Both statements must keep
  // the same order.
  const std::string sql =
      rec.CatID == 0
          ? Format(
                "SELECT MultiSessionFees.ChildCountBasis, MultiSessionFees.TargetCount, "
                "MultiSessionFees.ShortWeekOnly, MultiSessionFees.Child1, "
                "MultiSessionFees.Child2, MultiSessionFees.Child3, "
                "MultiSessionFees.Child4\r\nFROM MultiSessionFees\r\nWHERE "
                "(((MultiSessionFees.SessTypeID)=%d) AND ((MultiSessionFees.EffectiveDate)=%d) "
                "AND ((MultiSessionFees.SpanType)=1));",
                rec.SessTypeID, rec.EffectiveDate)
          : Format(
                "SELECT CatMultiSessionFees.ChildCountBasis, CatMultiSessionFees.TargetCount, "
                "CatMultiSessionFees.ShortWeekOnly, CatMultiSessionFees.Child1, "
                "CatMultiSessionFees.Child2, CatMultiSessionFees.Child3, "
                "CatMultiSessionFees.Child4\r\nFROM CatMultiSessionFees\r\nWHERE "
                "(((CatMultiSessionFees.SessTypeID)=%d) AND "
                "((CatMultiSessionFees.EffectiveDate)=%d) AND ((CatMultiSessionFees.CatID)=%d) "
                "AND ((CatMultiSessionFees.SpanType)=1));",
                rec.SessTypeID, rec.EffectiveDate, rec.CatID);
  auto rs = gateway.GetRecordset(sql);
  for (; !rs->Eof(); rs->MoveNext()) {
    TWeeklyFeeEntry& weekly = tail.Append();
    weekly.ChildCountBasis = static_cast<uint8_t>(rs->Fields()[0].AsInteger());
    weekly.TargetCount = static_cast<uint8_t>(rs->Fields()[1].AsInteger());
    weekly.ShortWeekOnly = rs->Fields()[2].AsBoolean();
    weekly.ChildFees = ReadChildFees(*rs, 3);
  }
}

}  // namespace

TChildFees ReadChildFees(const Recordset& rs, int firstColumn) {
  TChildFees fees;
  const Fields& fields = rs.Fields();
  // The first fee counts even when null, as a default Currency, so Count is at least 1 after any
  // read.
  fees.Fees[0] = MoneyOf(fields.Item(firstColumn));
  fees.Count = 1;
  // Reading stops at the first null. Columns holding 30, 25, null, 20 give a Count of 2, and the
  // 20 is never read. The limit is tested first, so no column beyond the last child's is touched.
  while (fees.Count < TChildFees::kMax && !fields.Item(firstColumn + fees.Count).IsNull()) {
    fees.Fees[static_cast<size_t>(fees.Count)] = fields.Item(firstColumn + fees.Count).AsCurrency();
    ++fees.Count;
  }
  return fees;
}

void LoadFeeSchedule(TVyDataModule& gateway, TFeeScheduleRec& rec) {
  rec.ShortStays.reset();
  auto rs = gateway.GetRecordset(
      Format("SELECT * FROM FeeScales\r\nWHERE (((FeeScales.SessTypeID)=%d) AND "
             "((FeeScales.EffectiveDate)=%d));",
             rec.SessTypeID, rec.EffectiveDate));
  // When the schedule has no row, the times, bases and standard hours in rec keep the values they
  // had before the call.
  if (!rs->Eof()) {
    const Fields& f = rs->Fields();
    rec.StartTime = f.Item("StartTime").AsInteger();
    rec.EndTime = f.Item("EndTime").AsInteger();
    rec.SessChargeBasis = static_cast<uint8_t>(f.Item("SessionChgBasis").AsInteger());
    rec.StdHours = static_cast<float>(f.Item("SessStdHours").AsDouble());
    rec.AbsenceChargeBasis = static_cast<uint8_t>(f.Item("AbsenceChgBasis").AsInteger());
    rec.LateCancBasis = static_cast<uint8_t>(f.Item("LateCancChgBasis").AsInteger());
    rec.ApprAbsenceBasis = static_cast<uint8_t>(f.Item("SickChgBasis").AsInteger());
    rec.ChildCountBasis = static_cast<uint8_t>(f.Item("ChildCountBasis").AsInteger());
    rec.CareType = static_cast<uint8_t>(f.Item("CareType").AsInteger());
    rec.NoWklyDiscForCasBkgs = f.Item("NoWklyDiscForCasBkgs").AsBoolean();
  }
  // The same recordset variable is pointed at the category's row, so the fee code below serves
  // both cases. With CatID 0 it is still on the FeeScales row read above.
  if (rec.CatID != 0) {
    rs = gateway.GetRecordset(
        Format("SELECT * FROM ParentCatFees\r\nWHERE ((SessTypeID = %d) AND (EffectiveDate = "
               "%d) AND (CatID = %d));",
               rec.SessTypeID, rec.EffectiveDate, rec.CatID));
  }
  // Fees are cleared when the row is missing, so those of a record filled earlier do not linger.
  // For a category this happens even if the schedule itself was found.
  if (rs->Eof()) {
    rec.PermChildFees = {};
    rec.CasChildFees = {};
  } else {
    rec.PermChildFees = ReadChildFees(*rs, rs->Fields()["PermChild1"].Index());
    rec.CasChildFees = ReadChildFees(*rs, rs->Fields()["CasChild1"].Index());
  }
  LoadShortStays(gateway, rec);
  LoadWeeklyFees(gateway, rec);
}

int32_t LatestSubmittedWeekEnd(TVyDataModule& gateway, int32_t sessTypeID) {
  auto rs = gateway.GetRecordset(Format(
      "SELECT BookingCharges.SessTypeID, Max(AttendanceRecords.WeekEnd) AS MaxOfWeekEnd\r\nFROM "
      "AttendanceRecords INNER JOIN BookingCharges ON AttendanceRecords.RecordNo = "
      "BookingCharges.AttRecNo\r\nWHERE (((AttendanceRecords.AttendanceStatus)>0) AND "
      "((AttendanceRecords.Cancelled)=False))\r\nGROUP BY BookingCharges.SessTypeID\r\nHAVING "
      "(((BookingCharges.SessTypeID)=%d));",
      sessTypeID));
  // Grouping by the one session type yields at most one row, with the maximum in column 1. If no
  // attendance qualifies there is no group and so no row, which gives 0.
  return rs->Eof() || rs->Fields()[1].IsNull() ? 0 : rs->Fields()[1].AsInteger();
}

}  // namespace qb
