/*
 * Collects a start date and a number of children and hands both back through the caller's
 * TExtChildrenParams. The constructor builds the form with both fields blank; SaveClick then reads
 * them, tests the date against MinDate and ends the dialog with IDOK. The two Show functions
 * differ only in the font size they pass, which also selects the object name. The dialog holds the
 * struct by reference and writes straight into it, so the struct must outlive the dialog, and its
 * results count only after IDOK.
 */
#include "families/ui/ext_children_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

TExtChildrenDlg::TExtChildrenDlg(QWidget* owner, TExtChildrenParams& params, int fontSize)
    : TTemplateDialog(owner, QStringLiteral("Children at Other Services"), fontSize, 0),
      params_(params) {
  setObjectName(fontSize >= 13 ? QStringLiteral("ADDEXTCHILDRENDLG13")
                               : QStringLiteral("ADDEXTCHILDRENDLG"));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QGroupBox(this);
  SetDlgItemId(frame, 101);
  auto* grid = new QGridLayout(frame);
  auto* dateLabel = new QLabel(QStringLiteral("Start Date:"), frame);
  SetDlgItemId(dateLabel, 102);
  QLineEdit* dateEdit = AddDlgEdit(frame, 103, 10);
  dateLabel->setBuddy(dateEdit);
  auto* numberLabel = new QLabel(QStringLiteral("Number of Children:"), frame);
  SetDlgItemId(numberLabel, 104);
  number_ = new QComboBox(frame);
  SetDlgItemId(number_, 105);
  numberLabel->setBuddy(number_);
  grid->addWidget(dateLabel, 0, 0);
  grid->addWidget(dateEdit, 0, 1);
  grid->addWidget(numberLabel, 1, 0);
  grid->addWidget(number_, 1, 1);
  auto* note = new QLabel(QStringLiteral("Do not include children at this service."), frame);
  SetDlgItemId(note, 108);
  grid->addWidget(note, 2, 0, 1, 2);
  layout->addWidget(frame);
  auto* buttons = new QHBoxLayout();
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  SetDlgItemId(save, 106);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  date_ = AttachMiniMask(dateEdit, QStringLiteral("!#9/#9/0000;1;_"),
                         QStringLiteral("Invalid Date"), QStringLiteral("__/__/____"));
  date_->SetText({});
  // Each item's text equals its index, so SaveClick can store currentIndex() as the count: "3" is
  // item 3. Items must keep this order and start at 0.
  number_->addItems({"0", "1", "2", "3", "4"});
  number_->setCurrentIndex(-1);
  connect(save, &QPushButton::clicked, this, &TExtChildrenDlg::SaveClick);
  connect(cancel, &QPushButton::clicked, this, &TExtChildrenDlg::reject);
  dateEdit->setFocus();
}

void TExtChildrenDlg::SaveClick() {
  QString text = date_->GetText();
  // Fill characters are dropped so that short days and months can be parsed: "_1/_7/2024" becomes
  // "1/7/2024", and an untouched mask leaves just "//".
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('_'));
  params_.StartDate = ParseDateText(text.toStdString());
  // MinDate itself is accepted. On refusal the dialog stays open for another try, although
  // StartDate already holds the refused day.
  if (params_.StartDate < params_.MinDate) {
    MessageBox(this,
               Format("You cannot backdate Children at Other Services into\r\nthe past financial "
                      "year, ie not earlier than %s",
                      DayNoToText(params_.MinDate)),
               "Backdate Too Early", MB_OK | MB_ICONWARNING);
    return;
  }
  // With nothing chosen the index is -1, which goes to the caller as the number, so callers must
  // be ready for it.
  params_.Number = static_cast<int16_t>(number_->currentIndex());
  EndDialog(IDOK);
}

int ShowExtChildrenDlg(QWidget* owner, TExtChildrenParams& params) {
  TExtChildrenDlg dlg(owner, params, 10);
  return dlg.Execute();
}

int ShowExtChildrenDlg13(QWidget* owner, TExtChildrenParams& params) {
  TExtChildrenDlg dlg(owner, params, 13);
  return dlg.Execute();
}

}  // namespace qb
