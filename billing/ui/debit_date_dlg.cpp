/*
 * Builds a dialog of two masked date edits with OK and Cancel; one helper prepares both edits, so
 * they share mask and length. No date is filled in, parsed or checked here: OK accepts whatever
 * the edits hold, and any check is the caller's.
 */
#include "billing/ui/debit_date_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

// In edit-mask notation 9 is an optional digit and 0 a required one; the 1 keeps the slashes in
// the text and _ marks an unfilled place.
constexpr const char* kDateMask = "!99/99/0000;1;_";
// Eight digits and two slashes, the full length of the mask.
constexpr int kDateChars = 10;

TOrvMaskEdit* NewDateEdit(QWidget* parent, const char* name) {
  auto* edit = new TOrvMaskEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetEditMask(QString::fromLatin1(kDateMask));
  edit->setMaxLength(kDateChars);
  return edit;
}

}  // namespace

TDebitDateDlg::TDebitDateDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("DebitDateDlg"));
  setWindowTitle(QStringLiteral("Enter Debit Date"));
  edtCloseDate = NewDateEdit(this, "edtCloseDate");
  edtDebitDate = NewDateEdit(this, "edtDebitDate");
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* grid = new QGridLayout;
  auto* closeLabel = new QLabel(QStringLiteral("Close Date:"), this);
  closeLabel->setBuddy(edtCloseDate);
  auto* debitLabel = new QLabel(QStringLiteral("Debit Date:"), this);
  debitLabel->setBuddy(edtDebitDate);
  grid->addWidget(closeLabel, 0, 0);
  grid->addWidget(edtCloseDate, 0, 1);
  grid->addWidget(debitLabel, 1, 0);
  grid->addWidget(edtDebitDate, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Both buttons only close the dialog with a result; the edits keep their text until the dialog
  // is destroyed.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

}  // namespace qb
