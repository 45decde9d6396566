/*
 * Edits the first and last day of one period in a record that the caller owns. The constructor
 * fills the controls from the record, and the Change button writes the picked days back and runs
 * the period check. The dialog ends with IDOK only when that check passes; otherwise a warning is
 * shown and it stays open for another try.
 */
#include "sessions/ui/term_dates_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "sessions/period_check.h"
#include "sessions/terms_list.h"
#include "sessions/ui/date_picker.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

// String-table captions by PeriodTypeIndex.
constexpr int kCaptions[] = {86, 88, 121};

QLineEdit* AddReadOnlyEdit(QWidget* dlg, const QString& name, int value) {
  auto* edit = new QLineEdit(QString::number(value), dlg);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  edit->setMaximumWidth(60);
  return edit;
}

}  // namespace

// The caption is looked up by period type, so PeriodTypeIndex must give 0 to 2 here. The record is
// kept by reference and must outlive the dialog.
TTermDatesDlg::TTermDatesDlg(QWidget* owner, TTermDatesRec& rec)
    : TTemplateDialog(owner,
                      QString::fromStdString(LoadStr(kCaptions[PeriodTypeIndex(rec.PeriodType)])),
                      10, IDCANCEL),
      rec_(rec) {
  setObjectName(QStringLiteral("TERMDATESDLG"));
  edtYear = AddReadOnlyEdit(this, QStringLiteral("edtYear"), rec.Year);
  edtTerm = AddReadOnlyEdit(this, QStringLiteral("edtTerm"), rec.Term);
  // Only type 'P' is labelled Period; terms and term breaks both show Term.
  lblTerm =
      new QLabel(rec.PeriodType == 'P' ? QStringLiteral("Period") : QStringLiteral("Term"), this);
  lblTerm->setObjectName(QStringLiteral("lblTerm"));
  dtpFirstDay = new TDatePicker(this);
  dtpFirstDay->setObjectName(QStringLiteral("dtpFirstDay"));
  dtpFirstDay->SetDayNo(rec.FirstDay);
  dtpLastDay = new TDatePicker(this);
  dtpLastDay->setObjectName(QStringLiteral("dtpLastDay"));
  dtpLastDay->SetDayNo(rec.LastDay);
  auto* change = new QPushButton(QStringLiteral("Change"), this);
  SetDlgItemId(change, IDOK);
  change->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Year"), this), 0, 0);
  fields->addWidget(edtYear, 0, 1);
  fields->addWidget(lblTerm, 0, 2);
  fields->addWidget(edtTerm, 0, 3);
  fields->addWidget(new QLabel(QStringLiteral("First Day"), this), 1, 0);
  fields->addWidget(dtpFirstDay, 1, 1, 1, 3);
  fields->addWidget(new QLabel(QStringLiteral("Last Day"), this), 2, 0);
  fields->addWidget(dtpLastDay, 2, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(change);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  connect(change, &QPushButton::clicked, this, &TTermDatesDlg::ChangeClick);
  connect(cancel, &QPushButton::clicked, this, &TTermDatesDlg::reject);
}

void TTermDatesDlg::ChangeClick() {
  // The days are stored before they are checked, so a rejected try followed by Cancel leaves them
  // in the record. Callers must ignore the record when the result is false.
  rec_.FirstDay = dtpFirstDay->DayNo();
  rec_.LastDay = dtpLastDay->DayNo();
  TTermDates period{rec_.Year, rec_.Term, rec_.FirstDay, rec_.LastDay};
  // Stands in for a null DatesList. It is a named const object, so the conditional below binds a
  // reference and copies neither list.
  const TTermsList empty;
  const TPeriodCheckResult result =
      CheckPeriodDates(period, rec_.DatesList ? *rec_.DatesList : empty);
  if (result.Kind == TPeriodCheck::Valid) {
    EndDialog(IDOK);
    return;
  }
  const TPeriodWarning warning = PeriodWarning(rec_.PeriodType, result);
  MsgBoxCaptionId(this, warning.Text, warning.CaptionId, MB_ICONWARNING);
}

bool ShowTermDatesDlg(QWidget* owner, TTermDatesRec& rec) {
  TTermDatesDlg dlg(owner, rec);
  return dlg.Execute() == IDOK;
}

}  // namespace qb
