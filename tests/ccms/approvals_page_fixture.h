#pragma once
// The Service Details page hosted as the main form hosts it, against a live
// data server with its clock stopped on kToday and the user a key
// user; the server's calls are counted by operation.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ccms/service/ui/approvals_frame.h"
#include "ccms_page_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb::test {

// Answers a Yes/No box with the button given.
inline ModalScript::Step Press(QMessageBox::StandardButton button) {
  return [button](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->button(button)->click();
    }
  };
}

// Types the text into the one-line input box and presses OK.
inline ModalScript::Step TypeLine(const QString& text) {
  return [text](QWidget* modal) {
    GetDlgItem<QLineEdit>(modal, 101)->insert(text);
    GetDlgItem<QPushButton>(modal, 1)->click();
  };
}

class ApprovalsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    live_ = std::make_unique<LiveServer>(AddLiveServiceAndUser, [this](const soap::Request& r) {
      std::lock_guard<std::mutex> lock(callsMutex_);
      calls_.push_back(r.Operation());
    });
    live_->LogOn();
    live_->Server().Users().SetKeyUser(kLiveUser, true);
    main_ = std::make_unique<QMainWindow>();
    main_->resize(1000, 700);
  }
  void TearDown() override {
    main_.reset();
    live_.reset();
    SetServerClock(std::nullopt);
  }

  void Run(const std::string& sql) {
    live_->Server().Services().Open(kLiveService)->Db().ExecScript(sql);
  }
  // The rows ";"-separated, their columns "|"-separated, Null as "null".
  std::string Rows(const std::string& sql) { return RowsText(*live_, sql); }
  void SetMode(TCCMSMode mode) {
    auto service = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(service->Db(), mode);
  }
  int CallsOf(const std::string& operation) {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), operation));
  }

  // The page in a tab of the host form, scaled and activated as the main
  // menu opens it.
  TApprovalsFrame* Open() {
    frame_ = OpenInTab<TApprovalsFrame>(*main_, live_->Gateway(), "Service Details");
    frame_->Activate(WindowHandle(main_.get()));
    Idle();
    return frame_;
  }
  // Lets posted events and the idle hooks run.
  void Idle() { RunLoopFor(30); }
  // Clicks the button with the modals it shows answered by the steps given;
  // what was seen.
  std::vector<SeenModal> Click(QAbstractButton* button, std::vector<ModalScript::Step> steps = {}) {
    ModalScript script;
    for (auto& step : steps) {
      script.Then(std::move(step));
    }
    RunLoopFor(600);  // past the repeat-click guard
    button->click();
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    Idle();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }
  // The titles and texts of the boxes seen, "title: text" each.
  static std::vector<std::string> Boxes(const std::vector<SeenModal>& seen) {
    std::vector<std::string> boxes;
    for (const SeenModal& s : seen) {
      boxes.push_back(s.title + ": " + s.text);
    }
    return boxes;
  }
  QTreeWidgetItem* Node(int approval, int child = -1) {
    QTreeWidgetItem* root = frame_->tvwServices->topLevelItem(approval);
    return child < 0 ? root : root->child(child);
  }
  void Select(QTreeWidgetItem* node) {
    frame_->tvwServices->setCurrentItem(node);
    Idle();
  }
  // Clicks a sub-frame's date as a user does.
  void ClickDate(TRListBox* dates, int row) {
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                      dates->visualItemRect(dates->item(row)).center());
    Idle();
  }
  // A sub-frame's dates, each "date#tag".
  static std::vector<std::string> Dates(const TRListBox* dates) {
    std::vector<std::string> items;
    for (int i = 0; i < dates->count(); ++i) {
      const QListWidgetItem* item = dates->item(i);
      items.push_back(item->text().toStdString() + "#" +
                      std::to_string(item->data(Qt::UserRole).toInt()));
    }
    return items;
  }

  std::mutex callsMutex_;
  std::vector<std::string> calls_;
  std::unique_ptr<LiveServer> live_;
  std::unique_ptr<QMainWindow> main_;
  TApprovalsFrame* frame_ = nullptr;
};

}  // namespace qb::test
