#include "shell/tools_commands.h"

#include "server/vy_data_module.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/settings_form.h"

namespace qb {

void Settings1Click(TMainForm& form) {
  ShowSettingsForm(nullptr, form.Gateway(), form.ScaleNum);
  form.setWindowTitle(QString::fromStdString(form.Gateway().GetServiceName()));
}

void RegisterToolsCommands() {
  RegisterMainFormCommand("Settings1", Settings1Click);
}

}  // namespace qb
