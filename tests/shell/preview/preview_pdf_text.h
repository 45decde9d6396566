#pragma once
// The text of the report preview a print command just opened, read back
// from a PDF export of its pages; the preview is closed afterwards.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "platform/report/report_export.h"
#include "shell/preview/preview_form.h"
#include "shell/preview/preview_test_helpers.h"

namespace qb::test {

inline std::string ShownPreviewText() {
  TPreviewForm* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = qobject_cast<TPreviewForm*>(w); p && p->isVisible()) {
      preview = p;
    }
  }
  EXPECT_NE(preview, nullptr);
  if (!preview) {
    return {};
  }
  QTemporaryDir dir;
  const std::string pdf = dir.filePath(QStringLiteral("report.pdf")).toStdString();
  ExportPageFile(TQRExportFormat::PDF, preview->PageFileName, pdf);
  preview->close();
  QCoreApplication::processEvents();
  std::string text;
  for (const std::string& page : PdfPageTexts(pdf)) {
    text += page + "\n";
  }
  return text;
}

}  // namespace qb::test
