/*
 * Turns bar-separated filter text into Qt name filters and runs a QFileDialog for saving or
 * opening. Both entry points set the mode, share Prepare for options, filters and folder, and then
 * let Run produce the chosen name.
 */
#include "shell/controls/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace qb {

namespace {

constexpr size_t kMaxFilterChars = 255;
constexpr int kMaxDefaultNameChars = 127;

QStringList NameFilters(const std::string& filter) {
  QStringList result;
  for (const TFileFilter& f : ParseFileFilter(filter)) {
    // Qt separates the patterns of one filter by spaces. "Text|*.txt;*.log" therefore becomes
    // "Text (*.txt *.log)", while a description already ending in that parenthesis is used
    // unchanged.
    const QString pattern =
        QString::fromStdString(f.Pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString description = QString::fromStdString(f.Description);
    // Qt reads the patterns from the parenthesis at the end of the name.
    result << (description.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))
                   ? description
                   : description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
  }
  return result;
}

void Prepare(QFileDialog& dlg, const std::string& filter, const std::string& initialDir) {
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  // An existing file is accepted without a question, so a caller that wants to confirm overwriting
  // has to ask after the dialog closes.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  const QStringList filters = NameFilters(filter);
  if (!filters.isEmpty()) {
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.front());
  }
  if (!initialDir.empty()) {
    dlg.setDirectory(QString::fromStdString(initialDir));
  }
}

std::string Run(QFileDialog& dlg) {
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
    return std::string();
  }
  return dlg.selectedFiles().front().toStdString();
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& filter) {
  const std::string text = filter.substr(0, kMaxFilterChars);
  std::vector<std::string> parts;
  size_t start = 0;
  // The comparison includes the end, so text ending in a bar yields one last empty part.
  while (start <= text.size()) {
    const size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) {
      break;
    }
    start = bar + 1;
  }
  std::vector<TFileFilter> result;
  // Parts are taken in pairs and an unpaired last one is dropped: "a|b|c" gives only the pair a,
  // b.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    // The first pair with both halves empty ends the list, even if more text follows.
    if (parts[i].empty() && parts[i + 1].empty()) {
      break;
    }
    result.push_back({parts[i], parts[i + 1]});
  }
  return result;
}

std::string CleanDefaultFileName(const std::string& name) {
  std::string result = name;
  // Working byte by byte cannot damage UTF-8 text, because bytes of multibyte characters never
  // equal these ASCII codes.
  for (char& c : result) {
    if (c == '/' || c == '\\') {
      c = '-';
    }
  }
  return result;
}

void ShowSaveFileDlg(QWidget* owner, const std::string& defaultName, const std::string& title,
                     std::string& fileName, const std::string& initialDir,
                     const std::string& filter) {
  QFileDialog dlg(owner, QString::fromStdString(title));
  dlg.setObjectName(QStringLiteral("SaveFileDlg"));
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  Prepare(dlg, filter, initialDir);
  // Comes after Prepare so the name is selected in the initial folder. Separators are replaced
  // first, since Qt would read them as a path.
  dlg.selectFile(
      QString::fromStdString(CleanDefaultFileName(defaultName)).left(kMaxDefaultNameChars));
  fileName = Run(dlg);
}

void ShowOpenFileDlg(QWidget* owner, const std::string& title, const std::string& filter,
                     std::string& fileName, const std::string& initialDir) {
  QFileDialog dlg(owner, QString::fromStdString(title));
  dlg.setObjectName(QStringLiteral("OpenFileDlg"));
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  Prepare(dlg, filter, initialDir);
  // The output is overwritten on cancel too, so a name passed in does not survive.
  fileName = Run(dlg);
}

}  // namespace qb
