/*
 * Asks for one of three sort orders in a modal dialog and returns it as a number. The radio
 * buttons sit in an array whose index gives each one its caption, its control id and, plus one,
 * its result.
 */
#include "reports/ui/child_dob_rpt_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

// The three buttons take consecutive ids from here, 102 to 104, so kOkId at 105 is the next one
// free.
constexpr int kFirstOrderId = 102;
constexpr int kOkId = 105;
constexpr int kCancelId = 2;

}  // namespace

int ShowChildDOBReportDlg(QWidget* owner) {
  TTemplateDialog dlg(owner, QStringLiteral("Child Report"), 10, 0);
  dlg.setObjectName(QStringLiteral("CHILDDOBRPTDLG"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* group = new QGroupBox(QStringLiteral("Sort Order for Report"), &dlg);
  auto* orders = new QVBoxLayout(group);
  QRadioButton* buttons[3] = {};
  const QString captions[] = {QStringLiteral("Child Name"), QStringLiteral("Date of Birth"),
                              QStringLiteral("Child ID")};
  for (int i = 0; i < 3; ++i) {
    buttons[i] = new QRadioButton(captions[i], group);
    SetDlgItemId(buttons[i], kFirstOrderId + i);
    orders->addWidget(buttons[i]);
  }
  buttons[1]->setChecked(true);
  layout->addWidget(group);
  auto* box = new QDialogButtonBox(&dlg);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  SetDlgItemId(ok, kOkId);
  ok->setDefault(true);
  QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  SetDlgItemId(cancel, kCancelId);
  layout->addWidget(box);
  // Capturing the local dialog and array by reference works because Execute below runs the dialog
  // while both still exist.
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg, &buttons] {
    for (int i = 0; i < 3; ++i) {
      if (buttons[i]->isChecked()) {
        // One is added because 0 means cancelled: Date of Birth at index 1 returns 2.
        dlg.EndDialog(i + 1);
      }
    }
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  return dlg.Execute();
}

}  // namespace qb
