#include "shell/single_instance.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include "support/event_loop.h"
#include "support/scoped_env.h"

namespace qb::test {
namespace {

// Runs the real program with its own settings and runtime folders.
class ProgramEnv {
 public:
  void Start(QProcess& process) {
    process.setProgram(QStringLiteral(QB_BINARY_DIR "/shell/app/Quillaby"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start();
    ASSERT_TRUE(process.waitForStarted(5000));
  }

 private:
  QTemporaryDir runtime_;
  QTemporaryDir config_;
  ScopedEnv runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path().toUtf8()};
  ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.path().toUtf8()};
};

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEnds) {
  ProgramEnv env;
  QMainWindow first;
  first.showMinimized();
  int activations = 0;
  TSingleInstance running;
  ASSERT_TRUE(running.Listen([&] {
    ++activations;
    BringToFront(&first);
  }));

  QProcess second;
  env.Start(second);
  ASSERT_TRUE(RunLoopUntil([&] { return second.state() == QProcess::NotRunning; }, 20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(first.isMinimized()) << "restored";
  EXPECT_TRUE(first.isVisible());
}

TEST(SingleInstance, TheFirstStartStaysAndAnswersLaterStarts) {
  ProgramEnv env;
  QProcess program;
  env.Start(program);
  TSingleInstance probe;
  EXPECT_TRUE(RunLoopUntil([&] { return probe.ActivateRunningInstance(200); }, 20000));
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace
}  // namespace qb::test
