#include "shell/backdate_pass_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

// "Date is incomplete or invalid." under "Invalid Date".
constexpr int kMsgDateIncomplete = 6;
constexpr int kMsgCaptionInvalidDate = 236;

}  // namespace

TBackdatePassDlg::TBackdatePassDlg(QWidget* owner)
    : TTemplateDialog(owner, QStringLiteral("Set Backdate Pass"), 10, IDCANCEL) {
  setObjectName(QStringLiteral("BACKDATEPASSDLG"));
  auto* label = new QLabel(QStringLiteral("Backdate Pass Date:"), this);
  auto* edit = new QLineEdit(this);
  SetDlgItemId(edit, kDateEditId);
  edit->setMaxLength(10);
  label->setBuddy(edit);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetDlgItemId(ok, IDOK);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);

  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(label);
  dateRow->addWidget(edit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(dateRow);
  layout->addLayout(buttons);

  dateMask_ = AttachDateMask(edit);
  connect(ok, &QPushButton::clicked, this, &TBackdatePassDlg::OkClick);
  connect(cancel, &QPushButton::clicked, this, &TBackdatePassDlg::reject);
}

void TBackdatePassDlg::OkClick() {
  dayNo_ = ParseDateText(dateMask_->GetText().toStdString());
  if (dayNo_ != 0) {
    EndDialog(IDOK);
    return;
  }
  MsgBoxIds(this, kMsgDateIncomplete, kMsgCaptionInvalidDate, MB_ICONWARNING);
}

bool ShowBackdatePassDlg(QWidget* owner, int32_t& dayNo) {
  TBackdatePassDlg dlg(owner);
  if (dlg.Execute() != IDOK) {
    return false;
  }
  dayNo = dlg.DayNo();
  return true;
}

}  // namespace qb
