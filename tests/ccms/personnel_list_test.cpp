// The Personnel page's data: the qualification names the editor keeps,
// and the staff records with their services read from a live data server.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ccms/service/personnel_list.h"
#include "ccms/service/qualification_names.h"
#include "core/inflater.h"
#include "core/short_string_list.h"
#include "support/live_server.h"

namespace qb::test {
namespace {

// Decodes the names and samples both ends and the middle of the list. The order is the stored one
// and not alphabetical, so a name's position must not change.
TEST(QualificationNamesTest, DecodeTheStoredNamesInOrder) {
  const QStringList lines = StoredQualificationNames();
  ASSERT_GT(lines.size(), 1);  // kept as several lines, joined to decode
  TShortStringList names;
  DecodeQualificationNames(lines, names);
  ASSERT_EQ(names.Count(), 78);
  EXPECT_EQ(names.GetString(0), "Information Not Provided");
  EXPECT_EQ(names.GetString(3), "Advncd Cert in Child Care");
  EXPECT_EQ(names.GetString(38), "Dip of Child Services");
  EXPECT_EQ(names.GetString(49), "Grad Cert in ECE(K-PP)");
  EXPECT_EQ(names.GetString(77), "Postgrd Dip of Teachg");
  EXPECT_FALSE(names.IsSorted());

  // The lines are parts of one compressed text. Without the last one the data ends early, and
  // decoding has to throw instead of returning a shortened list.
  QStringList damaged = lines;
  damaged.removeLast();
  TShortStringList none;
  EXPECT_THROW(DecodeQualificationNames(damaged, none), EInflateError);
}

// Persons stored out of order, one with NULL columns; services of two
// persons, one of a person without a record.
TEST(PersonnelListTest, LoadsPersonsInOrderWithTheirServices) {
  LiveServer live;
  live.LogOn();
  auto db = live.Server().Services().Open(kLiveService);
  // Person 9 is stored before person 3 and has a value in each column but Qualification3. Person 3
  // has NULL in most columns, to check what NULL turns into.
  db->Execute(
      "INSERT INTO Personnel (PersonID, FirstName, LastName, Title, DOB, StartDate, EndDate, "
      "Relationship, PositionType, PositionTitle, PhoneNumber, EmailAddress, NqaId, "
      "Qualification1, Qualification2, Qualification3, QualificationOther, SPPersonnelId) VALUES "
      "(9, 'Lee', 'Ng', 'Dr', 30000, 45000, 46000, 'Staff', 'Director', 'Centre Director', "
      "'0400 111 222', 'lee@example.org', 'NQA9', 'Bach Degree', 'Dip of Educ', NULL, 'First "
      "Aid', 'SP9'), (3, 'Sam', 'Li', NULL, NULL, 45100, NULL, 'Affiliate', NULL, NULL, NULL, "
      "NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
  // Person 9 has two services, the second mostly NULL. The third row belongs to person 5, who has
  // no personnel record.
  db->Execute(
      "INSERT INTO ServicePersonnel (LocationID, CareType, PersonID, CCMSPersonnelId, "
      "CCMSHasSPID, AuthorisationStatus, LastUpdatedOn, LastUpdatedBy) VALUES (1, 4, 9, 'PE1', "
      "1, 'Authorised', 800000000, 'anna'), (1, 1, 9, NULL, 0, NULL, NULL, NULL), (1, 4, 5, "
      "'PE5', 1, NULL, NULL, NULL)");

  TPersonnelList personnel;
  LoadPersonnel(personnel, live.Gateway());
  // Only the two stored persons are loaded, the lower id first. The service row of person 5
  // doesn't create a person, so looking up that id gives null.
  ASSERT_EQ(personnel.Count(), 2);
  EXPECT_EQ(personnel.Items(0)->PersonID, 3);
  EXPECT_EQ(personnel.Find(5), nullptr);

  const TPersonnel* lee = personnel.Find(9);
  ASSERT_NE(lee, nullptr);
  EXPECT_EQ(PersonName(*lee), "Lee Ng");
  // Joining the texts with bars checks eleven columns at once, and a value read into the wrong
  // field would show. The empty part before "First Aid" is the NULL third qualification.
  EXPECT_EQ(lee->Title + "|" + lee->PositionType + "|" + lee->PositionTitle + "|" +
                lee->PhoneNumber + "|" + lee->EmailAddress + "|" + lee->NqaId + "|" +
                lee->Qualification1 + "|" + lee->Qualification2 + "|" + lee->Qualification3 + "|" +
                lee->QualificationOther + "|" + lee->SPPersonnelId,
            "Dr|Director|Centre Director|0400 111 222|lee@example.org|NQA9|Bach Degree|Dip of "
            "Educ||First Aid|SP9");
  EXPECT_EQ(lee->DOB, 30000);
  EXPECT_EQ(lee->EndDate, 46000);
  ASSERT_EQ(lee->Services.Count(), 2);
  const TPersonService* ldc = lee->Services.Items(0);
  EXPECT_EQ(ldc->CareType, 4);
  EXPECT_EQ(ldc->CCMSPersonnelId, "PE1");
  EXPECT_TRUE(ldc->CCMSHasSPID);
  EXPECT_EQ(ldc->AuthorisationStatus, "Authorised");
  EXPECT_EQ(ldc->LastUpdatedOn, 800000000);
  EXPECT_EQ(ldc->LastUpdatedBy, "anna");
  EXPECT_FALSE(lee->Services.Items(1)->CCMSHasSPID);
  // A NULL update time is read as 0, just as the NULL dates of person 3 are below.
  EXPECT_EQ(lee->Services.Items(1)->LastUpdatedOn, 0);

  // Person 3 has no service rows, and gets an empty list of services. NULL texts become empty
  // strings.
  const TPersonnel* sam = personnel.Find(3);
  EXPECT_EQ(sam->Title, "");
  EXPECT_EQ(sam->DOB, 0);
  EXPECT_EQ(sam->EndDate, 0);
  EXPECT_EQ(sam->Services.Count(), 0);

  // Loading into a list that is already filled replaces its content: there are still two persons,
  // not four.
  LoadPersonnel(personnel, live.Gateway());
  EXPECT_EQ(personnel.Count(), 2);
}

}  // namespace
}  // namespace qb::test
