/*
 * Asks for a year and a term or quarter number and hands them to the caller's period once both
 * have passed a range check. ShowFirstTermDlg builds the dialog from the period's type letter and
 * today's day number, which settle the wording, the year range and the proposed values. The text
 * of the two edits is what counts on OK; the arrows beside them are kept in step with it. OkClick
 * stores the numbers just before it ends the dialog with IDOK, so Year() and Term() still give 0
 * when the dialog is cancelled.
 */
#include "sessions/ui/first_term_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_time.h"
#include "server/service_records.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kMsgInvalidYear = 353;
constexpr int kMsgCaptionInvalidYear = 352;
constexpr int kMsgInvalidTerm = 355;
constexpr int kMsgCaptionInvalidTerm = 354;

// 'B' gets a title of its own but shares the term wording of the prompt and label, since the
// constructor tells only 'P' apart.
QString Caption(char letter) {
  switch (letter) {
    case 'B':
      return QStringLiteral("First Term Break Period");
    case 'P':
      return QStringLiteral("Select First Period (quarter) for use");
    default:
      return QStringLiteral("Your first term using Tessaly");
  }
}

// An edit whose arrows step its number within the range; typing is free and
// checked on OK.
QLineEdit* AddNumberEdit(QWidget* dlg, const QString& name, TUpDown*& upDown, int min, int max,
                         int start) {
  auto* edit = new QLineEdit(QString::number(start), dlg);
  edit->setObjectName(name);
  // The wide range lets a number pass through its partial forms while it is typed, such as 2 on
  // the way to 2024.
  edit->setValidator(new QIntValidator(0, 9999, edit));
  edit->setMaximumWidth(60);
  upDown = new TUpDown(dlg);
  upDown->setObjectName(QStringLiteral("ud") + name.mid(3));
  upDown->Min = min;
  upDown->Max = max;
  upDown->SetPosition(start);
  TUpDown* ud = upDown;
  // setText does not emit textEdited, so a step does not come back through the connection below.
  upDown->OnClick = [edit, ud](bool) { edit->setText(QString::number(ud->Position())); };
  // The arrows follow the typing, so the next click steps from the typed number and not from the
  // last stepped one.
  QObject::connect(edit, &QLineEdit::textEdited, dlg,
                   [ud](const QString& text) { ud->SetPosition(text.toInt()); });
  return edit;
}

}  // namespace

TFirstTermDlg::TFirstTermDlg(QWidget* owner, char letter, int32_t today)
    : TTemplateDialog(owner, Caption(letter), 10, IDCANCEL) {
  setObjectName(QStringLiteral("FIRSTTERMDLG"));
  int month = 0, day = 0;
  DecodeDayNo(today, thisYear_, month, day);
  lblPrompt = new QLabel(
      letter == 'P'
          ? QStringLiteral("Please enter the first (ie. the oldest) period that you will want to "
                           "start producing invoices and/or CCB claims from.")
          : QStringLiteral("Please enter the first (ie. the oldest) term that you will want to "
                           "start charging bookings using this system from."),
      this);
  lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
  lblPrompt->setWordWrap(true);
  auto* lblYear = new QLabel(QStringLiteral("Year"), this);
  lblTerm = new QLabel(letter == 'P' ? QStringLiteral("Period") : QStringLiteral("Term"), this);
  lblTerm->setObjectName(QStringLiteral("lblTerm"));
  // With today in 2024 the arrows run from 2022 to 2025. OkClick tests the same bounds, so the two
  // must change together.
  edtYear = AddNumberEdit(this, QStringLiteral("edtYear"), udYear, thisYear_ - 2, thisYear_ + 1,
                          thisYear_);
  // The proposal is 1 for January to March, 2 for April to July, 3 for August to November and 4
  // for December, so it stays within 1 to 4.
  edtTerm = AddNumberEdit(this, QStringLiteral("edtTerm"), udTerm, 1, 4, month / 4 + 1);
  lblYear->setBuddy(edtYear);
  lblTerm->setBuddy(edtTerm);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetDlgItemId(ok, IDOK);
  ok->setDefault(true);

  auto* fields = new QGridLayout;
  fields->addWidget(lblYear, 0, 0);
  fields->addWidget(edtYear, 0, 1);
  fields->addWidget(udYear, 0, 2);
  fields->addWidget(lblTerm, 1, 0);
  fields->addWidget(edtTerm, 1, 1);
  fields->addWidget(udTerm, 1, 2);
  fields->setColumnStretch(3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblPrompt);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  setMinimumWidth(320);

  connect(ok, &QPushButton::clicked, this, &TFirstTermDlg::OkClick);
}

void TFirstTermDlg::OkClick() {
  // An emptied edit reads as 0, which both range checks refuse.
  const int year = edtYear->text().toInt();
  const int term = edtTerm->text().toInt();
  if (year < thisYear_ - 2 || year > thisYear_ + 1) {
    MsgBoxIds(this, kMsgInvalidYear, kMsgCaptionInvalidYear, MB_ICONERROR);
    return;
  }
  if (term < 1 || term > 4) {
    MsgBoxIds(this, kMsgInvalidTerm, kMsgCaptionInvalidTerm, MB_ICONERROR);
    return;
  }
  year_ = year;
  term_ = term;
  EndDialog(IDOK);
}

bool ShowFirstTermDlg(QWidget* owner, TPeriodRec& period) {
  TFirstTermDlg dlg(owner, period.PeriodType, static_cast<int32_t>(Today()));
  if (dlg.Execute() != IDOK) {
    return false;
  }
  // The period is left untouched on cancel.
  period.Year = static_cast<int16_t>(dlg.Year());
  period.Term = static_cast<int16_t>(dlg.Term());
  return true;
}

}  // namespace qb
