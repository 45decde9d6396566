/*
 * Runs the two exports of chosen families to a file that the user names. Each export asks for the
 * criteria, turns the condition over children into one over families, puts that into a stored SQL
 * text and reads the rows into memory; only then does it ask for a file name and write. So an
 * empty result is told before a name is asked for, and nothing is written after a cancel. The
 * registration at the end ties both exports to the main form's commands and hands the criteria
 * dialog on as a callback.
 */
#include "reports/email/mail_merge_export.h"

#include <QFile>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "billing/ui/bulk_adjmts_form.h"
#include "core/message_table.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "reports/email/customer_condition.h"
#include "reports/email/email_address_file.h"
#include "reports/email/mail_merge_dlg.h"
#include "reports/email/mailing_address_list.h"
#include "server/vy_data_module.h"
#include "shell/controls/file_dialogs.h"
#include "shell/main_form.h"
#include "shell/main_form_commands.h"

namespace qb {

namespace {

constexpr int kMailingAddressesSql = 71607;
constexpr int kEmailAddressesSql = 71608;

// The run-time library's error number for a file that cannot be created.
constexpr int kCannotCreateFile = 5;

void ShowNoChildrenInCategory(QWidget* owner) {
  MessageBox(owner, "No parents/children satisfy the criteria selected.", "No Children In Category",
             MB_OK | MB_ICONWARNING);
}

// The file name asked for with its extension forced; empty when cancelled.
std::string AskFileName(QWidget* owner, const std::string& defaultName, const std::string& filter,
                        const char* extension) {
  std::string fileName;
  ShowSaveFileDlg(owner, defaultName, "Save as", fileName, {}, filter);
  if (fileName.empty()) {
    return fileName;
  }
  // Whatever follows the last dot counts as the extension: with ".txt" forced, "parents.csv"
  // becomes "parents.txt" and a bare "parents" gains ".txt".
  return std::filesystem::path(fileName).replace_extension(extension).string();
}

void WriteExportFile(const std::string& fileName, const std::string& bytes) {
  QFile file(QString::fromStdString(fileName));
  // Truncate drops the content of an existing file. A short write counts as a failure, and the
  // flush is made here because an error held back by QFile's buffer would otherwise be lost when
  // the destructor closes the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.flush()) {
    throw EInOutError(kCannotCreateFile, "Cannot create file \"" + fileName + "\". " +
                                             file.errorString().toStdString());
  }
}

std::optional<std::string> FamilyCondition(QWidget* owner, TVyDataModule& gateway,
                                           TCriteriaMode mode) {
  const std::optional<std::string> condition = ShowMailMergeDlg(owner, gateway, mode);
  if (!condition) {
    return std::nullopt;
  }
  return FamiliesOfChildren(*condition);
}

}  // namespace

void ExportMailMergeFile(QWidget* owner, TVyDataModule& gateway) {
  const std::optional<std::string> families =
      FamilyCondition(owner, gateway, TCriteriaMode::MailMerge);
  if (!families) {
    return;
  }
  TMailingAddressList addresses;
  {
    // The columns are read by position, so the SQL text must return family name, account name and
    // the two address lines in this order. The enclosing block frees the recordset before a box or
    // the file dialog is shown.
    std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(LoadStr(kMailingAddressesSql), *families));
    const auto text = [&rs](int column) { return VarToStr(rs->Fields()[column].Value()); };
    for (; !rs->Eof(); rs->MoveNext()) {
      addresses.Add(std::make_unique<TMailingAddress>(text(0), text(1), text(2), text(3)));
    }
  }
  if (addresses.Empty()) {
    ShowNoChildrenInCategory(owner);
    return;
  }
  const std::string fileName =
      AskFileName(owner, "parents.txt", "Text files (*.txt)|*.txt", ".txt");
  if (fileName.empty()) {
    return;
  }
  WriteExportFile(fileName, MailMergeFileText(addresses));
}

void ExportEmailAddresses(QWidget* owner, TVyDataModule& gateway) {
  const std::optional<std::string> families =
      FamilyCondition(owner, gateway, TCriteriaMode::EmailAddresses);
  if (!families) {
    return;
  }
  std::vector<TFamilyEmail> rows;
  {
    std::unique_ptr<Recordset> rs =
        gateway.GetRecordset(Format(LoadStr(kEmailAddressesSql), *families));
    const auto text = [&rs](int column) { return VarToStr(rs->Fields()[column].Value()); };
    for (; !rs->Eof(); rs->MoveNext()) {
      // Again by position: the five columns of the SQL text must stand in the order of
      // TFamilyEmail's members.
      rows.push_back({text(0), text(1), text(2), text(3), text(4)});
    }
  }
  if (rows.empty()) {
    ShowNoChildrenInCategory(owner);
    return;
  }
  const std::string fileName =
      AskFileName(owner, "EmailAddresses.csv", "CSV files (*.csv)|*.csv", ".csv");
  if (fileName.empty()) {
    return;
  }
  WriteExportFile(fileName, EmailAddressesFileText(rows));
}

void ExportMailMergefile1Click(TMainForm& form) {
  ExportMailMergeFile(&form, form.Gateway());
}

void ExportEmailAddresses1Click(TMainForm& form) {
  ExportEmailAddresses(&form, form.Gateway());
}

void RegisterCustomerCriteriaCommands(TVyDataModule& gateway) {
  RegisterMainFormCommand("ExportMailMergefile1", ExportMailMergefile1Click);
  RegisterMainFormCommand("ExportEmailAddresses1", ExportEmailAddresses1Click);
  // The lambda holds a reference, so the gateway must outlive the callback. The two commands above
  // take theirs from the form at each click instead.
  SetSelectCustomerCriteria(
      [&gateway](QWidget* owner) { return SelectCustomerCriteria(owner, gateway); });
}

}  // namespace qb
