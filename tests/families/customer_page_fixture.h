#pragma once
// The customer page on a window that records what it posts to the main form,
// against a live data server whose calls a test can hold. A small fixture of
// families:
//   1 ADAMS (Ann Adams): Amy, active, five today; an inactive child without
//     name or birth date; three notes (two on one day, one starting with
//     blank lines);
//   2 BROWN (empty account name): only an inactive child;
//   3 CLARK (Cy Clark): an active child, DistribChild naming another family's
//     child; CRN 123456789A, customer ID "C-3";
//   4 (Null family name, Dee): an active child born 1 February 2003.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "dataserver/query_result.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "families/ui/customer_frame.h"
#include "platform/report/qr_printer.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/preview/preview_form.h"
#include "support/call_gate.h"
#include "support/live_server.h"

namespace qb::test {

class TRecordingMainForm : public QMainWindow {
 public:
  std::vector<std::pair<unsigned, WPARAM>> Messages;

 protected:
  bool event(QEvent* event) override {
    if (TWinMsgEvent* message = AsWinMsg(event)) {
      Messages.emplace_back(message->Msg(), message->WParam());
      return true;
    }
    return QMainWindow::event(event);
  }
};

class CustomerPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ =
        std::make_unique<LiveServer>(AddLiveServiceAndUser, [this](const soap::Request& request) {
          Record(request);
          gate_.Enter(request);
        });
    live_->LogOn();
    Gateway().SetUserName(kLiveUser);
    Seed();
    main_ = std::make_unique<TRecordingMainForm>();
    main_->resize(1000, 700);
  }
  void TearDown() override {
    gate_.Release();
    main_.reset();
    live_.reset();
  }

  TVyDataModule& Gateway() { return live_->Gateway(); }
  void Run(const std::string& sql) { live_->Server().Services().Open(kLiveService)->Execute(sql); }
  // Server-side SQL as it stands, for what the client's SQL cannot reach.
  void RunScript(const std::string& sql) {
    live_->Server().Services().Open(kLiveService)->Db().ExecScript(sql);
  }

  void Seed() {
    const int32_t today = ServerDayNo();
    int y = 0, m = 0, d = 0;
    DecodeDayNo(today, y, m, d);
    const std::string fiveToday = std::to_string(EncodeDayNo(y - 5, m, std::min(d, 28)));
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, HomePhone, EmailInvoice, "
        "DistribChild) VALUES (1, 'ADAMS', 'Ann Adams', '02 9999 0000', 1, 11)");
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (2, 'BROWN', '')");
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName, CustomerCRN, BPAYCustRef, "
        "DistribChild) VALUES (3, 'CLARK', 'Cy Clark', '123456789A', 'C-3', 11)");
    Run("INSERT INTO Parents (ParentID, FamilyName, AccountName) VALUES (4, NULL, 'Dee')");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active, Birthdate, Grade) VALUES "
        "(11, 1, 'Amy', 1, " +
        fiveToday + ", 'K')");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (12, 1, NULL, 0)");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (21, 2, 'Bo', 0)");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active) VALUES (31, 3, 'Cat', 1)");
    Run("INSERT INTO Child (ChildID, ParentID, FirstName, Active, Birthdate) VALUES "
        "(41, 4, 'Di', 1, " +
        std::to_string(EncodeDayNo(2003, 2, 1)) + ")");
    Run("INSERT INTO ParentNotes VALUES (1, 1, 45000, 0, 'Older note\nsecond line')");
    Run("INSERT INTO ParentNotes VALUES (2, 1, 45000, 1, 'Newer note')");
    Run("INSERT INTO ParentNotes VALUES (3, 1, 45010, 0, '\r\n\r\n  Starts after blanks')");
  }

  // Opens the page as the menu does, with the gateway's current family.
  TCustomerFrame* Open(int32_t currParent) {
    Gateway().CurrParent = currParent;
    frame_ = new TCustomerFrame(main_.get(), Gateway());
    main_->setCentralWidget(frame_);
    ShowActive(main_.get());
    frame_->Activate(WindowHandle(main_.get()));
    Settle();
    return frame_;
  }

  // Waits until no load runs and the Summary tab shows the current family.
  void Settle() {
    ASSERT_TRUE(WaitFor([this] {
      QCoreApplication::processEvents();
      return !frame_->LoadsPending() &&
             (frame_->ParentID == 0 || frame_->PageControl1->currentWidget() != frame_->pgSummary ||
              frame_->SummaryShownFor == frame_->ParentID);
    }));
    // A result posted by the last completion is shown too.
    QCoreApplication::processEvents();
  }

  // Types into a field as the user does and leaves it with Enter.
  void TypeIntoAndLeave(QLineEdit* edit, const char* text, bool clear = true) {
    ShowActive(main_.get());
    edit->setFocus();
    if (clear) {
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
    }
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClicks(edit, QString::fromLatin1(text));
    QTest::keyClick(edit, Qt::Key_Return);
  }

  // Runs the action with the modals it opens answered by the steps in
  // order; what was seen.
  std::vector<SeenModal> Answering(std::vector<ModalScript::Step> steps,
                                   const std::function<void()>& action) {
    ModalScript script;
    for (ModalScript::Step& step : steps) {
      script.Then(std::move(step));
    }
    action();
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }

  int Count(const std::string& from) {
    const QueryResult result =
        live_->Server().Services().Open(kLiveService)->Select("SELECT Count(*) FROM " + from);
    return static_cast<int>(std::get<int64_t>(result.rows.at(0).at(0)));
  }

  std::string NoteText(int noteID) {
    const QueryResult result =
        live_->Server()
            .Services()
            .Open(kLiveService)
            ->Select("SELECT Notes FROM ParentNotes WHERE NoteID = " + std::to_string(noteID));
    return std::get<std::string>(result.rows.at(0).at(0));
  }

  // Every call the server receives: the operation, and for GetRecordset its
  // SQL, in the order they arrive.
  void Record(const soap::Request& request) {
    std::string call = request.Operation();
    const auto& op = contracts::IVyDataServer::Get().GetRecordset;
    if (call == op.Info().name) {
      call = std::get<0>(op.ReadArguments(request));
    }
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
  }
  void ForgetCalls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    calls_.clear();
  }

  std::mutex callsMutex_;
  std::vector<std::string> calls_;
  std::unique_ptr<LiveServer> live_;
  CallGate gate_;
  std::unique_ptr<TRecordingMainForm> main_;
  TCustomerFrame* frame_ = nullptr;
};

// The texts of the first page of each open preview, in the order printed;
// the previews are closed.
inline std::vector<std::string> PreviewTexts() {
  std::vector<QPointer<TPreviewForm>> previews;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* preview = qobject_cast<TPreviewForm*>(w)) {
      previews.emplace_back(preview);
    }
  }
  std::vector<std::string> texts;
  for (const QPointer<TPreviewForm>& preview : previews) {
    if (!preview) {
      continue;
    }
    for (const TQRPageItem& item : preview->PagePrinter->Pages().GetPage(1).Items) {
      if (const auto* t = std::get_if<TQRTextItem>(&item)) {
        texts.push_back(t->Text);
      }
    }
    delete preview.data();
  }
  return texts;
}

}  // namespace qb::test
