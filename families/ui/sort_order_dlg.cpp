/*
 * Offers two radio buttons and hands the choice back as the dialog's result code. ShowSortOrderDlg
 * takes the current order by value and returns what Execute gives, so storing the new order is
 * left to the caller.
 */
#include "families/ui/sort_order_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/rtl/message_box_flags.h"
#include "shell/controls/dialog_items.h"

namespace qb {

// Any sortOrder other than 0 selects alphabetical, so one button is checked from the start.
TCustNavSortOrderDlg::TCustNavSortOrderDlg(QWidget* owner, int sortOrder)
    : TTemplateDialog(owner, QStringLiteral("Customer Sort Order"), 10, -1) {
  setObjectName(QStringLiteral("CUSTNAVSORTORDERDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Sort order for navigation arrows"), this);
  auto* groupLayout = new QVBoxLayout(group);
  asAdded_ = new QRadioButton(QStringLiteral("As added (oldest families first)"), group);
  SetDlgItemId(asAdded_, 101);
  auto* alphabetical = new QRadioButton(QStringLiteral("Alphabetical by Family Name"), group);
  SetDlgItemId(alphabetical, 102);
  groupLayout->addWidget(asAdded_);
  groupLayout->addWidget(alphabetical);
  (sortOrder == 0 ? asAdded_ : alphabetical)->setChecked(true);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout();
  auto* ok = new QPushButton(QStringLiteral("Continue"), this);
  SetDlgItemId(ok, IDOK);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Testing one button is enough, because radio buttons with the same parent exclude each other.
  // The result is the order itself, not IDOK, and 0 is a real answer, so callers must test for -1
  // to detect a cancel.
  connect(ok, &QPushButton::clicked, this, [this] { EndDialog(asAdded_->isChecked() ? 0 : 1); });
  connect(cancel, &QPushButton::clicked, this, &TCustNavSortOrderDlg::reject);
}

int ShowSortOrderDlg(QWidget* owner, int sortOrder) {
  TCustNavSortOrderDlg dlg(owner, sortOrder);
  return dlg.Execute();
}

}  // namespace qb
