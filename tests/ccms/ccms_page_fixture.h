#pragma once
// The CCMS tasks page hosted as the main form hosts it, against a live data
// server on the CCMS fixture service with its clock stopped on its
// Wednesday; the server's calls are recorded and may be held or failed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTreeView>
#include <algorithm>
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

class CCMSPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetServerClock(DayNoToLongTime(kToday) + 10 * 3600);
    live_ = std::make_unique<LiveServer>(
        AddLiveServiceAndUser,
        [this](const soap::Request& r) {
          {
            std::lock_guard<std::mutex> lock(callsMutex_);
            calls_.push_back(r.Operation());
          }
          gate_.Enter(r);
        },
        [this](const soap::Request& r) { gate_.Leave(r); });
    live_->LogOn();
    SeedCCMSService([this](const std::string& sql) { Run(sql); });
    main_ = std::make_unique<QMainWindow>();
    main_->resize(1000, 700);
  }
  void TearDown() override {
    gate_.Release();
    main_.reset();
    live_.reset();
    SetServerClock(std::nullopt);
  }

  void Run(const std::string& sql) { live_->Server().Services().Open(kLiveService)->Execute(sql); }
  void SetMode(TCCMSMode mode) {
    std::unique_ptr<ServiceDatabase> db = live_->Server().Services().Open(kLiveService);
    SetCCMSMode(db->Db(), mode);
    SetCCMSDelayMs(db->Db(), 20);
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(callsMutex_);
    return calls_;
  }
  int CallsOf(const std::string& operation) {
    const std::vector<std::string> calls = Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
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
  std::mutex callsMutex_;
  std::vector<std::string> calls_;
  std::unique_ptr<LiveServer> live_;
  std::unique_ptr<QMainWindow> main_;
  TCCMSErrorsFrame* frame_ = nullptr;
};

}  // namespace qb::test
