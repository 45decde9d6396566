#include "shell/tools_commands.h"

#include <QCoreApplication>
#include <QTimer>

#include <string>

#include "core/settings_file.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "shell/backdate_pass_dlg.h"
#include "shell/backup_texts.h"
#include "shell/controls/file_dialogs.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"
#include "shell/settings_form.h"

namespace qb {

namespace {

// The library is a shared object here; the stored value is a full file name
// either way.
const char* const kInvoiceLibraryFilter = "Dynamic Link Libraries (*.dll)|*.dll;*.so";

}  // namespace

void Settings1Click(TMainForm& form) {
  ShowSettingsForm(nullptr, form.Gateway(), form.ScaleNum);
  form.setWindowTitle(QString::fromStdString(form.Gateway().GetServiceName()));
}

void SetBackdatePass1Click(TMainForm& form) {
  int32_t dayNo = 0;
  if (ShowBackdatePassDlg(&form, dayNo))
    form.Gateway().SetBackdatePass(dayNo);
}

void CustomInvoiceDesign1Click(TMainForm& form) {
  // The entry is kept per service; without one the choice would be lost.
  const std::string dataId = form.Gateway().DataID();
  if (dataId.empty()) {
    MessageBox(&form, "Please select a service first.", "No Service Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  std::string fileName;
  ShowOpenFileDlg(&form, "Select Custom Invoice File", kInvoiceLibraryFilter, fileName,
                  QCoreApplication::applicationDirPath().toStdString());
  if (!fileName.empty())
    WriteSettingString("CustomInvoiceDLL", dataId, fileName, "");
}

void Backup1Click(TMainForm& form) {
  if (!form.Gateway().Backup()) {
    MessageBox(&form, kBackupNotStartedText, kBackupErrorCaption, MB_OK | MB_ICONERROR);
    return;
  }
  form.tmrAsyncBackup->start();
}

void tmrAsyncBackupTimer(TMainForm& form) {
  TBackupResultRec result;
  bool inProgress = false;
  try {
    inProgress = form.Gateway().GetBackupResult(result);
  } catch (...) {
    form.tmrAsyncBackup->stop();
    throw;
  }
  if (inProgress)
    return;
  form.tmrAsyncBackup->stop();
  if (result.FinishedOK)
    MessageBox(&form, "Finished OK", "Backup Finished", MB_OK | MB_ICONINFORMATION);
  else
    MessageBox(&form, CutToChars(result.BackupErrorMessage, kMaxBackupErrorChars),
               kBackupErrorCaption, MB_OK | MB_ICONERROR);
}

void RegisterToolsCommands() {
  RegisterMainFormCommand("Settings1", Settings1Click);
  RegisterMainFormCommand("SetBackdatePass1", SetBackdatePass1Click);
  RegisterMainFormCommand("CustomInvoiceDesign1", CustomInvoiceDesign1Click);
  RegisterMainFormCommand("Backup1", Backup1Click);
  RegisterMainFormCommand("tmrAsyncBackupTimer", tmrAsyncBackupTimer);
}

}  // namespace qb
