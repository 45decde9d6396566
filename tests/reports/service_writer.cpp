/*
 * Fills a test database by calling the data server's gateway and reads back the numbers that its
 * engines assign. A usual course is site, session type with fees, enrolment, bookings, an
 * invoicing run, and then the lookup and processing of the records the run made. Writes go through
 * the gateway, while the database handle serves for plain SELECTs. Both are references held for
 * the life of the writer, so they must outlive it. The server clock is shared state: an invoicing
 * run sets it and leaves it set for the calls that follow.
 */
#include "reports/service_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/integer_list.h"
#include "dataserver/server_clock.h"
#include "dataserver/session_rules.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/currency.h"
#include "server/fee_schedule.h"
#include "server/service_records.h"
#include "server/vy_data_module_indy.h"

namespace qb::test {

namespace {

constexpr int kPerSession = 1;
constexpr int kChargedInFull = 2;
constexpr int kFlatChildCount = 1;
constexpr int32_t kSecondsPerHour = 3600;

// The two settings are made before the first Add, so they govern every value as it goes in. The
// caller owns the list, and an empty one is valid input for the gateway calls below.
std::unique_ptr<TIntegerList> SortedList(std::initializer_list<int32_t> values) {
  auto list = std::make_unique<TIntegerList>();
  list->SetSorted(true);
  list->SetUnique(true);
  for (int32_t value : values) {
    list->Add(value);
  }
  return list;
}

// Count tells how many fee slots are filled. One is enough because SetFees pairs it with the flat
// child count basis.
TChildFees OneFee(double amount) {
  TChildFees fees;
  fees.Fees[0] = Currency::FromDouble(amount);
  fees.Count = 1;
  return fees;
}

}  // namespace

int32_t ServiceWriter::AddSite(const std::string& name, const std::string& abbrev) {
  return gateway_.AddNewLocation(name, abbrev, "2000", "", 2);
}

int32_t ServiceWriter::AddSessionType(const std::string& name, int32_t locationID, int careType,
                                      int32_t start, int32_t end, int32_t effective,
                                      double permanent, double casual) {
  TNewSessionTypeRec type;
  type.SessionType = name;
  // A name shorter than two characters is taken whole, and an empty one stays empty: "After
  // school" gives "Af".
  type.AbbrevName = name.substr(0, 2);
  type.StartTime = start;
  type.EndTime = end;
  type.CareType = static_cast<int16_t>(careType);
  type.LocationID = locationID;
  type.MaxAttend = 20;
  // The type has to exist first, because the fee schedule is stored under the id assigned here.
  const int32_t id = gateway_.AddSessionType(type);
  SetFees(id, careType, start, end, effective, permanent, casual);
  return id;
}

void ServiceWriter::SetFees(int32_t sessTypeID, int careType, int32_t start, int32_t end,
                            int32_t effective, double permanent, double casual) {
  TFeeScheduleRec fees;
  fees.SessTypeID = sessTypeID;
  fees.EffectiveDate = effective;
  fees.StartTime = start;
  fees.EndTime = end;
  fees.CareType = static_cast<uint8_t>(careType);
  fees.SessChargeBasis = kPerSession;
  // The cast comes before the division to keep part hours. From 54000 (15:00) to 66600 (18:30) is
  // 12600 seconds or 3.5 hours, where integer division would give 3.
  fees.StdHours = static_cast<float>(end - start) / kSecondsPerHour;
  fees.AbsenceChargeBasis = kChargedInFull;
  fees.LateCancBasis = kChargedInFull;
  fees.ApprAbsenceBasis = kChargedInFull;
  fees.ChildCountBasis = kFlatChildCount;
  fees.PermChildFees = OneFee(permanent);
  fees.CasChildFees = OneFee(casual);
  gateway_.SaveFeeSchedule(fees);
}

void ServiceWriter::Book(int32_t childID, int32_t sessTypeID, std::initializer_list<int32_t> days,
                         int bkgType) {
  const std::unique_ptr<TIntegerList> dates = SortedList(days);
  // The sessions of these days are made before the child is booked into them.
  gateway_.AddNewSessions(sessTypeID, *dates);
  const std::unique_ptr<TIntegerList> none = SortedList({});
  // The times are read back from the session type, so the booking covers the full session and
  // callers need not repeat them.
  const int64_t start =
      ScalarInt(db_, "SELECT StartTime FROM SessionTypes WHERE SessTypeID = ?", {sessTypeID});
  const int64_t end =
      ScalarInt(db_, "SELECT EndTime FROM SessionTypes WHERE SessTypeID = ?", {sessTypeID});
  // Only the first of the four lists carries days, and the other three share one empty list. The
  // struct holds plain pointers, so dates and none must stay alive until the call returns.
  gateway_.AddChildBookings(childID, sessTypeID, static_cast<int32_t>(start),
                            static_cast<int32_t>(end), bkgType,
                            TChildBookingLists{dates.get(), none.get(), none.get(), none.get()});
}

void ServiceWriter::Unbook(int32_t childID, int32_t sessTypeID, int32_t day) {
  // Both temporary lists last until the end of the full statement, which covers the call that
  // reads them.
  gateway_.DeleteChildBookings(childID, sessTypeID, *SortedList({day}), *SortedList({}));
}

void ServiceWriter::SetStatus(int32_t childID, int32_t sessTypeID, int32_t day, int status) {
  // The change is passed as the text of an SQL assignment, such as "Status = 3", and applied to
  // the one child in the list.
  gateway_.UpdateBookingDetails(day, sessTypeID, "Status = " + std::to_string(status),
                                *SortedList({childID}));
}

int32_t ServiceWriter::AddChargeType(const std::string& name) {
  return gateway_.AddNewChargeType(name);
}

void ServiceWriter::AddExtraCharge(int32_t sessTypeID, int32_t day, int32_t chargeID, double amount,
                                   std::initializer_list<int32_t> childIDs) {
  gateway_.AddSessionExtraCharges(day, sessTypeID, chargeID, Currency::FromDouble(amount),
                                  *SortedList(childIDs));
}

void ServiceWriter::RunInvoicing(int32_t closeDate, int32_t atLT,
                                 std::initializer_list<int32_t> parentIDs, bool invoice) {
  // The clock is set before the run is opened, so that the whole run takes place at atLT. Nothing
  // here sets it back, so a later Process works at this time unless the caller moves the clock.
  SetServerClock(atLT);
  // The text returned identifies the run and ties the steps together: open it, prepare each family
  // in the order given, then close it.
  const std::string run = gateway_.InitInvoicing(closeDate);
  for (int32_t parentID : parentIDs) {
    gateway_.PrepareOneInvoice(run, parentID, closeDate, false, false, invoice);
  }
  gateway_.CloseInvoicing(run);
}

int32_t ServiceWriter::InvoiceOf(int32_t parentID, int32_t closeDate) {
  return static_cast<int32_t>(
      ScalarInt(db_, "SELECT InvoiceNo FROM Invoices WHERE ParentID = ? AND CloseDate = ?",
                {parentID, closeDate}));
}

int32_t ServiceWriter::RecordOf(int32_t childID, int32_t locationID, int careType,
                                int32_t weekEnd) {
  // Max picks the highest record number when a week has several. With no match Max gives NULL,
  // which IFNULL turns into 0, and the check below reports that. The check does not stop the test,
  // so the caller may still receive 0.
  const auto recordNo = static_cast<int32_t>(
      ScalarInt(db_,
                "SELECT IFNULL(Max(RecordNo), 0) FROM AttendanceRecords WHERE ChildID = ? AND "
                "LocationID = ? AND CareType = ? AND WeekEnd = ?",
                {childID, locationID, careType, weekEnd}));
  EXPECT_NE(recordNo, 0) << "no record of child " << childID << " at " << weekEnd;
  return recordNo;
}

void ServiceWriter::Enrol(int32_t childID, int32_t locationID, int careType, int32_t start,
                          int32_t end) {
  TNewEnrolmentRec rec;
  rec.LocationID = locationID;
  rec.CareType = careType;
  rec.ChildID = childID;
  rec.StartDate = start;
  rec.EndDate = end;
  // Any birth date before the start will do for the record; 1000 days makes the child a little
  // under three years old.
  rec.ChildDOB = start - 1000;
  EXPECT_EQ(gateway_.CreateAMEPEnrolment(rec), 1) << "enrolment of child " << childID;
}

void ServiceWriter::Process(int32_t recordNo) {
  // The record must be created before its job can be queried. The record number in both messages
  // tells which one failed when a test processes several.
  EXPECT_EQ(gateway_.CreateAttendance(recordNo), 1) << "record " << recordNo;
  EXPECT_TRUE(gateway_.DoQueryAttendanceJob(recordNo)) << "record " << recordNo;
}

}  // namespace qb::test
