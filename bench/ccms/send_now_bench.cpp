// Send Now over the demo service's job list and over that of a service ten
// times its size (ten times the families, sessions taking ten times the
// children), each after the booking charges run that activating the page
// makes. Sending changes the service, so every run sends an installation
// of its own, made for it:
//   - SendNow: the page's Send Now, from the click to the backup started
//     (the checks, the error tables emptied, the loop with its repaints);
//   - JobRoundTrips: the same jobs sent one after the other straight
//     through the gateway, the sum of their round trips.
// Reported: the cost per job at both sizes and their ratio, and Send Now's
// time against the sum of the round trips, each the median of the runs
// (--benchmark_repetitions).
// Aims: ten times the service within 1.2 times the cost per job; Send Now
// within 1.3 times the round trips.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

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
};

// A new installation of that many families with its booking charges
// created up to the cut-off week and its job list built, as the page's
// activation leaves them.
std::unique_ptr<Service> PreparedService(int families) {
  auto s = std::make_unique<Service>();
  s->installation =
      std::make_unique<qb::bench::DemoInstallation>(families, families / kDemoFamilies);
  qb::TVyDataModule& gateway = *s->installation->gateway;
  s->cutOff = qb::bench::CreateChargesToCutOff(gateway);
  qb::TGetCCMSJobsThread thread(gateway, s->cutOff);
  thread.start();
  thread.wait();
  s->data = std::move(thread.Result);
  s->jobs = s->data.Jobs ? s->data.Jobs->Count() : 0;
  return s;
}

// The times of each benchmark's runs by size, and the jobs each size sent.
struct Runs {
  std::vector<double> ms;
  int jobs = 0;

  void Add(double runMs, int jobCount) {
    ms.push_back(runMs);
    jobs = jobCount;
  }
  double Median() const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};
std::map<int, Runs> g_sendNow;
std::map<int, Runs> g_roundTrips;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

void SendNow(benchmark::State& state) {
  const int families = static_cast<int>(state.range(0));
  const std::unique_ptr<Service> service = PreparedService(families);
  qb::TCCMSErrorsFrame page(nullptr, *service->installation->gateway);
  page.resize(900, 600);
  page.show();
  page.CutOffWeekEnd = service->cutOff;
  page.Data = std::move(service->data);
  qb::PostMessage(qb::WindowHandle(&page), qb::WM_JOBLISTLOADED);
  while (page.lvwCCMSJobs->model()->rowCount() != service->jobs) {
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
    const double ms = MsSince(start);
    state.SetIterationTime(ms / 1000);
    if (box.empty()) {
      g_sendNow[families].Add(ms, service->jobs);
    }
  }
  page.tmrAsyncBackup->stop();
  page.BackingUp = false;
  if (!box.empty()) {
    state.SkipWithError(("Send Now showed \"" + box + "\"").c_str());
  }
}

void JobRoundTrips(benchmark::State& state) {
  const int families = static_cast<int>(state.range(0));
  const std::unique_ptr<Service> service = PreparedService(families);
  qb::TVyDataModule& gateway = *service->installation->gateway;
  for (auto _ : state) {
    int32_t enrolmentErrors = 0;
    double sum = 0;
    for (qb::TCCMSJob* job : *service->data.Jobs) {
      const auto start = std::chrono::steady_clock::now();
      job->State = qb::SendCCMSJob(gateway, *job, enrolmentErrors);
      sum += MsSince(start);
    }
    state.SetIterationTime(sum / 1000);
    g_roundTrips[families].Add(sum, service->jobs);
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
    std::map<int, double> perJob;
    for (int families : {kDemoFamilies, kDemoFamilies * kScale}) {
      const auto page = g_sendNow.find(families);
      const auto direct = g_roundTrips.find(families);
      if (page == g_sendNow.end() || direct == g_roundTrips.end() || page->second.jobs == 0) {
        continue;
      }
      const double pageMs = page->second.Median();
      const double directMs = direct->second.Median();
      perJob[families] = pageMs / page->second.jobs;
      std::printf(
          "%d families, %d jobs: Send Now %.1f ms (%.3f ms a job), round trips %.1f ms; "
          "%.2fx the round trips (aim <= %.1fx)\n",
          families, page->second.jobs, pageMs, perJob[families], directMs, pageMs / directMs,
          kAimLoop);
    }
    if (perJob.size() == 2) {
      std::printf("Ten times the service: %.2fx the cost per job (aim <= %.1fx)\n",
                  perJob[kDemoFamilies * kScale] / perJob[kDemoFamilies], kAimRatio);
    }
  });
  return result;
}
