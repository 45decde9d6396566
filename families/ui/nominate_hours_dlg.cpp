/*
 * Lets the user set, change or clear the nominated hours of one child at one funding, with the
 * date they start. The constructor shows the values of the caller's TNomination, and SaveClick
 * checks the input against the same object before overwriting it. Until that last step its
 * StartDate and MaxHours are still the limits to compare with. A blank hours box means no
 * nomination, which is different from nominating 0 hours.
 */
#include "families/ui/nominate_hours_dlg.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"

namespace qb {

namespace {

constexpr int kNameFontPoints = 10;
// Two characters match the validator's highest value, 99.
constexpr int kHoursMaxChars = 2;

QLabel* NewLabel(QWidget* dlg, int id, const QString& text) {
  auto* label = new QLabel(text, dlg);
  SetDlgItemId(label, id);
  return label;
}

}  // namespace

TNominateHoursDlg::TNominateHoursDlg(QWidget* owner, TNomination& nomination)
    : TTemplateDialog(owner, QStringLiteral("Nominate CCB Hours"), 10, IDCANCEL),
      nomination_(nomination) {
  setObjectName(QStringLiteral("NOMINATEHOURSDLG"));
  const QFont nameFont(QStringLiteral("Tahoma"), kNameFontPoints, QFont::DemiBold);
  QLabel* childName = NewLabel(this, kChildNameId, QString::fromStdString(nomination.ChildName));
  childName->setFont(nameFont);
  QLabel* funding = NewLabel(this, kFundingId, QString::fromStdString(nomination.FundingLabel));
  funding->setFont(nameFont);
  QLineEdit* edtStart = AddDlgEdit(this, kStartDateId, 10);
  edtHours_ = AddDlgEdit(this, kHoursId, kHoursMaxChars);
  edtHours_->setAlignment(Qt::AlignHCenter);
  // Keeps letters and signs out, so SaveClick can convert the text directly. The box can still be
  // left blank, which SaveClick takes as clearing. The edit is the validator's parent and deletes
  // it.
  edtHours_->setValidator(new QIntValidator(0, 99, edtHours_));
  // Without a nomination the box stays blank; showing 0 would look like a nomination of no hours
  // and would be saved as one.
  if (nomination.Nominated) {
    edtHours_->setText(QString::number(nomination.NominatedHours));
  }
  auto* save = new QPushButton(QStringLiteral("Save"), this);
  SetDlgItemId(save, kSaveId);
  save->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  SetDlgItemId(cancel, IDCANCEL);

  auto* grid = new QGridLayout(this);
  grid->addWidget(NewLabel(this, kChildCaptionId, QStringLiteral("Child")), 0, 0);
  grid->addWidget(childName, 0, 1, 1, 2);
  grid->addWidget(NewLabel(this, kFundingCaptionId, QStringLiteral("Funding:")), 1, 0);
  grid->addWidget(funding, 1, 1, 1, 2);
  grid->addWidget(NewLabel(this, kStartCaptionId, QStringLiteral("Start Date:")), 2, 0);
  grid->addWidget(edtStart, 2, 1);
  grid->addWidget(NewLabel(this, kHoursCaptionId, QStringLiteral("Nominated Hours:")), 3, 0);
  grid->addWidget(edtHours_, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 3);

  // A StartDate of 0 means no date and shows the empty mask. Any other day number converts
  // directly, as a TDateTime counts whole days in its integer part.
  dateMask_ =
      AttachDateMask(edtStart, nomination.StartDate == 0
                                   ? kBlankMaskDate
                                   : FormatMaskDate(static_cast<TDateTime>(nomination.StartDate)));
  connect(save, &QPushButton::clicked, this, &TNominateHoursDlg::SaveClick);
  connect(cancel, &QPushButton::clicked, this, [this] { EndDialog(IDCANCEL); });
}

void TNominateHoursDlg::SaveClick() {
  const int32_t date = ParseDateText(dateMask_->GetText().toStdString());
  const QString hoursText = edtHours_->text().trimmed();
  const bool clearing = hoursText.isEmpty();
  // The existing start date is the earliest allowed and may itself be kept. Text that is no date
  // parses to 0, so it is refused here whenever there is a start date.
  if (date < nomination_.StartDate) {
    MessageBox(this,
               "Start Date cannot be earlier than the selected assessment's\r\nstart date. Select "
               "an earlier assessment and re-edit.",
               "Cannot Backdate", MB_ICONWARNING);
    return;
  }
  // WeekdayOfDayNo gives 1 for Monday. This holds for clearing as well as for setting hours.
  if (WeekdayOfDayNo(date) != 1) {
    MessageBox(this, "Start Date must be a Monday.", "Invalid Start Date", MB_ICONWARNING);
    return;
  }
  // Clearing must leave the date as it was shown, since a new start date has meaning only together
  // with hours.
  if (clearing && date != nomination_.StartDate) {
    MessageBox(this,
               "Can only set a new Start Date when setting Nominated Hours,\r\nnot when clearing "
               "Nominated Hours.",
               "Unknown Start Date", MB_ICONWARNING);
    return;
  }
  const int hours = clearing ? 0 : hoursText.toInt();
  // The maximum itself is excluded: with a MaxHours of 50, 49 is saved and 50 is refused. Clearing
  // skips the test, so it works whatever the maximum is.
  if (!clearing && hours >= nomination_.MaxHours) {
    ShowNominatedHoursTooHigh(this);
    return;
  }
  // The nomination changes only after all checks. Clearing stores Nominated as false with 0 hours,
  // so readers must look at the flag to tell it from a nomination of 0.
  nomination_.Nominated = !clearing;
  nomination_.NominatedHours = hours;
  nomination_.StartDate = date;
  EndDialog(kSaveId);
}

// True only after Save; with any other ending the nomination is unchanged.
bool ShowNominateHoursDlg(QWidget* owner, TNomination& nomination) {
  TNominateHoursDlg dlg(owner, nomination);
  return dlg.Execute() == TNominateHoursDlg::kSaveId;
}

// Also shown when the hours equal the maximum. That wish is met by having no nomination, which is
// why the text points to clearing the box.
void ShowNominatedHoursTooHigh(QWidget* owner) {
  MessageBox(owner,
             "Nominated Hours must be less than the parent's maximum CCB Hours.\r\n\r\nIf you want "
             "to return the parent to the normal maximum CCB hours\r\n(ie. no nominated hours), "
             "clear the Nominated Hours box to blank.",
             "Nominated Hours Too High", MB_ICONWARNING);
}

}  // namespace qb
