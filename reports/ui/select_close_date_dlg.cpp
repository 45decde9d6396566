/*
 * Lays out a fixed-size dialog with a list, OK and Cancel, and holds OK back until a row has been
 * picked. The list's selection signal leads to RListBox1Click, which enables OK; the buttons close
 * the dialog through accept and reject.
 */
#include "reports/ui/select_close_date_dlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

constexpr int kItemHeight = 16;
constexpr int kVisibleItems = 10;

}  // namespace

TSelectCloseDateDlg::TSelectCloseDateDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("SelectCloseDateDlg"));
  setWindowTitle(QStringLiteral("Select Close Date"));
  // This replaces the whole set of flags, so Qt::Dialog has to be named again to keep the window a
  // dialog.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::Box);
  Bevel1->setFrameShadow(QFrame::Sunken);
  RListBox1 = new TRListBox(Bevel1);
  RListBox1->setObjectName(QStringLiteral("RListBox1"));
  RListBox1->setUniformItemSizes(true);
  // Ten rows of 16 pixels make 160, and the frame is added twice, for top and bottom.
  RListBox1->setFixedHeight(kItemHeight * kVisibleItems + 2 * RListBox1->frameWidth());
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setEnabled(false);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

  auto* bevel = new QVBoxLayout(Bevel1);
  bevel->addWidget(RListBox1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Bevel1);
  layout->addLayout(buttons);
  setTabOrder(RListBox1, OKBtn);
  setTabOrder(OKBtn, CancelBtn);
  RListBox1->setFocus();

  connect(RListBox1, &QListWidget::itemSelectionChanged, this, [this] { RListBox1Click(); });
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TSelectCloseDateDlg::RListBox1Click() {
  // currentRow() is -1 while no row is current, so a selection change without a row leaves OK as
  // it was.
  if (RListBox1->currentRow() >= 0) {
    OKBtn->setEnabled(true);
  }
}

}  // namespace qb
