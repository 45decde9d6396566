/*
 * Imports a bank's BPAY file as payments. ImportBPAYFile asks for the format, reads the service's
 * prefix and lets ReadBPAYFile fill a list of lines and an error log; ImportBPAYPayments then adds
 * the payments, reports the counts and offers to save the log as a web page. The one error log
 * runs through both stages, so the final count covers reading and adding alike.
 */
#include "billing/ui/bpay_import_command.h"

#include <QFile>
#include <filesystem>

#include "billing/bpay_error_log.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/shell_open.h"
#include "server/vy_data_module.h"
#include "shell/controls/file_dialogs.h"
#include "shell/controls/select_item_dlg.h"

namespace qb {

namespace {

// This text is a Format pattern, given the number already imported and then the error's message,
// in that order.
constexpr int kStoppedText = 70827;
constexpr int kStoppedCaption = 70828;
constexpr int kPrefixChars = 7;

constexpr const char* kPrefixSql = "SELECT BPAYPrefix FROM [User Details];";

std::unique_ptr<QFile> OpenForReading(const std::string& fileName) {
  auto file = std::make_unique<QFile>(QString::fromStdString(fileName));
  if (!file->open(QIODevice::ReadOnly)) {
    throw Exception("Cannot open file \"" + fileName + "\". " + file->errorString().toStdString());
  }
  return file;
}

// The service's BPAY prefix: at most 7 characters, blanks trimmed.
std::string BPAYPrefix(TVyDataModule& gateway) {
  // No row or a NULL gives an empty prefix. The cut comes before the trim, so two leading blanks
  // leave at most 5 characters.
  const std::unique_ptr<Recordset> rs = gateway.GetRecordset(kPrefixSql);
  if (rs->Eof() || rs->Fields()[0].IsNull()) {
    return {};
  }
  return std::string(Trim(rs->Fields()[0].AsString().substr(0, kPrefixChars)));
}

// An existing file is overwritten. The flush is part of the test because QFile buffers writes, so
// a full disk may show only then.
void WriteErrorLog(const std::string& fileName, const std::string& html) {
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(html.data(), static_cast<qint64>(html.size())) !=
          static_cast<qint64>(html.size()) ||
      !file.flush()) {
    throw Exception("Cannot create file \"" + fileName + "\". " + file.errorString().toStdString());
  }
}

// The suggested name has the server's date without padding, as in 2024-3-5. Cancelling the save
// dialog drops the log.
void OfferErrorLog(QWidget* owner, TVyDataModule& gateway, const TBPAYErrorLog& errors) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(gateway.ServerDate(), year, month, day);
  std::string fileName;
  ShowSaveFileDlg(owner,
                  Format("BPAY Import Errors %s %d-%d-%d.htm", gateway.DataID(), year, month, day),
                  "Save Error Log", fileName, GetSpecialFolderPath(CSIDL_PERSONAL),
                  "Web Browser Files (*.htm)|*.htm");
  if (fileName.empty()) {
    return;
  }
  // Whatever extension was typed is replaced: errors.txt and errors both become errors.htm.
  fileName = std::filesystem::path(fileName).replace_extension(".htm").string();
  WriteErrorLog(fileName, errors.Html(gateway.GetServiceName()));
  ShellOpenFile(owner, fileName);
}

}  // namespace

// False means that no file was chosen; a file that cannot be opened throws instead.
bool ReadBPAYHeaders(QWidget* owner, std::string& fileName, TBPAYHeaders& headers) {
  ShowOpenFileDlg(owner, "Open CSV File", "Comma Separated Values files (*.csv)|*.csv", fileName,
                  {});
  if (fileName.empty()) {
    return false;
  }
  TBPAYReader reader(*OpenForReading(fileName));
  headers = reader.ReadHeaders();
  return true;
}

void ReadBPAYFile(QWidget* owner, TCBABPAYList& lines, const std::string& prefix,
                  TBPAYErrorLog& errors) {
  std::string fileName;
  TBPAYHeaders headers;
  if (!ReadBPAYHeaders(owner, fileName, headers)) {
    return;
  }
  // Opened anew, so reading starts at the top of the file. The handle lives until the call returns
  // and is then closed.
  ReadBPAYLines(*OpenForReading(fileName), prefix, lines, errors);
}

void ImportBPAYPayments(QWidget* owner, TVyDataModule& gateway, const TCBABPAYList& lines,
                        TBPAYErrorLog& errors, const TBPAYClock& clock) {
  int imported = 0;
  try {
    imported = AddBPAYPayments(gateway, lines, errors, clock);
  } catch (const EBPAYImportStopped& e) {
    // Payments added before the stop are counted in the message; the error log is not offered on
    // this path.
    MessageBox(owner, Format(LoadStr(kStoppedText), e.Imported, e.Message()),
               LoadStr(kStoppedCaption), MB_OK | MB_ICONWARNING);
    return;
  }
  // With nothing imported the text starts empty, so the failure message below stands alone. With 3
  // imported and 2 errors both counts appear.
  std::string text =
      imported > 0 ? Format("%d payments were imported successfully.", imported) : std::string();
  if (errors.Count() == 0) {
    MessageBox(owner, text, "Import Completed", MB_OK | MB_ICONINFORMATION);
    return;
  }
  text += Format(
      "\r\n%d payments could not be imported!\r\n\r\nPlease save the error log when prompted\r\n"
      "then review the errors.",
      errors.Count());
  MessageBox(owner, text, "Import Errors Occurred", MB_OK | MB_ICONWARNING);
  OfferErrorLog(owner, gateway, errors);
}

bool ImportBPAYFile(QWidget* owner, TVyDataModule& gateway, const TBPAYClock& clock) {
  TSelectItemParams params;
  params.Caption = "Select Import Format";
  params.OkText = "Import";
  params.Items = {{"CBA BPAY CSV file", 0}};
  params.CancelResult = -1;
  params.Initial = -1;
  // The single format has the value 0 and cancelling gives -1, so a result other than 0 ends the
  // command.
  if (ShowSelectItemDlg(owner, params) != 0) {
    return false;
  }
  const std::string prefix = BPAYPrefix(gateway);
  TCBABPAYList lines;
  TBPAYErrorLog errors;
  ReadBPAYFile(owner, lines, prefix, errors);
  // Both are empty when no file was chosen. If every line was refused, the errors alone carry on,
  // so the user still gets the log.
  if (lines.empty() && errors.Count() == 0) {
    return false;
  }
  ImportBPAYPayments(owner, gateway, lines, errors, clock);
  // True means the import ran, even if it stopped early or added nothing.
  return true;
}

}  // namespace qb
