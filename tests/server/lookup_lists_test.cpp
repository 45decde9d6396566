// The lookup loaders against a real data server, and their helpers.

#include "server/lookup_lists.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/text_helpers.h"
#include "support/live_server_fixture.h"
#include "platform/rtl/variant.h"
#include "platform/ui/list_controls.h"

namespace qb {
namespace {

using IDNames = std::vector<std::pair<int32_t, std::string>>;

// Flattens a list into id and name pairs in list order, so that one EXPECT_EQ compares ids, names
// and sequence and prints both sides on failure.
IDNames Items(const TIDNameList& list) {
  IDNames items;
  for (int i = 0; i < list.Count(); ++i) {
    items.emplace_back(list.ID(i), list.Name(i));
  }
  return items;
}

// This list type keeps the id as the item's data and the name as its string. The pairs come out in
// the same shape as above, so both kinds of loader are compared alike.
IDNames Items(const TShortStringList& list) {
  IDNames items;
  for (int i = 0; i < list.Count(); ++i) {
    items.emplace_back(list.GetData(i), list.GetString(i));
  }
  return items;
}

// The ids as the callers hold them.
std::unique_ptr<TIntegerList> IDList(std::initializer_list<int32_t> values) {
  auto list = std::make_unique<TIntegerList>();
  for (int32_t v : values) {
    list->Add(v);
  }
  return list;
}

class LookupListsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, since LogOn works on what it prepares.
    LiveServerTest::SetUp();
    LogOn();
  }

  // Count(*) without grouping gives exactly one row, so the first field is read without testing
  // Eof. The table name is pasted into the SQL as it stands.
  int32_t RowCount(const std::string& table) {
    auto rs = Gateway().GetRecordset("SELECT Count(*) AS N FROM " + table + ";");
    return rs->Fields()[0].AsInteger();
  }

  // Two families and their children; DuplicateName flags the two Sam Smiths,
  // the child of a family without a first name and the one of a family
  // whose first name is too long.
  void AddFamilies() {
    // A failing ASSERT_EQ leaves only this helper, and needs it to return void; the calling test
    // carries on.
    ASSERT_EQ(ExecuteSQL("INSERT INTO Parents (ParentID, FamilyName, FirstName) VALUES "
                         "(1, 'Smith', 'Mary'), (2, 'Smith', 'John'), (3, 'Brown', Null), "
                         "(4, 'Green', '" +
                         longName_ + "'), (5, 'Empty', 'Nobody');"),
              5);
    // Family 1 gets four children, among them 16 without a first name and 17 with one of 60
    // characters. Family 5 gets none, for the empty-list case.
    ASSERT_EQ(ExecuteSQL("INSERT INTO Child (ChildID, ParentID, FirstName, LastName, "
                         "DuplicateName) VALUES (11, 1, 'Sam', 'Smith', True), "
                         "(12, 2, 'Sam', 'Smith', True), (13, 1, 'Ann', 'Jones', False), "
                         "(14, 3, 'Tom', 'Brown', True), (15, 4, 'Liz', 'Green', True), "
                         "(16, 1, Null, 'Smith', False), (17, 1, '" +
                         longName_ + "', 'Smith', False);"),
              7);
  }

  // 60 characters, two bytes each in UTF-8.
  const std::string longName_ = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) {
      s += "é";
    }
    return s;
  }();
  // Must stay declared after longName_, because members are initialised in declaration order. It
  // holds 50 characters, which are 100 bytes, so a loader that cut at 50 bytes would give only 25
  // letters and fail.
  const std::string longName50_ = CutToChars(longName_, 50);
};

// Pairs a loader with the table and columns it is expected to read. The names build the INSERT and
// the reference SELECT, and the loader's list is compared with the result.
struct IDNameCase {
  const char* table;
  const char* idColumn;
  const char* nameColumn;
  std::function<std::unique_ptr<TIDNameList>(TVyDataModule&)> load;
};

TEST_F(LookupListsTest, IDNameLoadersReadIdAndNameOfEveryRowInServerOrder) {
  const IDNameCase cases[] = {
      {"CCMSMessageTypes", "MessageTypeID", "MessageType", LoadCCMSMessageTypes},
      {"CCMSMessageSources", "SourceType", "Source", LoadCCMSMessageSources},
      {"PaymentTypes", "PaymentTypeID", "PaymentType", LoadPaymentTypes},
      {"AttendanceStatuses", "AttStatusID", "AttendanceStatus", LoadAttendanceStatuses},
      {"AdvanceStatuses", "AdvStatusID", "AdvStatus", LoadAdvanceStatuses},
      {"ParentChildStatuses", "PCStatusID", "ParentChildStatus", LoadParentChildStatuses},
      {"EnrolmentStatuses", "StatusNo", "Status", LoadEnrolmentStatuses},
      {"CCBTypes", "CCBTypeID", "CCBType", LoadCCBTypes},
      {"AdditionalAbsenceReasons", "AdditAbsCode", "AdditAbsReason", LoadAdditionalAbsenceReasons},
      {"ServiceExemptions", "ServiceExemptID", "ServiceExempt", LoadServiceExemptions},
      {"ISCases", "ISCaseDBID", "ISCaseId", LoadISCases},
      {"CCRMethods", "CCRMethodID", "CCRMethod", LoadCCRMethods},
      {"ISPaymentTypes", "ISPaymentTypeID", "ISPaymentType", LoadISPaymentTypes},
      {"ISCaseClaimStatuses", "ISCaseClaimStatusID", "ISCaseClaimStatus", LoadISCaseClaimStatuses},
      {"CPOFRStatuses", "StatusID", "StatusName", LoadCPOFRStatuses},
  };
  for (const IDNameCase& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string table = c.table;
    // 901 goes in before 900, and the reference SELECT below has no ORDER BY. A loader therefore
    // has to pass on the server's own order instead of sorting by id or name.
    ASSERT_EQ(ExecuteSQL("INSERT INTO " + table + " (" + c.idColumn + ", " + c.nameColumn +
                         ") VALUES (901, 'Added " + table + "'), (900, 'Second " + table + "');"),
              2);
    auto rs = Gateway().GetRecordset("SELECT " + std::string(c.idColumn) + ", " + c.nameColumn +
                                     " FROM " + table + ";");
    IDNames expected;
    for (; !rs->Eof(); rs->MoveNext()) {
      expected.emplace_back(rs->Fields()[0].AsInteger(), rs->Fields()[1].AsString());
    }
    const auto list = c.load(Gateway());
    EXPECT_EQ(Items(*list), expected);
    // The count comes from a separate query, so it also catches a recordset loop that stops early
    // in both the loader and the reference.
    EXPECT_EQ(list->Count(), RowCount(table));
    EXPECT_NE(list->IndexOfID(901), -1);
    EXPECT_EQ(LookupNameOrUnspecified(*list, 900), "Second " + table);
  }
}

TEST_F(LookupListsTest, ISCasesForChildrenFollowSiteCareTypeDatesAndChildren) {
  ASSERT_EQ(ExecuteSQL("INSERT INTO ISCases (ISCaseDBID, ISCaseId, StartDate, EndDate) VALUES "
                       "(1, 'IS-A', 100, 200), (2, 'IS-B', 100, 200), (3, 'IS-C', 100, 200), "
                       "(4, 'IS-D', 300, 400);"),
            4);
  // The funding row ties a case to a site and care type. IS-C is the only one with care type 3, so
  // it must stay out of the results for type 2 even though child 11 attends it.
  ASSERT_EQ(ExecuteSQL("INSERT INTO ISCaseFundings (ISCaseDBID, LocationID, CareType) VALUES "
                       "(1, 1, 2), (2, 1, 2), (3, 1, 3), (4, 1, 2);"),
            4);
  ASSERT_EQ(ExecuteSQL("INSERT INTO ISCaseChildDays (ISCaseDBID, ChildID, DayOfWeek) VALUES "
                       "(1, 11, 1), (1, 11, 2), (1, 12, 1), (2, 13, 1), (3, 11, 1), (4, 11, 1);"),
            6);
  // The initializer_list members stay valid for the whole test, because aggregate initialisation
  // ties the life of their arrays to that of cases.
  struct Case {
    int32_t location, careType, date;
    std::initializer_list<int32_t> children;
    IDNames expected;
  } cases[] = {
      {1, 2, 150, {11, 12}, {{1, "IS-A"}}},  // grouped: one item despite three day rows
      {1, 2, 100, {13}, {{2, "IS-B"}}},      // first day of the case
      {1, 2, 200, {11, 13}, {{1, "IS-A"}, {2, "IS-B"}}},
      {1, 3, 150, {11}, {{3, "IS-C"}}},
      {1, 2, 250, {11}, {}},
      {2, 2, 150, {11}, {}},
      {1, 2, 350, {11, 99}, {{4, "IS-D"}}},
  };
  // Both ends of a case's period count: date 100 finds IS-B and date 200 still finds IS-A and
  // IS-B. Date 250 lies between the periods ending at 200 and starting at 300, so nothing is
  // found. One matching child is enough, as 350 with children 11 and 99 shows: 99 has no rows, yet
  // IS-D is listed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const auto list =
        LoadISCasesForChildren(Gateway(), c.location, c.careType, c.date, *IDList(c.children));
    EXPECT_EQ(Items(*list), c.expected);
  }
}

TEST_F(LookupListsTest, LocationAbbrevsShowNAForASiteWithoutOne) {
  // With no sites the loader still returns a list object, only without items.
  EXPECT_EQ(LoadLocationAbbrevs(Gateway())->Count(), 0);
  ASSERT_EQ(ExecuteSQL("INSERT INTO Locations (LocationID, Location, SiteAbbrev) VALUES "
                       "(1, 'Main Street', 'MAIN'), (2, 'Annex', Null), (3, 'Hill', '');"),
            3);
  // Only Null turns into N/A; an abbreviation stored as empty text stays empty.
  EXPECT_EQ(Items(*LoadLocationAbbrevs(Gateway())), (IDNames{{1, "MAIN"}, {2, "N/A"}, {3, ""}}));
}

TEST_F(LookupListsTest, ChildNamesTellDuplicatesApartByTheParentsFirstName) {
  AddFamilies();
  const auto list = LoadChildNames(Gateway(), *IDList({11, 12, 13, 14, 15}));
  // 11 and 12 are flagged as duplicates and get the parent's first name in brackets. 13 is not
  // flagged. 14 is flagged, but its family has no first name, so the brackets are left out
  // altogether. For 15 the parent's 60 characters are cut to 50 inside the brackets.
  EXPECT_EQ(Items(*list), (IDNames{{11, "Smith, Sam (Mary)"},
                                   {12, "Smith, Sam (John)"},
                                   {13, "Jones, Ann"},
                                   {14, "Brown, Tom"},
                                   {15, "Green, Liz (" + longName50_ + ")"}}));

  // The server lists a child once however often it is asked for.
  EXPECT_EQ(Items(*LoadChildNames(Gateway(), *IDList({11, 11}))),
            (IDNames{{11, "Smith, Sam (Mary)"}}));
}

TEST_F(LookupListsTest, ChildNamesOfNoChildrenAskNothing) {
  Gateway().SetSessionID(0);  // any server call would now raise
  EXPECT_EQ(LoadChildNames(Gateway(), TIntegerList())->Count(), 0);
  // The counter-check: with one child to ask for, the cleared session does raise, so the empty
  // list above really was answered without the server.
  EXPECT_THROW(LoadChildNames(Gateway(), *IDList({11})), Exception);
}

TEST_F(LookupListsTest, ChildNamesReadANameNeverGivenAsEmpty) {
  AddFamilies();
  // Null reads as empty text while the comma and space stay, which gives ", Tom" for 14 and
  // "Smith, " for 16.
  ExecuteSQL("UPDATE Child SET LastName = Null WHERE ChildID = 14;");
  // ChildID 16 has no first name, 14 now no surname.
  EXPECT_EQ(Items(*LoadChildNames(Gateway(), *IDList({13, 14, 16}))),
            (IDNames{{13, "Jones, Ann"}, {14, ", Tom"}, {16, "Smith, "}}));
}

TEST_F(LookupListsTest, ParentChildrenCutFirstNamesAndMarkMissingOnes) {
  AddFamilies();
  const auto list = LoadParentChildren(Gateway(), 1);
  IDNames items = Items(*list);
  // Sorted by id, since the order of the children is not part of what is checked here.
  std::sort(items.begin(), items.end());
  // A missing first name shows as <blank> in this list, unlike LoadChildNames, which leaves it
  // empty. No surname is added, and 17 is cut to 50 characters.
  EXPECT_EQ(items, (IDNames{{11, "Sam"}, {13, "Ann"}, {16, "<blank>"}, {17, longName50_}}));
  EXPECT_EQ(list->StringOfData(13), "Ann");
  EXPECT_EQ(LoadParentChildren(Gateway(), 5)->Count(), 0);
}

TEST_F(LookupListsTest, AuthorisedPersonNamesJoinFirstAndLastName) {
  const std::string last = std::string(70, 'L');
  ASSERT_EQ(ExecuteSQL("INSERT INTO AuthorisedPersons (PersonID, AuthorisedPersonFirstName, "
                       "AuthorisedPersonLastName) VALUES (1, 'Jane', 'Doe'), (2, Null, 'Solo'), "
                       "(3, '" +
                       longName_ + "', '" + last + "');"),
            3);
  // The joined name is cut to 100 characters: 60 of first name, a space and 39 of the 70 letters
  // L. The first name is not cut to 50 on its own here. A Null first name still leaves the joining
  // space, hence " Solo".
  EXPECT_EQ(Items(*LoadAuthorisedPersonNames(Gateway())),
            (IDNames{{1, "Jane Doe"}, {2, " Solo"}, {3, longName_ + " " + std::string(39, 'L')}}));
}

TEST_F(LookupListsTest, PersonnelNamesCutEachPartAndTheWhole) {
  ASSERT_EQ(ExecuteSQL("INSERT INTO Personnel (PersonID, FirstName, LastName) VALUES "
                       "(1, 'Kim', 'Lee'), (2, '" +
                       longName_ + "', '" + std::string(60, 'B') + "'), (3, 'Not', 'Asked');"),
            3);
  IDNames items = Items(*LoadPersonnelNames(Gateway(), *IDList({2, 1})));
  std::sort(items.begin(), items.end());
  // Two cuts apply in turn. Each part is cut to 50 characters, so the joined name has 50 + 1 + 50
  // = 101, and the cut to 100 takes one more B and leaves 49. Person 3 was not in the id list and
  // must not appear.
  EXPECT_EQ(items, (IDNames{{1, "Kim Lee"}, {2, longName50_ + " " + std::string(49, 'B')}}));
}

TEST_F(LookupListsTest, LoadedListFillsAComboWithItsIds) {
  const auto list = LoadPaymentTypes(Gateway());
  // Index 2 is used below, so at least three payment types must exist.
  ASSERT_GT(list->Count(), 2);
  QComboBox combo;
  FillComboBox(&combo, *list);
  ASSERT_EQ(combo.count(), list->Count());
  // Selects by the id stored with the item, not by position; the text and the id read back must
  // then belong to the same entry.
  SelectComboItemByObject(&combo, list->ID(2));
  EXPECT_EQ(combo.currentText().toStdString(), list->Name(2));
  EXPECT_EQ(ComboSelectedObject(&combo), list->ID(2));
}

TEST(LookupNames, ByIDAndOrUnspecified) {
  TIDNameList list;
  list.Add("Zero", 0);
  list.Add("Five", 5);
  list.Add("Five again", 5);
  // The two lookups treat 0 and unknown ids differently. LookupNameByID returns the caller's
  // default for id 0 only and an empty string for the unknown 7. LookupNameOrUnspecified searches
  // for 0 like any other id and has a fixed text for a miss.
  struct Case {
    int32_t id;
    std::string byID, orUnspecified;
  } cases[] = {
      {0, "Default", "Zero"},  // 0 gives the default even though an item has it
      {5, "Five", "Five"},     // the first of equal ids
      {7, "", "<unspecified>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LookupNameByID(list, c.id, "Default"), c.byID);
    EXPECT_EQ(LookupNameOrUnspecified(list, c.id), c.orUnspecified);
  }
  // Three items have indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_THROW(list.Name(3), EListError);
}

TEST(DivModTest, SplitsCombinedKeys) {
  struct Case {
    uint32_t dividend;
    uint16_t divisor, result, remainder;
  } cases[] = {
      {3 * 256 + 2, 256, 3, 2}, {1025, 1024, 1, 1},     {47, 10, 4, 7},
      {0, 256, 0, 0},           {655359, 10, 65535, 9},
  };
  for (const Case& c : cases) {
    // Both start at 1 so that the case 0 / 256 shows that zeros are really written.
    uint16_t result = 1, remainder = 1;
    DivMod(c.dividend, c.divisor, result, remainder);
    EXPECT_EQ(result, c.result) << c.dividend;
    EXPECT_EQ(remainder, c.remainder) << c.dividend;
  }
  uint16_t result = 0, remainder = 0;
  EXPECT_THROW(DivMod(5, 0, result, remainder), EDivByZero);
  // The quotient has to fit 16 bits. 655359 / 10 gives 65535, the largest that does, while 655360
  // / 10 would give 65536 and raises instead of wrapping to 0.
  EXPECT_THROW(DivMod(655360, 10, result, remainder), EIntOverflow);
}

TEST(DecimalsNeededTest, FewestDecimalsThatShowTheValue) {
  // The default is a minimum: 3.0 with default 2 still gives 2. Differences too small to show are
  // ignored, so 1.0e-5 and 1.9999999 need no decimals, and 0.1f needs just one although a float
  // cannot hold it exactly. The sign plays no part.
  struct Case {
    int defaultDecimals;
    float value;
    int expected;
  } cases[] = {
      {0, 2.0f, 0},  {0, 2.5f, 1},  {0, 2.25f, 2},  {0, 2.125f, 3},
      {2, 3.0f, 2},  {0, 0.1f, 1},  {0, 19.99f, 2}, {0, 1.0e-5f, 0},
      {0, -2.0f, 0}, {0, -2.5f, 1}, {0, -0.25f, 2}, {0, 1.9999999f, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecimalsNeeded(c.defaultDecimals, c.value), c.expected) << c.value;
  }
}

TEST(FirstLineMax50Test, FirstLineOfAtMostFiftyCharacters) {
  const std::string fifty(50, 'x');
  std::string accents;
  for (int i = 0; i < 55; ++i) {
    accents += "é";
  }
  // Spaces are still trimmed after the cut: 48 letters and two spaces fill the 50 characters, and
  // only the letters may remain. The limit counts characters, so 55 accented letters, 110 bytes,
  // come back as 50 whole ones.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {"  Asthma\r\nTakes a puffer before sport", "Asthma"},
      {fifty + "yz", fifty},
      {"\t padded \t", "padded"},
      {"", ""},
      {"\r\n\r\n", ""},
      {std::string(48, 'a') + "  \r\nmore", std::string(48, 'a')},  // CR after the cut
      {accents, CutToChars(accents, 50)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstLineMax50(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace qb
