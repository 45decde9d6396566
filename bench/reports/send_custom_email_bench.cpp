// Sending a group e-mail by SMTP to the loopback sink of the mail tests:
// a group of 50 members against one of 500, as the cost per recipient of
// the larger over the smaller (aim: at most 1.2). Each send reads the
// e-mail and its members from a live server on loopback, sends one message
// with every member as a blind copy and stamps the e-mail sent.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/median_reporter.h"
#include "dataserver/data_server.h"
#include "dataserver/service_database.h"
#include "reports/email/send_custom_email.h"
#include "server/vy_data_module.h"
#include "shell/modal_script.h"
#include "shell/options/service_options.h"
#include "support/live_server.h"

#undef QB_TEST_DATA_DIR
#define QB_TEST_DATA_DIR QB_MAIL_TEST_DATA_DIR
#include "shell/mail/mail_test_support.h"

namespace {

constexpr int32_t kSmallGroup = 2;  // 50 members
constexpr int32_t kLargeGroup = 3;  // 500 members

// 500 families with an address each; group 2 holds the first 50, group 3
// all 500.
void FillService(qb::DataServer& server) {
  qb::test::AddLiveServiceAndUser(server);
  std::unique_ptr<qb::ServiceDatabase> db = server.Services().Open(qb::test::kLiveService);
  db->Db().ExecScript(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) INSERT INTO "
      "Parents (ParentID, FamilyName, EmailAddresses) SELECT i, 'Family' || i, 'parent' || i || "
      "'@families.test' FROM n;"
      "INSERT INTO CustomerGroups (CustomerGroupID, CustomerGroupName) VALUES (2, 'Fifty'), (3, "
      "'Five hundred');"
      "INSERT INTO CustomerGroupParents (CustomerGroupID, ParentID) SELECT 2, ParentID FROM "
      "Parents WHERE ParentID <= 50;"
      "INSERT INTO CustomerGroupParents (CustomerGroupID, ParentID) SELECT 3, ParentID FROM "
      "Parents;"
      "UPDATE [User Details] SET ServiceEmail = 'office@stars.test';");
}

qb::test::LiveServer* g_live = nullptr;

// A sent e-mail stays sent: each send is of a new draft to the group, with
// a plain-text and an HTML body.
void SendToGroup(benchmark::State& state, int32_t groupID) {
  // The "Email Sent" box is closed as soon as it shows.
  qb::test::ModalScript closer;
  qb::TVyDataModule& gateway = g_live->Gateway();
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t emailID = gateway.CreateEmail("Newsletter", groupID, 1);
    gateway.SetEmailBody(emailID, 0, "Dear parents\r\nThe pool opens on Monday.");
    gateway.SetEmailBody(emailID, 2, "<p>Dear parents</p>\r\n<p>The pool opens on Monday.</p>");
    state.ResumeTiming();
    benchmark::DoNotOptimize(qb::SendCustomEmail(nullptr, gateway, emailID));
  }
}

void BM_Send50(benchmark::State& state) {
  SendToGroup(state, kSmallGroup);
}
void BM_Send500(benchmark::State& state) {
  SendToGroup(state, kLargeGroup);
}
BENCHMARK(BM_Send50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Send500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qb::test::ConfigHome home;
  qb::test::SmtpSink sink(qb::test::SmtpSink::Mode::Plain);
  auto live = std::make_unique<qb::test::LiveServer>(FillService);
  live->LogOn();
  qb::SetServiceBooleanOption(live->Gateway(), "UseSMTP", true);
  qb::SetServiceStringOption(live->Gateway(), "SMTPHost", "127.0.0.1");
  qb::SetServiceStringOption(live->Gateway(), "SMTPPort", std::to_string(sink.Port()));
  qb::SetServiceStringOption(live->Gateway(), "SMTPSenderAddress", "sender@stars.test");
  g_live = live.get();
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& medians) {
    const auto& t = medians.real;
    if (t.count("BM_Send50") && t.count("BM_Send500") && t.at("BM_Send50") > 0) {
      const double per50 = t.at("BM_Send50") / 50;
      const double per500 = t.at("BM_Send500") / 500;
      std::printf(
          "group e-mail by SMTP: %.4f ms a recipient of 50, %.4f ms a recipient of 500: %.2fx "
          "(aim: at most 1.2x)\n",
          per50, per500, per500 / per50);
    }
  });
  g_live = nullptr;
  live.reset();
  return result;
}
