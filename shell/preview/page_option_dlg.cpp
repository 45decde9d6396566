#include "shell/preview/page_option_dlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/controls/dialog_items.h"

namespace qb {

TPageOptionDlg::TPageOptionDlg(QWidget* parent)
    : TTemplateDialog(parent, QStringLiteral("Select Page Option"), 10, 0) {
  setObjectName(QStringLiteral("PAGEOPTIONDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(this);
  SetDlgItemId(group, 101);
  auto* groupLayout = new QVBoxLayout(group);
  auto* newPage = new QRadioButton(QStringLiteral("Start a new page for each Group"), group);
  SetDlgItemId(newPage, 102);
  samePage_ = new QRadioButton(QStringLiteral("Print all groups on the same page"), group);
  SetDlgItemId(samePage_, 103);
  groupLayout->addWidget(newPage);
  groupLayout->addWidget(samePage_);
  newPage->setChecked(true);
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Continue"), this);
  SetDlgItemId(ok, 1);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, 2);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { EndDialog(samePage_->isChecked() ? 2 : 1); });
  connect(cancel, &QPushButton::clicked, this, &TPageOptionDlg::reject);
}

int ShowPageOptionDlg(QWidget* parentWnd) {
  TPageOptionDlg dlg(parentWnd);
  return dlg.Execute();
}

}  // namespace qb
