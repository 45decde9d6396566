#include "shell/tools_commands.h"

#include <gtest/gtest.h>

#include "shell/controls/widget_test_helpers.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/settings_form.h"
#include "shell_fixture.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

class ToolsCommandsTest : public test::LiveServerTest {};

TEST_F(ToolsCommandsTest, SettingsShowsTheFormThenTheServiceNameAsCaption) {
  LogOn();
  // A start number the form accepts on closing.
  ExecuteSQL("UPDATE [User Details] SET BPAYStartNbr = '000100';");
  TMainForm form(Gateway(), [](TMainForm&) { return std::make_unique<test::TestMainMenu>(); });
  form.setWindowTitle("before");
  RegisterToolsCommands();
  const TMainFormCommand* settings = FindMainFormCommand("Settings1");
  ASSERT_NE(settings, nullptr);
  bool shown = false;
  WhenModal<TSettingsForm>([&shown](TSettingsForm* dlg) {
    shown = true;
    dlg->close();
  });
  (*settings)(form);
  EXPECT_TRUE(shown);
  EXPECT_EQ(form.windowTitle().toStdString(), Gateway().GetServiceName());
  EXPECT_FALSE(form.windowTitle().isEmpty());
}

}  // namespace
}  // namespace qb
