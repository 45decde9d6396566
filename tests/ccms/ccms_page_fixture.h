#pragma once
// The CCMS pages hosted as the main form hosts them, against a live data
// server with its clock stopped; the server's calls are recorded. The CCMS
// tasks page runs on the CCMS fixture service, where calls may be held.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "billing/ui/progress_bar_form.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "ccms_fixture.h"
#include "core/day_numbers.h"
#include "dataserver/ccms_sim.h"
#include "dataserver/server_clock.h"
#include "dataserver/service_database.h"
#include "dataserver/sqlite_db.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/modal_script.h"
#include "shell/page_control.h"
#include "support/call_gate.h"
#include "support/event_loop.h"
#include "support/live_server.h"

namespace qb::test {

// The row's cells joined by "|".
inline std::string RowText(QTreeView* view, int row) {
  QAbstractItemModel* model = view->model();
  std::string text;
  for (int c = 0; c < model->columnCount(); ++c) {
    text += (c ? "|" : "") + model->index(row, c).data().toString().toStdString();
  }
  return text;
}

// What the statement reads from the live service's file: rows joined by
// ";", their cells by "|", null as "null".
inline std::string RowsText(LiveServer& live, const std::string& sql) {
  std::unique_ptr<ServiceDatabase> service = live.Server().Services().Open(kLiveService);
  SqliteStatement s = service->Db().Prepare(sql);
  std::string out;
  while (s.Step()) {
    out += out.empty() ? "" : ";";
    for (int c = 0; c < s.ColumnCount(); ++c) {
      out += (c ? "|" : "") + (s.IsNull(c) ? std::string("null") : s.Text(c));
    }
  }
  return out;
}

// The page in a tab of the host form under its caption, scaled as the main
// menu opens it and shown; the caller activates it.
template <class Frame>
Frame* OpenInTab(QMainWindow& host, TVyDataModule& gateway, const char* caption) {
  auto* pages = new TPageControl(&host, &host);
  auto* tab = new TTabSheet();
  pages->AddSheet(tab, QString::fromUtf8(caption));
  auto* frame = new Frame(tab, gateway);
  frame->SetScale(10);
  tab->SetFrame(frame);
  host.setCentralWidget(pages);
  ShowActive(&host);
  return frame;
}

inline bool IsOperation(const soap::Request& request, const char* name) {
  return request.Operation() == name;
}

// The top-level row's cells joined by "|".
inline std::string ListRowText(const QTreeWidget* list, int row) {
  const QTreeWidgetItem* item = list->topLevelItem(row);
  std::string text;
  for (int c = 0; c < list->columnCount(); ++c) {
    text += (c ? "|" : "") + item->text(c).toStdString();
  }
  return text;
}

// Each top-level row's cells joined by "|".
inline std::vector<std::string> ListRows(const QTreeWidget* list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    rows.push_back(ListRowText(list, i));
  }
  return rows;
}

// A live data server on the logged-on test service with its clock stopped
// at 10:00 on kToday unless StartServer is given another time, and the host
// form of the page under test. Every operation the server takes is
// recorded, and passes CallEntered on its way in and CallLeft on its way
// out.
class LivePageTest : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(DayNoToLongTime(kToday) + 10 * 3600); }
  void TearDown() override {
    main_.reset();
    live_.reset();
    SetServerClock(std::nullopt);
  }
  void StartServer(int64_t clock) {
    SetServerClock(clock);
    live_ = std::make_unique<LiveServer>(
        AddLiveServiceAndUser,
        [this](const soap::Request& r) {
          {
            std::lock_guard<std::mutex> lock(callsMutex_);
            calls_.push_back(r.Operation());
          }
          CallEntered(r);
        },
        [this](const soap::Request& r) { CallLeft(r); });
    live_->LogOn();
    main_ = std::make_unique<QMainWindow>();
    main_->resize(1000, 700);
  }
  // Run on the server's threads.
  virtual void CallEntered(const soap::Request&) {}
  virtual void CallLeft(const soap::Request&) {}

  void Run(const std::string& sql) {
    live_->Server().Services().Open(kLiveService)->Db().ExecScript(sql);
  }
  // The rows ";"-separated, their columns "|"-separated, Null as "null".
  std::string Rows(const std::string& sql) { return RowsText(*live_, sql); }
  void SetMode(TCCMSMode mode) {
    SetCCMSMode(live_->Server().Services().Open(kLiveService)->Db(), mode);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
  }
  int CallsOf(const std::string& operation) {
    const std::vector<std::string> calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
  }

  // Lets posted events and the idle hooks run.
  void Idle() { RunLoopFor(30); }
  // Runs the action with the modals it opens handled by the steps given;
  // what was seen.
  std::vector<SeenModal> Answering(const std::function<void()>& action,
                                   std::vector<ModalScript::Step> steps) {
    ModalScript script;
    for (auto& step : steps) {
      script.Then(std::move(step));
    }
    action();
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    Idle();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }
  // Clicks the button, past the repeat-click guard, with the modals it
  // opens handled by the steps given; what was seen.
  std::vector<SeenModal> Click(QAbstractButton* button, std::vector<ModalScript::Step> steps = {}) {
    RunLoopFor(600);
    return Answering([button] { button->click(); }, std::move(steps));
  }

  std::mutex callsMutex_;
  std::vector<std::string> calls_;
  std::unique_ptr<LiveServer> live_;
  std::unique_ptr<QMainWindow> main_;
};

class CCMSPageTest : public LivePageTest {
 protected:
  void SetUp() override {
    LivePageTest::SetUp();
    SeedCCMSService([this](const std::string& sql) { Run(sql); });
  }
  void TearDown() override {
    gate_.Release();
    LivePageTest::TearDown();
  }
  void CallEntered(const soap::Request& r) override { gate_.Enter(r); }
  void CallLeft(const soap::Request& r) override { gate_.Leave(r); }

  // A statement as the client writes it.
  void Run(const std::string& sql) { live_->Server().Services().Open(kLiveService)->Execute(sql); }
  void SetMode(TCCMSMode mode) {
    std::unique_ptr<ServiceDatabase> db = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(db->Db(), mode);
    SetCCMSDelayMs(db->Db(), 20);
  }

  // The page in a tab of the host form, scaled and activated as the main
  // menu opens it.
  TCCMSErrorsFrame* Open() {
    frame_ = OpenInTab<TCCMSErrorsFrame>(*main_, live_->Gateway(), "CCMS Tasks");
    return frame_;
  }
  void Activate() { frame_->Activate(WindowHandle(main_.get())); }
  // Until the charges run and the list load have ended and been shown.
  void Settle() {
    ASSERT_TRUE(WaitFor([this] {
      QCoreApplication::processEvents();
      return !frame_->CreatingCharges && !frame_->LoadingJobs && !frame_->ChargesForm;
    }));
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
    }
  }
  // Activates with the boxes it shows answered with OK; what was seen.
  std::vector<SeenModal> ActivateAnswering(int boxes) {
    ModalScript script;
    for (int i = 0; i < boxes; ++i) {
      script.Then(PressOk);
    }
    Activate();
    Settle();
    EXPECT_TRUE(WaitFor([&] { return script.Done(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(script.Unexpected(), 0);
    return script.Seen();
  }
  // Until a call is held, the page's messages running meanwhile.
  bool WaitHeld() {
    return WaitFor([this] {
      QCoreApplication::processEvents();
      return gate_.Held() >= 1;
    });
  }
  CallGate gate_;
  TCCMSErrorsFrame* frame_ = nullptr;
};

}  // namespace qb::test
