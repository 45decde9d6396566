// The Service Details page's part for the "Operational Profiles" nodes:
// showing, adding, saving, deleting and sending an approval's operational
// profiles in its TOpProfileFrame.

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>

#include "ccms/service/recordset_rows.h"
#include "ccms/service/ui/approvals_frame.h"
#include "ccms/service/ui/date_lists.h"
#include "ccms/service/ui/op_days_times_dlg.h"
#include "ccms/service/ui/op_profile_frame.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "sessions/locations.h"
#include "shell/controls/ext_chg_type_dlg.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/rlist_box.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kDateChars = 15;

// Column 0 must be the id and column 1 the date, because the list fillers read them by position.
// The ascending date order matters too: FillDateListUpTo keeps the last row that qualifies, which
// is the latest date only if the rows arrive in that order.
const char kProfileDatesSql[] =
    "SELECT OperationalProfiles.OperationalProfileID, OperationalProfiles.DateOfEffect\r\n"
    "FROM OperationalProfiles\r\n"
    "WHERE (((OperationalProfiles.LocationID)=%d) AND ((OperationalProfiles.CareType)=%d))\r\n"
    "ORDER BY OperationalProfiles.DateOfEffect;";
const char kProfileSql[] = "SELECT * FROM OperationalProfiles WHERE OperationalProfileID = %d;";
// ShowOpProfile reads these columns by position, as h[0] to h[2], so their order here and there
// must agree.
const char kProfileHoursSql[] =
    "SELECT DayID, OpenTime, CloseTime FROM OperationalProfileHours WHERE OperationalProfileID "
    "= %d ORDER BY DayID;";

// ValidateOpProfile compares this with the text shown in the status combo, not with an id, so it
// has to equal the name held in OperationalStatusNames exactly.
const char kOperationalName[] = "Operational";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string Text(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// "040:30" as " 40:30", "005:00" as "  5:00".
std::string HoursShown(double hours) {
  // The second character is blanked only when the first was, so "105:00" keeps its inner zero
  // while "000:00" becomes "  0:00". The length of the text does not change.
  std::string text = HoursToText(static_cast<float>(hours));
  if (!text.empty() && text[0] == '0') {
    text[0] = ' ';
    if (text.size() > 1 && text[1] == '0') {
      text[1] = ' ';
    }
  }
  return text;
}

// Used both for stored hours and for hours just entered, so the two look the same. Giving the tree
// as parent appends the row and hands its ownership to the tree.
void AddDaysTimingsRow(TOpProfileFrame* frame, const std::string& day, int32_t openTime,
                       int32_t closeTime) {
  auto* row = new QTreeWidgetItem(frame->lvwDaysTimings, {Q(day), Q(SecondsToTimeText(openTime)),
                                                          Q(SecondsToTimeText(closeTime))});
  for (int column : {1, 2}) {
    row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
}

// Leaves a new profile (saved or abandoned): "Add Profile" and "Send
// Profiles" are enabled again.
void EndEntering(TOpProfileFrame* frame) {
  // With NewProfile gone, the handlers for adding hours and for saving return at once, as both
  // test it first.
  frame->NewProfile.reset();
  frame->btnAddProfile->setEnabled(true);
  frame->btnSendProfiles->setEnabled(true);
}

}  // namespace

// Returns the chosen day number, or 0 when the user cancels, leaves the text empty or gives a date
// that is refused; callers only need to test for 0. The buffer carries the caption into the dialog
// and the typed text back out. serverDate is written only once the text has parsed as a date.
int32_t TApprovalsFrame::AskDateOfEffect(const char* caption, int32_t& serverDate) {
  std::string buffer = caption;
  if (ShowExtChgTypeDlg(OwnerWidget(), buffer) <= 0 || buffer.empty()) {
    return 0;
  }
  const int32_t day = ParseDateText(CutToChars(buffer, kDateChars));
  if (day == 0) {
    MessageBox(OwnerWidget(), "Date needs to be in d/mm/yyyy format.", "Invalid Date",
               MB_ICONWARNING);
    return 0;
  }
  serverDate = gateway_.ServerDate();
  // The server's date decides, not this computer's. With a server day of 45000, day 45000 is
  // refused and 45001 is the first accepted.
  if (day <= serverDate) {
    MessageBox(OwnerWidget(), "Date of Effect must be tomorrow or later.", "Future Date Needed",
               MB_ICONWARNING);
    return 0;
  }
  return day;
}

void TApprovalsFrame::SetUpOpProfileFrame(TOpProfileFrame* frame) {
  // The frame gets the address of this object's own list, not a copy, so the list must live as
  // long as the frame uses it.
  frame->AllowedReasons = &AllowedReasons;
  AssignOnClick(frame->btnSendProfiles, &TApprovalsFrame::btnSendProfilesClick);
  frame->OnShowProfile = [this](TOpProfileFrame* f) { ShowOpProfile(f); };
  for (int i = 0; i < OperationalStatusNames.Count(); ++i) {
    frame->cboOperationalStatus->addItem(Q(OperationalStatusNames.GetString(i)),
                                         QVariant(OperationalStatusNames.GetData(i)));
  }
  // A combo box selects the first item added to it when it was empty; this undoes that, so that no
  // status seems chosen.
  frame->cboOperationalStatus->setCurrentIndex(-1);
}

// Starts on the profile in force at the server's date, the latest one dated today or earlier. If
// all stored profiles lie in the future, or there are none, the id is 0 and ShowOpProfile hides
// the details.
void TApprovalsFrame::ShowOpProfiles(TOpProfileFrame* frame, const TApproval& approval) {
  frame->ShownProfileID = FillDateListUpTo(
      frame->lbxOpProfileDOE, gateway_,
      Format(kProfileDatesSql, approval.LocationID, approval.CareType), gateway_.ServerDate());
  AssignOnClick(frame->btnAddProfile, &TApprovalsFrame::btnAddOpProfileClick);
  ShowOpProfile(frame);
}

void TApprovalsFrame::ShowOpProfile(TOpProfileFrame* frame) {
  // Showing a stored profile abandons one being entered, so the entry is dropped before anything
  // else, including the early returns below.
  EndEntering(frame);
  if (frame->ShownProfileID == 0) {
    frame->pnlOpProfileDetails->hide();
    return;
  }
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kProfileSql, frame->ShownProfileID));
  // The id can come from a list filled earlier, so the row may no longer exist; the details are
  // then hidden rather than left showing another profile.
  if (rs->Eof()) {
    rs->Close();
    frame->pnlOpProfileDetails->hide();
    return;
  }
  Fields& f = rs->Fields();
  frame->lblFundingType->setText(
      Q(Locations->CareTypeLabel(NumberOrZero(f["LocationID"]), NumberOrZero(f["CareType"]))));
  frame->lblDateOfEffect->setText(Q(DayNoToText(NumberOrZero(f["DateOfEffect"]))));
  frame->lblRowId->setText(Q(Text(f["OperationalProfileRowId"])));

  SelectComboItemByObject(frame->cboOperationalStatus, NumberOrZero(f["OperationalStatusID"]));
  const int32_t reasonID = NumberOrZero(f["ChangeReasonID"]);
  // The combo is reduced to the one stored reason, so it can be shown whatever choices the box
  // held before. A reason id that ChangeReasons does not know leaves the box empty.
  if (reasonID != 0) {
    frame->cboChangeReason->clear();
    if (const TChangeReason* reason = ChangeReasons.Find(reasonID)) {
      frame->cboChangeReason->addItem(Q(reason->ChangeReason), QVariant(reasonID));
      frame->cboChangeReason->setCurrentIndex(0);
    }
  } else {
    frame->cboChangeReason->setCurrentIndex(-1);
  }

  frame->lblProfileStatus->setText(Q(ProfileStatusNames.StringOfData(NumberOrZero(f["StatusID"]))));
  frame->gbxProfileStatus->show();
  // A null counts as not current; it is tested first so that AsBoolean is never asked to convert
  // it.
  frame->lblCurrent->setText(!f["IsCurrent"].IsNull() && f["IsCurrent"].AsBoolean()
                                 ? QStringLiteral("YES")
                                 : QStringLiteral("NO"));
  frame->lblRejectReason->setText(Q(Text(f["RejectReason"])));
  frame->edtHoursPerWeek->SetText(
      Q(HoursShown(f["HoursPerWeek"].IsNull() ? 0 : f["HoursPerWeek"].AsDouble())));
  frame->edtWeeksPerYear->setText(QString::number(NumberOrZero(f["WeeksPerYear"])));
  frame->lblLastUpdatedOn->setText(Q(LongTimeToText(NumberOrZero(f["LastUpdatedOn"]))));
  frame->lblUpdatedBy->setText(Q(Text(f["LastUpdatedBy"])));
  rs->Close();

  frame->pnlOpProfileDetails->show();
  frame->lvwDaysTimings->clear();
  ForEachRow(gateway_, Format(kProfileHoursSql, frame->ShownProfileID), [&](Fields& h) {
    AddDaysTimingsRow(frame, ProfileDayNames.StringOfData(NumberOrZero(h[0])), NumberOrZero(h[1]),
                      NumberOrZero(h[2]));
  });

  // Stored profiles are shown for reading only. The same button that saves a new profile deletes a
  // stored one, so its caption and its handler must be changed together, here and in
  // btnAddOpProfileClick.
  frame->gbxOperationalProfile->setEnabled(false);
  frame->btnAddOpProfileHours->hide();
  frame->btnSaveProfile->setText(QStringLiteral("Delete"));
  AssignOnClick(frame->btnSaveProfile, &TApprovalsFrame::btnDeleteOpProfileClick);
}

// Turns the details panel from showing a stored profile to entering a new one. Nothing is changed
// until a valid date has been given, so cancelling the question leaves the shown profile as it
// was.
void TApprovalsFrame::btnAddOpProfileClick() {
  TOpProfileFrame* frame = OpProfileFrame();
  const TApproval* approval = SelectedApproval();
  if (!frame || IsRepeatClick(frame->btnAddProfile) || !approval) {
    return;
  }
  int32_t serverDate = 0;
  const int32_t day = AskDateOfEffect("Start Date for new Profile", serverDate);
  if (day == 0) {
    return;
  }
  frame->pnlOpProfileDetails->show();
  AssignOnClick(frame->btnAddOpProfileHours, &TApprovalsFrame::btnAddOpProfileHoursClick);
  QCoreApplication::processEvents();
  frame->lblFundingType->setText(
      Q(Locations->CareTypeLabel(approval->LocationID, approval->CareType)));
  frame->lblDateOfEffect->setText(Q(DayNoToText(day)));
  frame->cboOperationalStatus->setCurrentIndex(-1);
  frame->cboChangeReason->clear();
  frame->gbxOperationalProfile->setEnabled(true);
  QCoreApplication::processEvents();
  frame->lvwDaysTimings->clear();
  frame->btnAddOpProfileHours->show();
  frame->btnAddOpProfileHours->setEnabled(false);
  frame->gbxProfileStatus->hide();
  // No stored profile is on show during entry; btnSaveOpProfileClick puts the new id here once the
  // gateway has returned it.
  frame->ShownProfileID = 0;

  // Location and care type are copied from the approval now, and saving uses these copies, so the
  // profile stays with the approval it was begun for. Hours are added by
  // btnAddOpProfileHoursClick, while weeks per year and hours per week are read from the edits
  // only on saving.
  frame->NewProfile = std::make_unique<TNewOpProfile>();
  frame->NewProfile->LocationID = approval->LocationID;
  frame->NewProfile->CareType = approval->CareType;
  frame->NewProfile->DateOfEffect = day;

  frame->btnSaveProfile->setText(QStringLiteral("Save Profile"));
  AssignOnClick(frame->btnSaveProfile, &TApprovalsFrame::btnSaveOpProfileClick);
  frame->cboOperationalStatus->setFocus();
  // Both buttons stay disabled until EndEntering, so a second entry cannot replace this one and
  // nothing is sent halfway through.
  frame->btnAddProfile->setEnabled(false);
  frame->btnSendProfiles->setEnabled(false);
  SelectDateItem(frame->lbxOpProfileDOE, day);
}

void TApprovalsFrame::btnAddOpProfileHoursClick() {
  TOpProfileFrame* frame = OpProfileFrame();
  if (!frame || IsRepeatClick(frame->btnAddOpProfileHours) || !frame->NewProfile) {
    return;
  }
  TOpDaysTimesDlg dlg(GetHostForm());
  for (int i = 0; i < ProfileDayNames.Count(); ++i) {
    dlg.cboDays->addItem(Q(ProfileDayNames.GetString(i)), QVariant(ProfileDayNames.GetData(i)));
  }
  // Starts the dialog without a day, so that the first one is not taken by default.
  dlg.cboDays->setCurrentIndex(-1);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The entry and its row in the tree are added together. The gateway gets the entry, whereas
  // ValidateOpProfile counts the tree's rows, so the two must stay in step.
  frame->NewProfile->Hours.push_back({dlg.DayID, dlg.OpenTime, dlg.CloseTime});
  AddDaysTimingsRow(frame, ProfileDayNames.StringOfData(dlg.DayID), dlg.OpenTime, dlg.CloseTime);
}

// Returns the message for the first fault found, or an empty string when the inputs may be saved.
// It changes nothing, so the entry can go on after a refusal.
std::string TApprovalsFrame::ValidateOpProfile(TOpProfileFrame* frame) {
  if (frame->cboOperationalStatus->currentIndex() < 0) {
    return "No Operational Status selected.";
  }
  // A reason is demanded only if there are some to choose from; an empty combo passes.
  if (frame->cboChangeReason->currentIndex() < 0 && frame->cboChangeReason->count() > 0) {
    return "Change Reason is required.";
  }
  if (frame->edtWeeksPerYear->text().isEmpty()) {
    return "Weeks Per Year is empty";
  }
  const std::string hours(Trim(frame->edtHoursPerWeek->Text().toStdString()));
  // Blank text, text that does not convert and a value of zero all end in the same message. The
  // conversion error is caught here so that a half-filled edit leads to a warning and not to an
  // exception.
  bool noHours = hours.empty();
  if (!noHours) {
    try {
      noHours = TextToHours(hours) == 0;
    } catch (const EConvertError&) {
      noHours = true;
    }
  }
  if (noHours) {
    return "Hours Per Week zero or invalid";
  }
  // Only this status needs opening hours; a profile with another status may be saved with an empty
  // tree.
  if (frame->cboOperationalStatus->currentText() == QLatin1String(kOperationalName) &&
      frame->lvwDaysTimings->topLevelItemCount() == 0) {
    return "Operating Days and Times must be provided.";
  }
  return {};
}

// Validation comes before the profile is taken from the frame, so a refused input keeps the entry
// alive and the user can correct it. Past that point the entry is over.
void TApprovalsFrame::btnSaveOpProfileClick() {
  TOpProfileFrame* frame = OpProfileFrame();
  if (!frame || IsRepeatClick(frame->btnSaveProfile) || !frame->NewProfile) {
    return;
  }
  const std::string fault = ValidateOpProfile(frame);
  if (!fault.empty()) {
    MessageBox(OwnerWidget(), fault, "Incomplete Inputs", MB_ICONWARNING);
    return;
  }
  // The entered profile goes whether or not the server takes it.
  std::unique_ptr<TNewOpProfile> profile = std::move(frame->NewProfile);
  // The destructor runs on every way out, also when a conversion or the gateway throws, so the add
  // and send buttons cannot stay disabled. On success ShowOpProfile has already ended the entry,
  // and doing so twice does no harm.
  struct TEndEntering {
    TOpProfileFrame* Frame;
    ~TEndEntering() { EndEntering(Frame); }
  } const end{frame};
  profile->WeeksPerYear = StrToInt(frame->edtWeeksPerYear->text().toStdString());
  profile->HoursPerWeek = TextToHours(Trim(frame->edtHoursPerWeek->Text().toStdString()));
  frame->ShownProfileID = gateway_.AddOpProfile(*profile);
  // The new profile is selected by its id. Its date lies after the server's date, so picking by
  // date as ShowOpProfiles does would land on an older profile.
  FillDateList(frame->lbxOpProfileDOE, gateway_,
               Format(kProfileDatesSql, profile->LocationID, profile->CareType),
               frame->ShownProfileID);
  ShowOpProfile(frame);
}

void TApprovalsFrame::btnDeleteOpProfileClick() {
  TOpProfileFrame* frame = OpProfileFrame();
  // The repeat test names btnSaveProfile because that button carries the "Delete" caption while a
  // stored profile is shown.
  if (!frame || IsRepeatClick(frame->btnSaveProfile)) {
    return;
  }
  TRListBox* dates = frame->lbxOpProfileDOE;
  QListWidgetItem* item = dates->currentItem();
  // The id deleted is that of the profile on show, while the message and the removed row come from
  // the selected item. This check makes sure that both mean the same profile.
  if (!item || SelectedDateTag(dates) != frame->ShownProfileID) {
    MessageBox(OwnerWidget(),
               "The Operational Profile being viewed does not match the item\r\nselected in the "
               "dates list. Please report this error.",
               "Operational ProfileID Mismatch", MB_ICONWARNING);
    return;
  }
  gateway_.DeleteOpProfile(frame->ShownProfileID);
  MessageBox(OwnerWidget(),
             Format("Profile dated %s has now been deleted.", item->text().toStdString()),
             "Operational Profile Deleted", MB_ICONINFORMATION);
  const int row = dates->row(item);
  // takeItem hands the item over to the caller, so it has to be deleted here; its text was used in
  // the message above, before it goes.
  delete dates->takeItem(row);
  // Moves to the row above the removed one: after deleting row 3 it is row 2, after row 0 it is
  // the new row 0. An emptied list gets -1, for which SelectedDateTag gives 0 and ShowOpProfile
  // hides the details.
  dates->setCurrentRow(dates->count() == 0 ? -1 : std::max(row - 1, 0));
  frame->ShownProfileID = SelectedDateTag(dates);
  ShowOpProfile(frame);
}

// Sends by location and care type, so it covers the selected approval's unsent profiles and not
// just the one on show. A false result is taken to mean that there was nothing to send.
void TApprovalsFrame::btnSendProfilesClick() {
  TOpProfileFrame* frame = OpProfileFrame();
  const TApproval* approval = SelectedApproval();
  if (!frame || IsRepeatClick(frame->btnSendProfiles) || !approval) {
    return;
  }
  if (!gateway_.UpdateOperationalProfiles(approval->LocationID, approval->CareType)) {
    MessageBox(OwnerWidget(), "No unsent profiles were found.", "Nothing Sent", MB_ICONWARNING);
    return;
  }
  // Reads the shown profile again, so that its new status is already visible when the message
  // appears.
  ShowOpProfile(frame);
  MessageBox(OwnerWidget(), "The \"Profile Status\" of the sent profiles have been updated.",
             "Profiles Successfully Sent", MB_ICONINFORMATION);
}

}  // namespace qb
