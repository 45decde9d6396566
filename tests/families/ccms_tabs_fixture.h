#pragma once
// The customer page hosted as the main form hosts it (its dialogs find the
// host form), opened on a tab as the user clicks it, with what the CCMS
// tabs' tests share: rows as texts, selecting, answering boxes and dialogs,
// reading the service and switching the simulated CCMS.

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "customer_page_fixture.h"
#include "dataserver/ccms_sim.h"
#include "shell/page_control.h"

namespace qb::test {

using Texts = std::vector<std::string>;

class CCMSTabsTest : public CustomerPageTest {
 protected:
  TCustomerFrame* OpenOn(QWidget* TCustomerFrame::*sheet, int32_t parentID) {
    Gateway().CurrParent = parentID;
    auto* pages = new TPageControl(main_.get(), main_.get());
    auto* tab = new TTabSheet();
    pages->AddSheet(tab, QStringLiteral("Customers"));
    frame_ = new TCustomerFrame(tab, Gateway());
    tab->SetFrame(frame_);
    main_->setCentralWidget(pages);
    ShowActive(main_.get());
    frame_->Activate(WindowHandle(main_.get()));
    Settle();
    QTabBar* tabs = frame_->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(frame_->PageControl1->indexOf(frame_->*sheet)).center());
    QCoreApplication::processEvents();
    return frame_;
  }

  static Texts Rows(const QTreeWidget* list) {
    Texts rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < list->columnCount(); ++c) {
        row += (c ? "|" : "") + list->topLevelItem(i)->text(c).toStdString();
      }
      rows.push_back(row);
    }
    return rows;
  }
  static void Select(QTreeWidget* list, int row) {
    list->setCurrentItem(list->topLevelItem(row));
    QCoreApplication::processEvents();
  }
  static void PressFirst(QWidget* modal) {
    qobject_cast<QMessageBox*>(modal)->buttons().front()->click();
  }
  // Types into a dialog's box and leaves it, as the user tabs on.
  static void TypeAndLeave(QLineEdit* edit, const char* text) {
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Tab);
  }
  static void Choose(QComboBox* combo, int index) { combo->setCurrentIndex(index); }
  // Presses OK once the step has returned, so that the box it leads to is
  // answered by the next step.
  static void OkLater(QWidget* dialog) {
    QPointer<QPushButton> ok = dialog->findChild<QPushButton*>("btnOK");
    QTimer::singleShot(0, [ok] {
      if (ok) {
        ok->click();
      }
    });
  }
  std::string Column(const std::string& sql) {
    const QueryResult result = live_->Server().Services().Open(kLiveService)->Select(sql);
    std::string out;
    for (const auto& row : result.rows) {
      for (size_t c = 0; c < row.size(); ++c) {
        out += c ? "|" : "";
        if (const auto* i = std::get_if<int64_t>(&row[c])) {
          out += std::to_string(*i);
        } else if (const auto* d = std::get_if<double>(&row[c])) {
          std::ostringstream number;
          number << *d;
          out += number.str();
        } else if (const auto* t = std::get_if<std::string>(&row[c])) {
          out += *t;
        } else {
          out += "null";
        }
      }
      out += "\n";
    }
    return out;
  }
  void SetMode(TCCMSMode mode) {
    SqliteDb& db = live_->Server().Services().Open(kLiveService)->Db();
    SetCCMSMode(db, mode);
    SetCCMSDelayMs(db, 20);
  }
  int CallsOf(const std::string& operation) {
    const auto calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }
};

}  // namespace qb::test
