// Send Now over the demo service's job list and over that of a service ten
// times its size (ten times the families, sessions taking ten times the
// children), each after the booking charges run that activating the page
// makes. Sending changes the service, so each size has two identical
// installations, each sent once:
//   - SendNow: the page's Send Now, from the click to the backup started
//     (the checks, the error tables emptied, the loop with its repaints);
//   - JobRoundTrips: the same jobs sent one after the other straight
//     through the gateway, the sum of their round trips.
// Reported: the cost per job at both sizes and their ratio, and Send Now's
// time against the sum of the round trips.
// Aims: ten times the service within 1.2 times the cost per job; Send Now
// within 1.3 times the round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ccms/charges_to_cut_off.h"
#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "ccms/ccms_job_sender.h"
#include "ccms/get_ccms_jobs_thread.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimRatio = 1.2;
constexpr double kAimLoop = 1.3;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int32_t cutOff = 0;
  qb::TCCMSJobsData data;
  int jobs = 0;
  double ms = 0;
};

// Made at first use, gone before the application object: the installation
// the page sends and its twin sent through the gateway.
qb::bench::ServicesBySize<Service> g_page;
qb::bench::ServicesBySize<Service> g_direct;

// The service with its booking charges created up to the cut-off week and
// its job list built, as the page's activation leaves them.
void Prepare(Service& s) {
  qb::TVyDataModule& gateway = *s.installation->gateway;
  s.cutOff = qb::bench::CreateChargesToCutOff(gateway);
  qb::TGetCCMSJobsThread thread(gateway, s.cutOff);
  thread.start();
  thread.wait();
  s.data = std::move(thread.Result);
  s.jobs = s.data.Jobs ? s.data.Jobs->Count() : 0;
}

Service& ServiceOf(qb::bench::ServicesBySize<Service>& services, int families) {
  return services.Of(families, families / kDemoFamilies, Prepare);
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void SendNow(benchmark::State& state) {
  Service& service = ServiceOf(g_page, static_cast<int>(state.range(0)));
  qb::TCCMSErrorsFrame page(nullptr, *service.installation->gateway);
  page.resize(900, 600);
  page.show();
  page.CutOffWeekEnd = service.cutOff;
  page.Data = std::move(service.data);
  qb::PostMessage(qb::WindowHandle(&page), qb::WM_JOBLISTLOADED);
  while (page.lvwCCMSJobs->model()->rowCount() != service.jobs) {
    QCoreApplication::processEvents();
  }
  // A box would stop the send: it is closed and the run marked failed.
  std::string box;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&box] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      box = modal->windowTitle().toStdString();
      modal->reject();
    }
  });
  closer.start(5);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    page.btnSendNowClick();
    service.ms = MsSince(start);
    state.SetIterationTime(service.ms / 1000);
  }
  page.tmrAsyncBackup->stop();
  page.BackingUp = false;
  if (!box.empty()) {
    state.SkipWithError(("Send Now showed \"" + box + "\"").c_str());
  }
}

void JobRoundTrips(benchmark::State& state) {
  Service& service = ServiceOf(g_direct, static_cast<int>(state.range(0)));
  qb::TVyDataModule& gateway = *service.installation->gateway;
  for (auto _ : state) {
    int32_t enrolmentErrors = 0;
    double sum = 0;
    for (qb::TCCMSJob* job : *service.data.Jobs) {
      const auto start = std::chrono::steady_clock::now();
      job->State = qb::SendCCMSJob(gateway, *job, enrolmentErrors);
      sum += MsSince(start);
    }
    service.ms = sum;
    state.SetIterationTime(sum / 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (auto [name, fn] :
       {std::pair{"SendNow", &SendNow}, std::pair{"JobRoundTrips", &JobRoundTrips}}) {
    benchmark::RegisterBenchmark(name, fn)
        ->Arg(kDemoFamilies)
        ->Arg(kDemoFamilies * kScale)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians&) {
    for (int families : {kDemoFamilies, kDemoFamilies * kScale}) {
      const Service& page = g_page[families];
      const Service& direct = g_direct[families];
      if (page.jobs == 0 || direct.jobs == 0) {
        continue;
      }
      std::printf(
          "%d families, %d jobs: Send Now %.1f ms (%.3f ms a job), round trips %.1f ms; "
          "%.2fx the round trips (aim <= %.1fx)\n",
          families, page.jobs, page.ms, page.ms / page.jobs, direct.ms, page.ms / direct.ms,
          kAimLoop);
    }
    const Service& demo = g_page[kDemoFamilies];
    const Service& ten = g_page[kDemoFamilies * kScale];
    if (demo.jobs > 0 && ten.jobs > 0) {
      std::printf("Ten times the service: %.2fx the cost per job (aim <= %.1fx)\n",
                  (ten.ms / ten.jobs) / (demo.ms / demo.jobs), kAimRatio);
    }
  });
  g_page.Clear();
  g_direct.Clear();
  return result;
}
