// The customer page's family reports offscreen against a live server: the
// top bar's Print previews the shown family's details, the Bookings tab's
// View Report the bookings of the weeks asked for, and the Account History
// tab's Weekly Chgs Summary the charges of those weeks with their totals.

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>

#include "customer_page_fixture.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/bookings_sheet.h"
#include "platform/rtl/format.h"
#include "shell/controls/dialog_items.h"

namespace qb {
namespace {

using test::PreviewTexts;
using Texts = std::vector<std::string>;

bool Has(const Texts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

Texts PreviewTitles() {
  Texts titles;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* preview = qobject_cast<TPreviewForm*>(w)) {
      titles.push_back(preview->windowTitle().toStdString());
    }
  }
  return titles;
}

class FamilyReportsTest : public test::CustomerPageTest {
 protected:
  void ShowTab(QWidget* sheet) {
    QTabBar* tabs = frame_->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(frame_->PageControl1->indexOf(sheet)).center());
    Settle();
  }

  // Clicks the button and answers the date range dialog with the two days;
  // what else opened is answered by the further steps.
  std::vector<test::SeenModal> AskRange(QPushButton* button, int32_t start, int32_t end,
                                        std::vector<test::ModalScript::Step> more = {}) {
    std::vector<test::ModalScript::Step> steps{[start, end](QWidget* m) {
      QTest::keyClicks(GetDlgItem<QLineEdit>(m, 106), QString::fromStdString(DayNoToText(start)));
      QTest::keyClicks(GetDlgItem<QLineEdit>(m, 108), QString::fromStdString(DayNoToText(end)));
      QTimer::singleShot(0, GetDlgItem<QPushButton>(m, 109), &QPushButton::click);
    }};
    for (test::ModalScript::Step& step : more) {
      steps.push_back(std::move(step));
    }
    QTest::qWait(600);  // past the repeated-click guard
    return Answering(std::move(steps), [button] { QTest::mouseClick(button, Qt::LeftButton); });
  }

  static std::vector<test::ModalScript::Step> NothingToReport(std::string* text) {
    return {[text](QWidget* m) {
      auto* box = qobject_cast<QMessageBox*>(m);
      *text = box->windowTitle().toStdString() + ": " + box->text().toStdString();
      box->accept();
    }};
  }

  // A Sunday well in the past, so that no booking of the fixture is near.
  const int32_t week_ = EncodeDayNo(2025, 3, 9);
};

TEST_F(FamilyReportsTest, PrintPreviewsTheShownFamilysDetails) {
  TCustomerFrame* f = Open(1);
  QTest::mouseClick(f->btnPrint, Qt::LeftButton);
  EXPECT_EQ(PreviewTitles(), (Texts{"Family Details - ADAMS"}));
  const Texts texts = PreviewTexts();
  EXPECT_TRUE(Has(texts, "Ann Adams"));
  EXPECT_TRUE(Has(texts, "02 9999 0000"));
  EXPECT_TRUE(Has(texts, "Amy ")) << "the active child, without a last name";
  EXPECT_FALSE(Has(texts, "Cat ")) << "another family's child";
}

TEST_F(FamilyReportsTest, ViewReportPrintsTheWholeWeeksOfTheRange) {
  Run("INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType) VALUES (1, "
      "'Long Day', 1, 4)");
  // Bookings in the week before, the two weeks of the range and the week after.
  for (int32_t day : {week_ - 8, week_ - 6, week_ + 2, week_ + 5, week_ + 8}) {
    Run(
        Format("INSERT INTO Bookings (SessionDate, SessTypeID, ChildID, Status, BkgType) VALUES "
               "(%d, 1, 11, 1, 1)",
               day));
  }
  TCustomerFrame* f = Open(1);
  ShowTab(f->pgBookings);
  // Wednesday to the next Tuesday: the Monday of the first week to the
  // Sunday of the second.
  AskRange(f->BookingsSheet->btnPrintBookings, week_ - 4, week_ + 2);
  const Texts texts = PreviewTexts();
  EXPECT_TRUE(Has(texts, DayNoToText(week_ - 6) + " - " + DayNoToText(week_ + 7)));
  EXPECT_TRUE(Has(texts, DayNoToText(week_ - 6)));
  EXPECT_TRUE(Has(texts, DayNoToText(week_ + 1)));
  EXPECT_FALSE(Has(texts, DayNoToText(week_ - 13))) << "the week before";
  EXPECT_FALSE(Has(texts, DayNoToText(week_ + 8))) << "the week after";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Amy"), 2);

  std::string said;
  AskRange(f->BookingsSheet->btnPrintBookings, week_ + 60, week_ + 61, NothingToReport(&said));
  EXPECT_EQ(said, "Nothing to Report: The family has no bookings in the date range specified.");
  EXPECT_TRUE(PreviewTitles().empty());
}

TEST_F(FamilyReportsTest, WeeklyChgsSummaryListsTheWeeksChargesWithTotals) {
  // Two records charged in the range, one of them reversed and charged
  // again; one charged the week after.
  Run(Format(
      "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, TotalFee, CCB, JFA, CCR, NetFee, "
      "ChgStdHrs, AbsPaid, CareType, ChildID, CreatedDT, LocationID, ParentID, WeekEnd) VALUES "
      "(1, 1, 100, 40, 0, 10, 50, 10, 0, 4, 11, 45000, 1, 1, %d), "
      "(2, 1, 80, 30, 5, 0, 45, 8.5, 1, 4, 11, 45000, 1, 1, %d), "
      "(2, 2, -80, -30, -5, 0, -45, -8.5, -1, 4, 11, 45001, 1, 1, %d), "
      "(2, 1, 90, 30, 5, 0, 55, 9.25, 1, 4, 11, 45001, 1, 1, %d), "
      "(3, 1, 77, 0, 0, 0, 77, 7, 0, 4, 11, 45002, 1, 1, %d)",
      week_, week_ + 7, week_ + 7, week_ + 7, week_ + 14));
  // Their CCB hours, kept beside the charges (as many as charged here).
  RunScript(
      "INSERT INTO WeeklyChargeCCBHours (ChargeRowID, CCBHrs) SELECT rowid, ChgStdHrs FROM "
      "WeeklyCharges");
  TCustomerFrame* f = Open(1);
  ShowTab(f->pgAcctHist);
  AskRange(f->AcctHistSheet->btnWklyChgsSummary, week_ - 2, week_ + 7);
  const Texts texts = PreviewTexts();
  for (const char* text :
       {"from week ended 3/03/2025 to week ended 16/03/2025", "ADAMS: Ann Adams", "9/03/2025",
        "16/03/2025", "$100.00", "$90.00", "9.25", "$190.00", "19.25", "$105.00", "Totals"}) {
    EXPECT_TRUE(Has(texts, text)) << text;
  }
  EXPECT_FALSE(Has(texts, "$77.00")) << "the week after the range";
  EXPECT_FALSE(Has(texts, "23/03/2025"));

  std::string said;
  AskRange(f->AcctHistSheet->btnWklyChgsSummary, week_ + 60, week_ + 61, NothingToReport(&said));
  EXPECT_EQ(said,
            "Nothing to Report: No Weekly Charges for care provided in the date range selected.");
  EXPECT_TRUE(PreviewTitles().empty());
}

}  // namespace
}  // namespace qb
