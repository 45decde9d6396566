#pragma once
// A small service to invoice: long day care and after school care on one
// site with fees for one and two children, three families (two children in
// the first, one in the second, none booked in the third), and the
// bookings of two weeks from Monday 2 March 2026.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/day_numbers.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/rtl/format.h"

namespace qb::test {

inline const int32_t kBillMonday = EncodeDayNo(2026, 3, 2);
inline const int32_t kBillSunday = kBillMonday + 6;
inline const int32_t kBillNextSunday = kBillSunday + 7;

// A long time on a day, at 9 in the morning plus the seconds given.
inline int32_t BillTime(int32_t day, int32_t secs = 0) {
  return DayNoToLongTime(day) + 9 * 3600 + secs;
}

// An engine test on a service of its own, made afresh by MakeService so
// that a table of cases can start each case anew.
class FreshServiceTest : public ::testing::Test {
 protected:
  void MakeService() {
    service_.reset();
    store_.reset();
    dir_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(dir_->isValid());
    store_ = std::make_unique<ServiceStore>(dir_->path().toStdString());
    store_->CreateService("TESTA", "Test Service");
    service_ = store_->Open("testa");
  }

  SqliteDb& Db() { return service_->Db(); }
  void Sql(const std::string& sql) { Db().ExecScript(sql); }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<ServiceStore> store_;
  std::unique_ptr<ServiceDatabase> service_;
};

inline void AddBillingFixture(SqliteDb& db) {
  const int32_t jan1 = EncodeDayNo(2026, 1, 1);
  const int32_t m = kBillMonday;
  db.ExecScript(Format(
      "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType, "
      "MaxAttend, StartTime, EndTime) VALUES (1, 'Long Day', 'LD', 1, 4, 20, 25200, 64800), (2, "
      "'After School', 'AS', 1, 1, 20, 54000, 64800);"
      "INSERT INTO FeeScales (SessTypeID, EffectiveDate, CareType, StartTime, EndTime, "
      "SessionChgBasis, SessStdHours, AbsenceChgBasis, LateCancChgBasis, SickChgBasis, "
      "ChildCountBasis, PermChild1, PermChild2, CasChild1, CasChild2) VALUES (1, %d, 4, 25200, "
      "64800, 1, 11.0, 2, 2, 2, 1, 100, 90, 120, 110), (2, %d, 1, 54000, 64800, 1, 3.0, 2, 1, 2, "
      "1, 30, 27, 33, 30);"
      "INSERT INTO Parents (ParentID, FamilyName, InvoiceInterval) VALUES (1, 'Lee', 1), (2, "
      "'Ng', 2), (3, 'Quiet', 1);"
      "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Active) VALUES (10, 1, 'Amy', "
      "'Lee', 1), (11, 1, 'Ben', 'Lee', 1), (20, 2, 'Cal', 'Ng', 1);"
      "INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES (%d, 1, "
      "10, 1, 1), (%d, 1, 10, 1, 1), (%d, 1, 10, 2, 1), (%d, 1, 11, 1, 1), (%d, 2, 20, 1, 1), "
      "(%d, 2, 20, 1, 2), (%d, 1, 10, 1, 1), (%d, 2, 20, 1, 1);",
      jan1, jan1, m, m + 1, m + 2, m + 1, m, m + 3, m + 7, m + 8));
}

}  // namespace qb::test
