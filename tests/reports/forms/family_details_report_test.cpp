// The family details report prepared from the data server's rows: one
// family or every family with an active child, contacts and their details,
// each active child's age at the server's date, custody order and
// immunisation, and the notes with their texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format.h"
#include "reports/forms/family_details_report.h"
#include "server/domain_lists.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using Texts = std::vector<std::string>;

const int32_t kAsAt = EncodeDayNo(2025, 1, 6);

Texts AllTexts(TQuickRep& report) {
  Texts texts;
  const TQRPageList& pages = report.QRPrinter()->Pages();
  for (int i = 1; i <= pages.PageCount(); ++i) {
    for (const TQRPageItem& item : pages.GetPage(i).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        texts.push_back(t->Text);
      }
    }
  }
  return texts;
}

bool Has(const Texts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class FamilyDetailsReportTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    SetServerClock(DayNoToLongTime(kAsAt) + 36000);
    Server()
        .Services()
        .Open(test::kLiveService)
        ->Db()
        .ExecScript(Format(
            "INSERT INTO Parents (ParentID, FamilyName, AccountName, BPAYCustRef, FirstName, "
            "LastName, MAddress1, HomePhone, MedicareNo, DoctorName) VALUES (1, 'Lee', 'Mia and "
            "Sam "
            "Lee', 'L-1', 'Mia', 'Lee', '4 Gum St', '5550 1000', '2123456701', 'Dr Ray'), (2, "
            "'Ng', "
            "'Tom Ng', NULL, 'Tom', 'Ng', NULL, NULL, '987', NULL), (3, 'Orr', 'Al Orr', NULL, "
            "'Al', "
            "'Orr', NULL, NULL, NULL, NULL);"
            "INSERT INTO Child (ChildID, ParentID, FirstName, LastName, Birthdate, Grade, Active) "
            "VALUES (10, 1, 'Ann', 'Lee', %d, 'Year 3', 1), (11, 1, 'Bo', 'Lee', 0, NULL, 1), (12, "
            "1, "
            "'Old', 'Lee', %d, NULL, 0), (20, 2, 'Cy', 'Ng', %d, 'K', 1), (30, 3, 'Di', 'Orr', %d, "
            "NULL, 0);"
            "INSERT INTO ChildBooleanOptions VALUES (10, 2, 1), (10, 3, 1), (11, 2, 2), (11, 3, 2);"
            "INSERT INTO Contacts VALUES (5, 1, 'Gran Lee', 'Grandmother', 1);"
            "INSERT INTO ContactDetails VALUES (5, 'Mobile', '0400 111 222', 2), (5, 'Home', "
            "'5550 2000', 1);"
            "INSERT INTO ChildNotes (NoteID, ChildID, NoteDate, Medical, Topic) VALUES (1, 10, %d, "
            "1, 'Asthma'), (2, 11, %d, 0, 'Shoes'), (3, 12, %d, 0, 'Gone');"
            "INSERT INTO ChildNoteTexts (NoteID, NoteText) VALUES (1, 'Uses a puffer' || char(13, "
            "10) || 'before sport'), (2, '');",
            EncodeDayNo(2016, 2, 29), EncodeDayNo(2015, 1, 1), EncodeDayNo(2025, 3, 1),
            EncodeDayNo(2019, 5, 5), EncodeDayNo(2024, 3, 5), EncodeDayNo(2024, 11, 20),
            EncodeDayNo(2023, 1, 1)));
  }
  void TearDown() override {
    SetServerClock(std::nullopt);
    LiveServerTest::TearDown();
  }

  // Prepares the report of the families, recording each child's ticks.
  Texts Prepare(int32_t parentID, std::string* title = nullptr) {
    TFamilyDetailsReportForm report(Gateway());
    const auto options = LoadFamilyDetails(report, Gateway(), parentID);
    report.QuickRep1->FindBand("subdtlChildren")->AfterPrint = [&](TQRCustomBand&, bool) {
      children_.push_back(report.adodsChildren.FieldByName("ChildName").AsString() + ": " +
                          report.lblImmunised->Caption + ", " +
                          (report.chkCustodyOrder->Checked ? "custody" : "none"));
    };
    report.QuickRep1->Prepare();
    if (title) {
      *title = report.QuickRep1->ReportTitle;
    }
    Texts texts = AllTexts(*report.QuickRep1);
    report.CloseDataSets();
    return texts;
  }

  Texts children_;
};

TEST_F(FamilyDetailsReportTest, OneFamilyWithItsContactsActiveChildrenAndNotes) {
  std::string title;
  const Texts texts = Prepare(1, &title);
  EXPECT_EQ(title, "Family Details - Lee");
  for (const char* text :
       {"Lee", "Mia and Sam Lee", "L-1", "4 Gum St", "5550 1000", "Mia Lee", "Dr Ray",
        "2123 45670 1", "Gran Lee", "Grandmother", "0400 111 222", "29/02/2016 (8yr 10m)", "Year 3",
        "Asthma", "5/03/2024", "Uses a puffer", "before sport", "Shoes", "20/11/2024"}) {
    EXPECT_TRUE(Has(texts, text)) << text;
  }
  auto at = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) - texts.begin();
  };
  EXPECT_LT(at("5550 2000"), at("0400 111 222")) << "details in their order";
  // The note with an empty text prints no "Note:" line after its date.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Note:"), 1);
  EXPECT_FALSE(Has(texts, "Gone")) << "an inactive child's note";
  EXPECT_FALSE(Has(texts, "Old Lee"));
  EXPECT_FALSE(Has(texts, "Tom Ng"));
  // Option 3 stored 1 is "Yes", 2 "No"; option 2 stored 1 ticks the box.
  EXPECT_EQ(children_, (Texts{"Ann Lee: Yes, custody", "Bo Lee: No, none"}));
}

TEST_F(FamilyDetailsReportTest, EveryFamilyWithAnActiveChild) {
  std::string title;
  const Texts texts = Prepare(0, &title);
  EXPECT_EQ(title, "FamilyDetails");
  EXPECT_TRUE(Has(texts, "Tom Ng"));
  EXPECT_FALSE(Has(texts, "Al Orr")) << "no active child";
  // Born after the as-at date: the birth date with empty brackets; no entry
  // for immunised is "Not Set"; a short Medicare number keeps both spaces.
  EXPECT_TRUE(Has(texts, "1/03/2025 ()"));
  EXPECT_TRUE(Has(texts, "987  "));
  EXPECT_EQ(children_,
            (Texts{"Ann Lee: Yes, custody", "Bo Lee: No, none", "Cy Ng: Not Set, none"}));
  // The Ng family has no contacts: its "Contacts:" label is followed by the
  // children's heading.
  const auto ng = std::find(texts.begin(), texts.end(), "Tom Ng");
  const auto label = std::find(ng, texts.end(), "Contacts:");
  ASSERT_NE(label, texts.end());
  EXPECT_EQ(*(label + 1), "Children");
}

TEST(MedicareNoText, GroupsOfFourFiveAndOne) {
  const struct {
    const char* stored;
    const char* printed;
  } cases[] = {{"2123456701", "2123 45670 1"},
               {"21234567019", "2123 45670 1"},
               {"21234", "2123 4 "},
               {"", ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(MedicareNoText(c.stored), c.printed) << c.stored;
  }
}

}  // namespace
}  // namespace qb
