#include "dataserver/demo_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dataserver/service_store.h"
#include "dataserver/user_store.h"

namespace qb {
namespace {

std::string Fingerprint(ServiceStore& store, const std::string& id) {
  auto db = store.Open(id);
  std::string all;
  for (const char* sql :
       {"SELECT ParentID, FamilyName, FirstName, EmailAddresses FROM Parents ORDER BY ParentID",
        "SELECT ChildID, ParentID, FirstName, Birthdate FROM Child ORDER BY ChildID",
        "SELECT Count(*) AS N, Sum(SessTypeID * 7 + ChildID) AS S FROM Bookings"}) {
    QueryResult r = db->Select(sql);
    for (const auto& row : r.rows) {
      for (const auto& v : row) {
        if (const auto* n = std::get_if<int64_t>(&v)) {
          all += std::to_string(*n);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
          all += *s;
        }
        all += '|';
      }
    }
  }
  return all;
}

TEST(DemoData, SameSeedSameData) {
  QTemporaryDir first, second;
  ServiceStore storeA(first.path().toStdString());
  ServiceStore storeB(second.path().toStdString());
  DemoSummary a, b;
  FillDemoService(storeA, "SEEDA", "A", 2024, 7, 12, a);
  FillDemoService(storeB, "SEEDA", "A", 2024, 7, 12, b);
  FillDemoService(storeB, "SEEDB", "B", 2024, 8, 12, b);
  EXPECT_EQ(Fingerprint(storeA, "SEEDA"), Fingerprint(storeB, "SEEDA"));
  EXPECT_NE(Fingerprint(storeB, "SEEDA"), Fingerprint(storeB, "SEEDB"));
}

TEST(DemoData, RealisticVolumesForANewcomer) {
  QTemporaryDir first;
  DemoSummary a = CreateDemoInstallation(first.path().toStdString(), 42);
  EXPECT_EQ(a.families, 120);
  EXPECT_GE(a.children, 170);
  EXPECT_LE(a.children, 240);
  EXPECT_GT(a.sessions, 500);
  EXPECT_GT(a.bookings, 10000);
  EXPECT_GE(a.password.size(), 12u);

  ServiceStore storeA(first.path().toStdString());
  EXPECT_EQ(storeA.ListServices().size(), 2u);

  UserStore users(first.path().toStdString());
  EXPECT_TRUE(users.Verify(a.userName, a.password));
  EXPECT_EQ(users.Services(a.userName), (std::vector<std::string>{"RIVER", "SUNNY"}));

  auto db = storeA.Open("SUNNY");
  // Every booking belongs to a session and a child of the service.
  QueryResult orphans = db->Select(
      "SELECT Count(*) AS N FROM Bookings WHERE Not Exists (SELECT * FROM Sessions WHERE "
      "Sessions.SessionDate = Bookings.SessionDate AND Sessions.SessTypeID = Bookings.SessTypeID) "
      "Or Not Exists (SELECT * FROM Child WHERE Child.ChildID = Bookings.ChildID)");
  EXPECT_EQ(std::get<int64_t>(orphans.rows[0][0]), 0);
  EXPECT_EQ(db->Select("SELECT * FROM Locations").rows.size(), 2u);
  EXPECT_GE(db->Select("SELECT * FROM PublicHolidays").rows.size(), 8u);
  EXPECT_EQ(db->Select("SELECT * FROM TermDates WHERE PeriodType='T'").rows.size(), 4u);
  EXPECT_GT(db->Select("SELECT * FROM Contacts").rows.size(), 120u);
  // A family's contacts are in an order of precedence: 1, 2, ... without gaps.
  QueryResult unordered = db->Select(
      "SELECT Count(*) AS N FROM Contacts WHERE Precedence Is Null Or Precedence < 1 Or "
      "Precedence > (SELECT Count(*) FROM Contacts AS C WHERE C.ParentID = Contacts.ParentID) Or "
      "Exists (SELECT * FROM Contacts AS C WHERE C.ParentID = Contacts.ParentID AND "
      "C.Precedence = Contacts.Precedence AND C.ContactID <> Contacts.ContactID)");
  EXPECT_EQ(std::get<int64_t>(unordered.rows[0][0]), 0);
}

}  // namespace
}  // namespace qb
