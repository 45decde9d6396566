#pragma once
// The Service Details page hosted as the main form hosts it, against a live
// data server with its clock stopped on kToday and the user a key user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "ccms/service/ui/approvals_frame.h"
#include "ccms_page_fixture.h"
#include "core/day_numbers.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/event_loop.h"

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

class ApprovalsPageTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    live_->Server().Users().SetKeyUser(kLiveUser, true);
  }
  // One site, North, with long day care (4001, ten places) and after school
  // care (1001, six places).
  void AddNorthApprovals() {
    Run("INSERT INTO Locations (LocationID, Location, SiteAbbrev, SiteType) VALUES (1, 'North', "
        "'NTH', 1)");
    Run("INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, Places, "
        "CCMSLoginName, CCMSPassword) VALUES (1, 4, '4001', 45000, 10, 'svc', 'pw'), (1, 1, "
        "'1001', 45000, 6, 'svc', 'pw')");
  }

  // The page in a tab of the host form, scaled and activated as the main
  // menu opens it.
  TApprovalsFrame* Open() {
    frame_ = OpenInTab<TApprovalsFrame>(*main_, live_->Gateway(), "Service Details");
    frame_->Activate(WindowHandle(main_.get()));
    Idle();
    return frame_;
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

  TApprovalsFrame* frame_ = nullptr;
};

}  // namespace qb::test
