// The CCMS job list over the demo service and over one ten times its size
// (ten times the families, sessions taking ten times the children), each
// after the booking charges run that activating the page makes:
//   - the build, by the page's worker through the gateway on loopback,
//     reported as the cost per job of both sizes and their ratio;
//   - showing the built list on the page, from the load's end message to
//     the painted list view.
// Aims: ten times the service within 1.2 times the cost per job; the list
// shown within 50 ms whatever its length.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/ccms/charges_to_cut_off.h"
#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "ccms/get_ccms_jobs_thread.h"
#include "ccms/ui/ccms_errors_frame.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module_indy.h"

namespace {

constexpr double kAimRatio = 1.2;
constexpr double kAimShowMs = 50;
constexpr int kDemoFamilies = 120;
constexpr int kScale = 10;

struct Service {
  std::unique_ptr<qb::bench::DemoInstallation> installation;
  int32_t cutOff = 0;
  int jobs = 0;
};

// Made at first use, gone before the application object.
qb::bench::ServicesBySize<Service> g_services;

// The service with its booking charges created up to the cut-off week, as
// the page's activation creates them.
Service& ServiceOf(int families) {
  return g_services.Of(families, families / kDemoFamilies, [](Service& s) {
    s.cutOff = qb::bench::CreateChargesToCutOff(*s.installation->gateway);
  });
}

std::unique_ptr<qb::TGetCCMSJobsThread> BuildJobs(Service& service) {
  auto thread =
      std::make_unique<qb::TGetCCMSJobsThread>(*service.installation->gateway, service.cutOff);
  thread->start();
  thread->wait();
  return thread;
}

void JobListBuild(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const std::unique_ptr<qb::TGetCCMSJobsThread> thread = BuildJobs(service);
    if (thread->Error) {
      state.SkipWithError(thread->ErrorText.c_str());
      return;
    }
    service.jobs = thread->Result.Jobs->Count();
  }
}

void ShowJobList(benchmark::State& state) {
  Service& service = ServiceOf(static_cast<int>(state.range(0)));
  const std::unique_ptr<qb::TGetCCMSJobsThread> thread = BuildJobs(service);
  qb::TCCMSErrorsFrame page(nullptr, *service.installation->gateway);
  page.resize(900, 600);
  page.show();
  page.Data = std::move(thread->Result);
  const int jobs = page.Data.Jobs->Count();
  for (auto _ : state) {
    qb::PostMessage(qb::WindowHandle(&page), qb::WM_JOBLISTLOADED);
    while (page.lvwCCMSJobs->model()->rowCount() != jobs) {
      QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(page.lvwCCMSJobs->grab());
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (auto [name, fn] :
       {std::pair{"JobListBuild", &JobListBuild}, std::pair{"ShowJobList", &ShowJobList}}) {
    benchmark::RegisterBenchmark(name, fn)
        ->Arg(kDemoFamilies)
        ->Arg(kDemoFamilies * kScale)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    const std::string small = std::string("/").append(std::to_string(kDemoFamilies));
    const std::string large = std::string("/").append(std::to_string(kDemoFamilies * kScale));
    const auto buildSmall = m.real.find("JobListBuild" + small);
    const auto buildLarge = m.real.find("JobListBuild" + large);
    if (buildSmall != m.real.end() && buildLarge != m.real.end()) {
      const Service& demo = g_services[kDemoFamilies];
      const Service& ten = g_services[kDemoFamilies * kScale];
      const double perSmall = buildSmall->second / demo.jobs;
      const double perLarge = buildLarge->second / ten.jobs;
      std::printf("Job list build, cost per job: %.3f ms over %d jobs, %.3f ms over %d\n", perSmall,
                  demo.jobs, perLarge, ten.jobs);
      std::printf("Ten times the service: %.2fx the cost per job (aim <= %.1fx)\n",
                  perLarge / perSmall, kAimRatio);
    }
    for (const std::string& size : {small, large}) {
      const auto show = m.real.find("ShowJobList" + size);
      if (show != m.real.end()) {
        std::printf("Job list shown (%s families): %.2f ms (aim <= %.0f ms)\n", size.c_str() + 1,
                    show->second, kAimShowMs);
      }
    }
  });
  g_services.Clear();
  return result;
}
