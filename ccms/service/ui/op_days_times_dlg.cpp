/*
 * Asks for a day, an open time and a close time, and keeps the answers in DayID, OpenTime and
 * CloseTime. DayID follows each choice the user makes, while the times are parsed only on OK. The
 * constructor puts no items into cboDays, so they and their tags have to be added before a day can
 * be chosen.
 */
#include "ccms/service/ui/op_days_times_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "ccms/service/ui/ok_cancel_buttons.h"
#include "platform/msgbox/time_entry.h"
#include "platform/ui/list_controls.h"
#include "shell/app_exception.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

// The M is escaped as a literal, so only the A or P is typed. L takes any letter, so OKBtnClick
// still has to check the text.
const char kTimeMask[] = "90\\:00 >L\\M;1;_";

TOrvMaskEdit* TimeEdit(QWidget* parent, const char* name) {
  auto* edit = new TOrvMaskEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetEditMask(QLatin1String(kTimeMask));
  return edit;
}

}  // namespace

TOpDaysTimesDlg::TOpDaysTimesDlg(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("OpDaysTimesDlg"));
  setWindowTitle(QStringLiteral("Add Operating Days & Hours"));
  cboDays = new QComboBox(this);
  cboDays->setObjectName(QStringLiteral("cboDays"));
  edtOpenTime = TimeEdit(this, "edtOpenTime");
  edtCloseTime = TimeEdit(this, "edtCloseTime");

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Day / Days:"), this), 0, 0);
  fields->addWidget(cboDays, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Open Time:"), this), 1, 0);
  fields->addWidget(edtOpenTime, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Close Time:"), this), 2, 0);
  fields->addWidget(edtCloseTime, 2, 1);
  const TOkCancelButtons buttons = AddOkCancelButtons(this, fields);
  OKBtn = buttons.OKBtn;
  CancelBtn = buttons.CancelBtn;
  // AddOkCancelButtons has already tied OK to accept; left in place, that would close the dialog
  // even when a time does not read.
  disconnect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded([this] { OKBtnClick(); }); });
  connect(cboDays, &QComboBox::activated, this, [this] { cboDaysSelect(); });
}

void TOpDaysTimesDlg::OKBtnClick() {
  // The close time is parsed only once the open time reads, so OpenTime may already be set when
  // the dialog stays open.
  if (!ParseTimeTextSecs(this, edtOpenTime->Text().toStdString(), OpenTime, "Invalid Open Time") ||
      !ParseTimeTextSecs(this, edtCloseTime->Text().toStdString(), CloseTime,
                         "Invalid Close Time")) {
    return;
  }
  accept();
}

void TOpDaysTimesDlg::cboDaysSelect() {
  DayID = ComboSelectedObject(cboDays);
}

}  // namespace qb
