/*
 * Builds a small modal prompt in code, with one edit and OK and Cancel buttons. The caller's
 * buffer is read for the caption and emptied before the dialog runs, and only the OK handler
 * writes to it again.
 */
#include "shell/controls/ext_chg_type_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

bool IsBlankOrControl(QChar c) {
  // Codes 0 to 32, so the space is included with the control characters.
  return c.unicode() < 33;
}

QString TrimBelow33(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && IsBlankOrControl(text[start])) {
    ++start;
  }
  while (end > start && IsBlankOrControl(text[end - 1])) {
    --end;
  }
  return text.mid(start, end - start);
}

}  // namespace

int ShowExtChgTypeDlg(QWidget* owner, std::string& buffer) {
  TTemplateDialog dlg(owner, QStringLiteral("Description of Extra Charge"), 10, 0);
  dlg.setObjectName(QStringLiteral("EXTCHGTYPEDLG"));
  if (!buffer.empty()) {
    dlg.setWindowTitle(QString::fromStdString(buffer));
    buffer.clear();
  }
  auto* layout = new QVBoxLayout(&dlg);
  QLineEdit* edit = AddDlgEdit(&dlg, 101, kExtChgTypeMaxChars);
  layout->addWidget(edit);
  auto* buttons = new QDialogButtonBox(&dlg);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(ok, 1);
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, 2);
  layout->addWidget(buttons);
  // The captured references stay valid because the dialog, the edit and the buffer all outlive the
  // Execute call below.
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg, edit, &buffer] {
    const QString text = TrimBelow33(edit->text().left(kExtChgTypeMaxChars));
    buffer = text.toStdString();
    // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once.
    // Blank input passes 0.
    dlg.EndDialog(static_cast<int>(text.toUcs4().size()));
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  edit->setFocus();
  return dlg.Execute();
}

}  // namespace qb
