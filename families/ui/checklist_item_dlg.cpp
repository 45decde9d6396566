/*
 * Builds a small modal dialog for a new item, runs it and returns the number its buttons end it
 * with. OK writes the name and the check box into the caller's record and ends with the name's
 * length; Cancel leaves the record untouched.
 */
#include "families/ui/checklist_item_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text_helpers.h"
#include "families/child_checklist.h"
#include "platform/rtl/trim.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

int ShowChecklistItemDlg(QWidget* owner, TChecklistItemRec& rec) {
  TTemplateDialog dlg(owner, QStringLiteral("New Checklist Item"), 10, 0);
  dlg.setObjectName(QStringLiteral("CHILDCHECKLISTITEMDLG"));
  auto* group = new QGroupBox(QStringLiteral("Enter description of new item"), &dlg);
  SetDlgItemId(group, 100);
  QLineEdit* edit = AddDlgEdit(&dlg, 101, kChecklistNameMax);
  edit->setParent(group);
  auto* defaultFalse = new QCheckBox(QStringLiteral("Default to False for new children"), group);
  SetDlgItemId(defaultFalse, 102);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(edit);
  groupLayout->addWidget(defaultFalse);

  auto* buttons = new QDialogButtonBox(&dlg);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(ok, 1);
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, 2);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(group);
  layout->addWidget(buttons);

  // Capturing the locals by reference works because Execute returns before they go out of scope.
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
    // Trimmed before it is cut, so leading blanks do not use up the allowed length.
    rec.Name = CutToChars(Trim(edit->text().toStdString()), kChecklistNameMax);
    rec.DefaultToFalse = defaultFalse->isChecked();
    // Counts whole characters rather than bytes, so "Café" gives 4. A name of blanks only gives 0,
    // which the caller cannot tell from Cancel.
    dlg.EndDialog(static_cast<int>(QString::fromStdString(rec.Name).toUcs4().size()));
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  edit->setFocus();
  return dlg.Execute();
}

}  // namespace qb
