// The Sessions page's "Term Dates" and "Public Holidays" commands against the
// stand-in data server: a service in NSW with one after-school session type
// and no calendar yet.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "calendar_test_support.h"
#include "core/day_numbers.h"
#include "platform/rtl/message_box_flags.h"
#include "server/gateway_callbacks.h"
#include "server/vy_data_module.h"
#include "sessions/ui/date_picker.h"
#include "sessions/ui/first_term_dlg.h"
#include "sessions/ui/pub_hols_dlg.h"
#include "sessions/ui/sessions_frame.h"
#include "sessions/ui/term_dates_form.h"
#include "shell/controls/dialog_items.h"
#include "shell/message_window.h"
#include "shell/modal_script.h"
#include "support/event_loop.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

using test::ModalScript;

class SessionsPagePeriodsTest : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
    SetCallbackGateway(&Gateway());
    host_ = std::make_unique<test::TMessageWindow>();
    page_ = new TSessionsFrame(host_.get(), Gateway());
    host_->setCentralWidget(page_);
    host_->resize(1100, 700);
    host_->show();
    ExecuteSQL("UPDATE [User Details] SET State = 2;");
    ExecuteSQL(
        "INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1);");
    ExecuteSQL(
        "INSERT INTO Funding (LocationID, CareType, ApprovalDate, Places, EndDate) VALUES (1, 1, " +
        std::to_string(page_->GetFirstMonday() - 30) + ", 10, 0);");
    ExecuteSQL(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, LocationID, CareType, MaxAttend, "
        "StartTime, EndTime) VALUES (10, 'ASC', 1, 1, 20, 54000, 64800);");
  }
  void TearDown() override {
    delete page_;
    host_.reset();
    SetCallbackGateway(nullptr);
    LiveServerTest::TearDown();
  }
  void WaitSettled() {
    ASSERT_TRUE(
        RunLoopUntil([this] { return !page_->IsLoading() && !page_->RefreshPosted; }, 20000));
  }
  void Click(QPushButton* button) {
    button->setProperty("Tag", 0);
    button->click();
  }
  TSessionBox& Box(int index) {
    return static_cast<TSessionBox&>(*page_->GetBoxes()[static_cast<size_t>(index)]);
  }
  int CountBoxes(bool TSessionBox::*flag) {
    int n = 0;
    for (int i = 0; i < 260; ++i) {
      n += (Box(i).*flag) ? 1 : 0;
    }
    return n;
  }

  std::unique_ptr<test::TMessageWindow> host_;
  TSessionsFrame* page_ = nullptr;
};

TEST_F(SessionsPagePeriodsTest, TermDatesAndHolidaysReloadTheCalendar) {
  page_->Activate(WindowHandle(host_.get()));
  WaitSettled();
  ASSERT_TRUE(page_->btnOpenTermDates->isEnabled());
  ASSERT_TRUE(page_->btnPubHols->isEnabled());
  {
    ModalScript script;
    script.Then(test::PressOk);
    Click(page_->btnPubHols);
    ASSERT_EQ(script.Seen().size(), 1u);
    EXPECT_EQ(script.Seen()[0].title, "No Terms Recorded");
  }
  EXPECT_EQ(CountBoxes(&TSessionBox::InTerm), 0);

  const int year = YearOfDayNo(page_->GetFirstMonday() + 7);
  {
    ModalScript script;
    script.Then([](QWidget* modal) {
      auto* form = qobject_cast<TfrmTermDates*>(modal);
      ASSERT_NE(form, nullptr) << modal->metaObject()->className();
      ASSERT_EQ(form->PageControl1->count(), 1) << "after-school care: terms only";
      // Clicked from the loop: a script step must not wait on a modal.
      QTimer::singleShot(0, form->NewTermDates, &QPushButton::click);
    });
    script.Then([year](QWidget* modal) {
      auto* dlg = qobject_cast<TFirstTermDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      dlg->edtYear->setText(QString::number(year));
      dlg->edtTerm->setText(QStringLiteral("1"));
      GetDlgItem<QPushButton>(dlg, IDOK)->click();
    });
    script.Then([](QWidget* modal) {
      auto* form = qobject_cast<TfrmTermDates*>(modal);
      ASSERT_NE(form, nullptr) << modal->metaObject()->className();
      EXPECT_GT(form->ActiveFrame()->lvwDates->topLevelItemCount(), 4);
      form->reject();
    });
    Click(page_->btnOpenTermDates);
    EXPECT_TRUE(script.Done());
  }
  WaitSettled();
  EXPECT_TRUE(page_->Ranges.HasTerms);
  EXPECT_GT(CountBoxes(&TSessionBox::InTerm), 150) << "four terms of the shown year";
  EXPECT_GT(CountBoxes(&TSessionBox::IsPubHol), 3) << "the state's holidays came with the terms";

  int day = -1;
  for (int i = 0; i < 260 && day < 0; ++i) {
    if (Box(i).InTerm && !Box(i).IsPubHol && Box(i).CanSelect) {
      day = i;
    }
  }
  ASSERT_GE(day, 0);
  test::DragDays(*page_, {day});
  ASSERT_TRUE(page_->HasSelection());
  const int32_t date = Box(day).Date;
  {
    ModalScript script;
    script.Then([date](QWidget* modal) {
      auto* dlg = qobject_cast<TPubHolsDlg*>(modal);
      ASSERT_NE(dlg, nullptr);
      EXPECT_EQ(dlg->dtpDate->DayNo(), date) << "the selected day";
      dlg->edtReason->setText(QStringLiteral("Show Day"));
      GetDlgItem<QPushButton>(dlg, TPubHolsDlg::kAddId)->click();
      dlg->reject();
    });
    Click(page_->btnPubHols);
    EXPECT_TRUE(script.Done());
  }
  WaitSettled();
  EXPECT_TRUE(Box(day).IsPubHol) << "reloaded after the change";
}

}  // namespace
}  // namespace qb
