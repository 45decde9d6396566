/*
 * Shows one operational profile beside the list of dates of effect, or takes the choices for a new
 * one held in NewProfile. A click on a date stores its tag in ShownProfileID and then hands over
 * to OnShowProfile. Choosing an operational status refills the change reasons from AllowedReasons
 * and drops the earlier reason, so the status has to be chosen before the reason. Both combo
 * handlers write straight into NewProfile when there is one; the weeks, the hours and the days
 * list are not copied to it here.
 */
#include "ccms/service/ui/op_profile_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ccms/service/change_reasons.h"
#include "ccms/service/ui/date_lists.h"
#include "ccms/service/ui/list_views.h"
#include "platform/ui/list_controls.h"
#include "shell/app_exception.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// Three digit places stand before the colon because a full week has 168 hours.
const char kHoursPerWeekMask[] = "990\\:00;1;_";
// Two characters are enough for the 52 or 53 weeks of a year.
constexpr int kWeeksChars = 2;
// OperationalStatuses 3 "Operational": the status that has operating days
// and hours.
constexpr int32_t kOperational = 3;

// Returns the widget in its own type, so a control can be created, named and stored in its field
// in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLabel* NewLabel(QWidget* parent, const char* name) {
  return Named(new QLabel(parent), name);
}

// Appends a caption and its control below the rows already there, so calls must follow the order
// on screen. An empty QGridLayout already counts one row: the first pair goes to row 1, the next
// to row 2, and row 0 stays empty. The caption takes the control's parent, so the control must
// have its parent before the call.
void AddRow(QGridLayout* grid, const char* caption, QWidget* control) {
  const int row = grid->rowCount();
  grid->addWidget(new QLabel(QLatin1String(caption), control->parentWidget()), row, 0);
  grid->addWidget(control, row, 1);
}

}  // namespace

TOpProfileFrame::TOpProfileFrame(QWidget* owner) : QFrame(owner) {
  auto* left = new QGroupBox(QStringLiteral("Date of Effect"), this);
  lbxOpProfileDOE = Named(new TRListBox(left), "lbxOpProfileDOE");
  btnAddProfile = Named(new QPushButton(QStringLiteral("Add Profile"), left), "btnAddProfile");
  btnSendProfiles =
      Named(new QPushButton(QStringLiteral("Send Profiles"), left), "btnSendProfiles");
  auto* dates = new QVBoxLayout(left);
  dates->addWidget(lbxOpProfileDOE, 1);
  dates->addWidget(btnAddProfile);
  dates->addWidget(btnSendProfiles);

  pnlOpProfileDetails = Named(new QWidget(this), "pnlOpProfileDetails");
  gbxOperationalProfile =
      Named(new QGroupBox(QStringLiteral("Operational Profile"), pnlOpProfileDetails),
            "gbxOperationalProfile");
  lblFundingType = NewLabel(gbxOperationalProfile, "lblFundingType");
  lblDateOfEffect = NewLabel(gbxOperationalProfile, "lblDateOfEffect");
  cboOperationalStatus = Named(new QComboBox(gbxOperationalProfile), "cboOperationalStatus");
  cboChangeReason = Named(new QComboBox(gbxOperationalProfile), "cboChangeReason");
  edtWeeksPerYear = Named(new TTAEdit(gbxOperationalProfile), "edtWeeksPerYear");
  edtWeeksPerYear->SetNumeric(true);
  edtWeeksPerYear->setMaxLength(kWeeksChars);
  edtWeeksPerYear->SetAlignment(TAlignment::taCenter);
  edtHoursPerWeek = Named(new TOrvMaskEdit(gbxOperationalProfile), "edtHoursPerWeek");
  edtHoursPerWeek->SetEditMask(QLatin1String(kHoursPerWeekMask));
  auto* profile = new QGridLayout(gbxOperationalProfile);
  AddRow(profile, "Funding Type:", lblFundingType);
  AddRow(profile, "Date of Effect:", lblDateOfEffect);
  AddRow(profile, "Operational Status:", cboOperationalStatus);
  AddRow(profile, "Change Reason", cboChangeReason);
  AddRow(profile, "Weeks Per Year:", edtWeeksPerYear);
  AddRow(profile, "Hours/Mins Per Week:", edtHoursPerWeek);

  gbxProfileStatus = Named(new QGroupBox(QStringLiteral("Profile Status"), pnlOpProfileDetails),
                           "gbxProfileStatus");
  lblCurrent = NewLabel(gbxProfileStatus, "lblCurrent");
  lblProfileStatus = NewLabel(gbxProfileStatus, "lblProfileStatus");
  lblRowId = NewLabel(gbxProfileStatus, "lblRowId");
  lblRejectReason = NewLabel(gbxProfileStatus, "lblRejectReason");
  lblLastUpdatedOn = NewLabel(gbxProfileStatus, "lblLastUpdatedOn");
  lblUpdatedBy = NewLabel(gbxProfileStatus, "lblUpdatedBy");
  auto* status = new QGridLayout(gbxProfileStatus);
  AddRow(status, "Current:", lblCurrent);
  AddRow(status, "Status:", lblProfileStatus);
  AddRow(status, "Row Id:", lblRowId);
  AddRow(status, "Reject Reason:", lblRejectReason);
  AddRow(status, "Last Updated On:", lblLastUpdatedOn);
  AddRow(status, "Updated By:", lblUpdatedBy);

  // A group box title reads a single & as a shortcut marker; the doubled one shows as one &.
  auto* hours = new QGroupBox(QStringLiteral("Operating Days && Hours"), pnlOpProfileDetails);
  lvwDaysTimings =
      NewListView(hours, "lvwDaysTimings",
                  {QStringLiteral("Day / Days"), QStringLiteral("Open"), QStringLiteral("Close")});
  lvwDaysTimings->setColumnWidth(0, 80);
  for (int column : {1, 2}) {
    lvwDaysTimings->setColumnWidth(column, 70);
    // This aligns only the headings; the cells of each row need their own alignment when they are
    // added.
    lvwDaysTimings->headerItem()->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  btnAddOpProfileHours =
      Named(new QPushButton(QStringLiteral("Add"), hours), "btnAddOpProfileHours");
  auto* hoursLayout = new QVBoxLayout(hours);
  hoursLayout->addWidget(lvwDaysTimings, 1);
  hoursLayout->addWidget(btnAddOpProfileHours, 0, Qt::AlignRight);
  btnSaveProfile =
      Named(new QPushButton(QStringLiteral("Delete"), pnlOpProfileDetails), "btnSaveProfile");

  auto* upper = new QHBoxLayout();
  upper->addWidget(gbxOperationalProfile, 1);
  upper->addWidget(gbxProfileStatus, 1);
  auto* details = new QVBoxLayout(pnlOpProfileDetails);
  details->setContentsMargins(0, 0, 0, 0);
  details->addLayout(upper);
  details->addWidget(hours, 1);
  details->addWidget(btnSaveProfile, 0, Qt::AlignRight);
  // Hidden at the start, as no profile is shown yet and ShownProfileID is 0.
  pnlOpProfileDetails->hide();

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(left);
  layout->addWidget(pnlOpProfileDetails, 1);

  connect(lbxOpProfileDOE, &QListWidget::itemClicked, this,
          [this] { Guarded([this] { lbxOpProfileDOEClick(); }); });
  // The activated signal comes only from a choice by the user, so the index changes made in
  // cboOperationalStatusSelect do not run cboChangeReasonSelect.
  connect(cboOperationalStatus, &QComboBox::activated, this,
          [this] { Guarded([this] { cboOperationalStatusSelect(); }); });
  connect(cboChangeReason, &QComboBox::activated, this,
          [this] { Guarded([this] { cboChangeReasonSelect(); }); });
}

TOpProfileFrame::~TOpProfileFrame() = default;

// ShownProfileID is set before the callback, which gets only the frame and can read the id from
// it. Without a callback the id is still recorded; calling an empty std::function would throw.
void TOpProfileFrame::lbxOpProfileDOEClick() {
  ShownProfileID = SelectedDateTag(lbxOpProfileDOE);
  if (OnShowProfile) {
    OnShowProfile(this);
  }
}

// Works in both modes: without NewProfile only the controls change.
void TOpProfileFrame::cboOperationalStatusSelect() {
  const int32_t status = ComboSelectedObject(cboOperationalStatus);
  if (NewProfile) {
    NewProfile->OperationalStatusID = status;
    // The old reason belonged to the former status, so it is reset to 0 until
    // cboChangeReasonSelect stores a new one. Otherwise the profile could keep a reason that the
    // refilled list does not offer.
    NewProfile->ChangeReasonID = 0;
  }
  cboChangeReason->setCurrentIndex(-1);
  cboChangeReason->clear();
  if (AllowedReasons) {
    // The local pointer keeps the returned list alive for the whole loop.
    const std::unique_ptr<TChangeReasonsList> reasons = AllowedReasons->ReasonsForStatus(status);
    for (const TChangeReason* reason : *reasons) {
      // The reason's id travels as item data, which is how the choice is turned back into a
      // ChangeReasonID.
      cboChangeReason->addItem(QString::fromStdString(reason->ChangeReason),
                               QVariant(reason->ChangeReasonID));
    }
  }
  // Adding the first item to an empty combo box selects it. Clearing the index again makes the
  // user choose, so the box does not show a reason while ChangeReasonID is still 0.
  cboChangeReason->setCurrentIndex(-1);
  // With no AllowedReasons, or no reason for this status, the box stays empty and is disabled.
  cboChangeReason->setEnabled(cboChangeReason->count() > 0);
  // Status 3 enables the button for adding hours; any other status disables it.
  btnAddOpProfileHours->setEnabled(status == kOperational);
}

void TOpProfileFrame::cboChangeReasonSelect() {
  if (NewProfile) {
    NewProfile->ChangeReasonID = ComboSelectedObject(cboChangeReason);
  }
}

}  // namespace qb
