/*
 * A modal dialog whose dismissal yields a result chosen by the caller.
 */
#include "shell/controls/template_dialog.h"

#include <QFont>

namespace qb {

int TemplateFontSize(int scaleNumerator) {
  return scaleNumerator >= 13 ? 13 : 10;
}

TTemplateDialog::TTemplateDialog(QWidget* owner, const QString& caption, int fontSize,
                                 int cancelResult)
    : QDialog(owner), cancelResult_(cancelResult) {
  setWindowTitle(caption);
  setFont(QFont(QStringLiteral("Tahoma"), fontSize));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

int TTemplateDialog::Execute() {
  return exec();
}

void TTemplateDialog::reject() {
  // The base reject() would end with QDialog::Rejected, which is 0, and lose the caller's own
  // cancel value.
  done(cancelResult_);
}

}  // namespace qb
