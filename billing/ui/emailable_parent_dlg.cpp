/*
 * Asks by two radio buttons whether to e-mail or print and returns the answer as a number. The
 * invoice and receipt functions differ only in the captions they hand to one helper, which builds
 * the dialog, runs it and passes on its result.
 */
#include "billing/ui/emailable_parent_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"
#include "shell/controls/template_dialog.h"

namespace qb {

namespace {

// Results of the dialog, apart from the item ids below: Cancel has id 2 as well, but it closes
// through reject and does not return that id.
constexpr int kEmailResult = 1;
constexpr int kPrintResult = 2;

int ShowEmailableParentDlg(QWidget* owner, const QString& emailText, const QString& printText) {
  TTemplateDialog dlg(owner, QStringLiteral("Emailable Parent"), 10, 0);
  dlg.setObjectName(QStringLiteral("EMAILABLEPARENTDLG"));
  auto* group = new QGroupBox(QStringLiteral("What do you want to do ?"), &dlg);
  SetDlgItemId(group, 101);
  auto* email = new QRadioButton(emailText, group);
  SetDlgItemId(email, 102);
  auto* print = new QRadioButton(printText, group);
  SetDlgItemId(print, 103);
  // E-mail is the answer when the user just presses Continue. Radio buttons with one parent
  // exclude each other, so testing this one is enough to tell the choice.
  email->setChecked(true);
  auto* choices = new QVBoxLayout(group);
  choices->addWidget(email);
  choices->addWidget(print);
  auto* ok = new QPushButton(QStringLiteral("Continue"), &dlg);
  SetDlgItemId(ok, 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dlg);
  SetDlgItemId(cancel, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // Capturing the dialog by reference holds because it lives on this function's stack until
  // Execute has returned.
  QObject::connect(ok, &QPushButton::clicked, &dlg, [&dlg, email] {
    dlg.EndDialog(email->isChecked() ? kEmailResult : kPrintResult);
  });
  QObject::connect(cancel, &QPushButton::clicked, &dlg, &TTemplateDialog::reject);
  return dlg.Execute();
}

}  // namespace

int ShowEmailableInvoiceDlg(QWidget* owner) {
  return ShowEmailableParentDlg(owner, QStringLiteral("Email invoice"),
                                QStringLiteral("Print invoice"));
}

int ShowEmailableReceiptDlg(QWidget* owner) {
  return ShowEmailableParentDlg(owner, QStringLiteral("Email receipt"),
                                QStringLiteral("Print receipt"));
}

}  // namespace qb
