// The Service Details page's part for the "Fee Sets" nodes: showing an
// approval's fee sets in its TFeesFrame, and entering and sending a new one.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>
#include <set>
#include <string>

#include "ccms/service/recordset_rows.h"
#include "ccms/service/ui/age_group_fees_dlg.h"
#include "ccms/service/ui/approvals_frame.h"
#include "ccms/service/ui/date_lists.h"
#include "ccms/service/ui/fees_frame.h"
#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

constexpr int kNameChars = 30;
constexpr int kPersonNameChars = 50;
constexpr int kMostDaysAhead = 14;

const char kFeeSetDatesSql[] =
    "SELECT FeeHeaders.FeeHeaderID, FeeHeaders.DoE\r\n"
    "FROM FeeHeaders\r\n"
    "WHERE (((FeeHeaders.LocationID)=%d) AND ((FeeHeaders.CareType)=%d))\r\n"
    "ORDER BY FeeHeaders.DoE;";
const char kFeePeriodsSql[] = "SELECT FeePeriodID, FeePeriod FROM FeePeriods;";
const char kFeeHeaderSql[] = "SELECT * FROM FeeHeaders WHERE FeeHeaderID = %d;";
const char kFeeDetailsSql[] = "SELECT * FROM FeeDetails WHERE FeeHeaderID = %d;";
const char kFeeUpdatesSql[] = "SELECT * FROM FeeUpdates WHERE FeeHeaderID = %d ORDER BY CCMSLT;";
const char kPersonNameSql[] = "SELECT FirstName, LastName FROM Personnel WHERE PersonID = %d;";
// Offers only people placed at this location and care type whose update row there is both current
// and marked as contact. The caller reads the columns by position: id, first name, last name.
const char kContactPersonsSql[] =
    "SELECT Personnel.PersonID, Personnel.FirstName, Personnel.LastName\r\n"
    "FROM (Personnel INNER JOIN ServicePersonnel ON Personnel.PersonID = "
    "ServicePersonnel.PersonID) INNER JOIN PersonnelUpdates ON (ServicePersonnel.LocationID = "
    "PersonnelUpdates.LocationID) AND (ServicePersonnel.CareType = PersonnelUpdates.CareType) "
    "AND (Personnel.PersonID = PersonnelUpdates.PersonID)\r\n"
    "WHERE (((ServicePersonnel.LocationID)=%d) AND ((ServicePersonnel.CareType)=%d) AND "
    "((PersonnelUpdates.IsCurrent)=True) AND ((PersonnelUpdates.IsContact)=True));";
// Finds the set a new one is copied from: among the current sets of the location and care type,
// the one with the latest date of effect. Location and care type are given twice, for the outer
// query and for the subquery. btnAddFeeSetClick reads the columns as f[0] to f[9], so their order
// must not change without it.
const char kCurrentFeeSetSql[] =
    "SELECT FeeHeaders.ContactPersonID, FeeHeaders.TransportServiceID, "
    "FeeHeaders.EducationProgramsID, FeeHeaders.ExcursionIncursionID, FeeHeaders.AdditionalLevy, "
    "FeeHeaders.LevyAmount, FeeHeaders.PublishedCommentsID, FeeHeaders.Email, FeeHeaders.Phone, "
    "FeeHeaders.Website\r\n"
    "FROM FeeHeaders\r\n"
    "WHERE (((FeeHeaders.LocationID)=%d) AND ((FeeHeaders.CareType)=%d) AND "
    "((FeeHeaders.IsCurrent)=True) AND ((FeeHeaders.DoE)=(SELECT Max(H.DoE) FROM FeeHeaders AS H "
    "WHERE H.LocationID=%d AND H.CareType=%d AND H.IsCurrent=True)));";
const char kAgeGroupsSql[] =
    "SELECT CCMSAgeGroups.AgeGroupID, CCMSAgeGroups.AgeGroup\r\n"
    "FROM CCMSAgeGroups INNER JOIN FeeAgeGroupsAllowed ON CCMSAgeGroups.AgeGroupID = "
    "FeeAgeGroupsAllowed.AgeGroupID\r\n"
    "WHERE (((FeeAgeGroupsAllowed.CareType)=%d))\r\n"
    "ORDER BY CCMSAgeGroups.AgeGroupID;";
const char kPeriodsSql[] =
    "SELECT FeePeriods.FeePeriodID, FeePeriods.FeePeriod\r\n"
    "FROM FeePeriods INNER JOIN FeePeriodsAllowed ON FeePeriods.FeePeriodID = "
    "FeePeriodsAllowed.FeePeriodID\r\n"
    "WHERE (((FeePeriodsAllowed.CareType)=%d))\r\n"
    "ORDER BY FeePeriods.FeePeriodID;";
const char kInclusionsSql[] =
    "SELECT Inclusions.InclusionID, Inclusions.Inclusion\r\n"
    "FROM Inclusions INNER JOIN InclusionsAllowed ON Inclusions.InclusionID = "
    "InclusionsAllowed.InclusionID\r\n"
    "WHERE (((InclusionsAllowed.CareType)=%d))\r\n"
    "ORDER BY Inclusions.InclusionID;";

const char kCopiedInstruction[] =
    "This is a new Fee Set to start from %s.\r\n\r\n1) Values in the \"Fee Header\" part have "
    "been copied forward from the\r\nprevious fee set. You can change the Fee Header values if "
    "you wish.\r\n\r\n2) Use the Add button the in the \"Age Group Fees\" section to add the\r\n"
    "relevant fees and inclusions for each age group supported.\r\n\r\n3) Click the \"Send "
    "Fees\" button when finished otherwise the new data will be lost.";
const char kNewInstruction[] =
    "This is a new Fee Set to start from %s.\r\n\r\n1) Select and enter values in the \"Fee "
    "Header\" section, then\r\n\r\n2) Use the Add button the in the \"Age Group Fees\" section "
    "to add the\r\nrelevant fees and inclusions for each age group supported, then\r\n\r\n3) "
    "Click the \"Send Fees\" button when finished otherwise the new data will not be saved.";

// Same order as the inclusion ids 1 to 6 and as the flag array in InclusionsText, which pairs the
// two by index.
const char* const kInclusionNames[] = {"Nappies", "Breakfast",     "Morning Tea",
                                       "Lunch",   "Afternoon Tea", "Other Meals"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

std::string Text(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

// Null counts as false.
bool Flag(const Field& field) {
  return !field.IsNull() && field.AsBoolean();
}

// Currency format with two decimals. The levy box is filled with this text and read back through
// TryParseMoney when a set with a levy is sent, so the two must agree on the format.
QString MoneyText(Currency amount) {
  return Q(CurrToStrF(amount, TFloatFormat::ffCurrency, 2));
}

// "First Last", each part at most 50 characters.
std::string PersonName(const Field& first, const Field& last) {
  return CutToChars(Text(first), kPersonNameChars) + " " + CutToChars(Text(last), kPersonNameChars);
}

// The fee's included meals and nappies, named in a fixed order.
std::string InclusionsText(const TUpdateFees& fee) {
  const bool set[] = {fee.Nappies, fee.Breakfast,    fee.MorningTea,
                      fee.Lunch,   fee.AfternoonTea, fee.OtherMeals};
  // The comma goes in only once there is text: Breakfast and Lunch give "Breakfast, Lunch", and no
  // flag set gives an empty text.
  std::string text;
  for (size_t i = 0; i < std::size(set); ++i) {
    if (set[i]) {
      text += (text.empty() ? "" : ", ") + std::string(kInclusionNames[i]);
    }
  }
  return text;
}

// Expects the id in column 0 and the name in column 1. It adds to what the box already holds, so
// it suits the new boxes of a dialog, while FillComboFromNames empties the box first.
void FillComboFromQuery(QComboBox* combo, TVyDataModule& gateway, const std::string& sql) {
  ForEachRow(gateway, sql, [combo](Fields& f) {
    combo->addItem(Q(CutToChars(Text(f[1]), kNameChars)), QVariant(NumberOrZero(f[0])));
  });
  combo->setCurrentIndex(-1);
}

void FillComboFromNames(QComboBox* combo, const TShortStringList& names) {
  combo->setCurrentIndex(-1);
  combo->clear();
  for (int i = 0; i < names.Count(); ++i) {
    combo->addItem(Q(names.GetString(i)), QVariant(names.GetData(i)));
  }
  combo->setCurrentIndex(-1);
}

// The box holds only the named option of that id, selected; empty for 0.
void ShowOneOption(QComboBox* combo, const TShortStringList& names, int32_t id) {
  // Clearing comes before the test because an id of 0 would otherwise leave the previous set's
  // option on show.
  combo->clear();
  if (id != 0) {
    combo->addItem(Q(names.StringOfData(id)), QVariant(id));
    combo->setCurrentIndex(0);
  }
}

void SetText(QLineEdit* edit, const std::string& text) {
  edit->clear();
  if (!text.empty()) {
    edit->setText(Q(text));
  }
}

// A stored comment's CR LF line ends as the memo shows them, and back.
QString CommentShown(const std::string& text) {
  return Q(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::string CommentSent(const QPlainTextEdit* memo) {
  return FixCRLFText(memo->toPlainText().toStdString());
}

}  // namespace

// The fee periods are kept for the life of the page, unlike the lists that Activate reloads. The
// callback holds the page's pointer, which stays good because the page deletes the sub-frame in
// its own destructor.
void TApprovalsFrame::SetUpFeesFrame(TFeesFrame* frame) {
  if (!FeePeriodNames) {
    FeePeriodNames = std::make_unique<TShortStringList>();
    ForEachRow(gateway_, kFeePeriodsSql, [this](Fields& f) {
      FeePeriodNames->AddWithData(CutToChars(Text(f[1]), kNameChars), NumberOrZero(f[0]));
    });
  }
  frame->OnShowFeeSet = [this](TFeesFrame* f) { ShowFeeSet(f); };
}

// FillDateListUpTo is given the server's date as its limit and returns the id of the set to show.
// ShowFeeSet takes that id from the frame, where 0 leaves the details hidden.
void TApprovalsFrame::ShowFeeSets(TFeesFrame* frame, const TApproval& approval) {
  frame->ShownFeeHeaderID = FillDateListUpTo(
      frame->lbxFeeHeaderDoE, gateway_,
      Format(kFeeSetDatesSql, approval.LocationID, approval.CareType), gateway_.ServerDate());
  AssignOnClick(frame->btnAddFeeSet, &TApprovalsFrame::btnAddFeeSetClick);
  ShowFeeSet(frame);
}

// Loads one stored set into the frame for viewing, after a node change, from the frame's callback
// or after a send. When the header row is found, the header is locked and the entry panel hidden;
// an id of 0 or one without a row hides the details. Either way adding a set ends up allowed and
// sending off.
void TApprovalsFrame::ShowFeeSet(TFeesFrame* frame) {
  // Any set being entered is dropped here, so picking another date discards fees not yet sent.
  frame->NewFeeSet.reset();
  if (frame->ShownFeeHeaderID != 0) {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kFeeHeaderSql, frame->ShownFeeHeaderID));
    if (!rs->Eof()) {
      // f refers into rs, which therefore stays open through the queries nested below and is
      // closed only after the last field is read.
      Fields& f = rs->Fields();
      const std::string comment =
          gateway_.GetAdditionalComment(NumberOrZero(f["PublishedCommentsID"]));
      frame->lblFundingType->setText(
          Q(Locations->CareTypeLabel(NumberOrZero(f["LocationID"]), NumberOrZero(f["CareType"]))));
      frame->lblDateOfEffect->setText(Q(DayNoToText(NumberOrZero(f["DoE"]))));

      frame->cboContactPerson->clear();
      if (const int32_t personID = NumberOrZero(f["ContactPersonID"])) {
        ForEachRow(gateway_, Format(kPersonNameSql, personID), [&](Fields& p) {
          // Only the first row is used, since the box shows the one person of this set and offers
          // no choice.
          if (frame->cboContactPerson->count() == 0) {
            frame->cboContactPerson->addItem(Q(PersonName(p[0], p[1])), QVariant(personID));
            frame->cboContactPerson->setCurrentIndex(0);
          }
        });
      }
      ShowOneOption(frame->cboTransport, FeeOptionNames, NumberOrZero(f["TransportServiceID"]));
      ShowOneOption(frame->cboEducation, FeeOptionNames, NumberOrZero(f["EducationProgramsID"]));
      ShowOneOption(frame->cboExcursions, FeeOptionNames, NumberOrZero(f["ExcursionIncursionID"]));

      frame->chkAdditionalLevy->setChecked(Flag(f["AdditionalLevy"]));
      frame->edtLevyAmount->setText(
          MoneyText(f["LevyAmount"].IsNull() ? Currency() : f["LevyAmount"].AsCurrency()));
      frame->mmoComment->setPlainText(CommentShown(comment));
      SetText(frame->edtEmail, Text(f["Email"]));
      SetText(frame->edtPhone, Text(f["Phone"]));
      SetText(frame->edtWebsite, Text(f["Website"]));
      // A stored set is for reading only; btnAddFeeSetClick unlocks the group again.
      frame->gbxFeeHeader->setEnabled(false);

      frame->lvwAgeGroupFees->clear();
      ForEachRow(gateway_, Format(kFeeDetailsSql, frame->ShownFeeHeaderID), [&](Fields& d) {
        TUpdateFees fee;
        fee.AgeGroupID = NumberOrZero(d["AgeGroupID"]);
        fee.PeriodID = NumberOrZero(d["FeePeriodID"]);
        fee.Rate = d["Rate"].IsNull() ? Currency() : d["Rate"].AsCurrency();
        fee.Nappies = Flag(d["Nappies"]);
        fee.Breakfast = Flag(d["Breakfast"]);
        fee.MorningTea = Flag(d["MorningTea"]);
        fee.Lunch = Flag(d["Lunch"]);
        fee.AfternoonTea = Flag(d["AfternoonTea"]);
        fee.OtherMeals = Flag(d["OtherMeals"]);
        AddAgeGroupFeeRow(frame, fee);
      });
      frame->pnlAddInclusion->hide();
      QCoreApplication::processEvents();
      AutoSizeListViewColumns(frame->lvwAgeGroupFees);
      QCoreApplication::processEvents();

      frame->lblCurrent->setText(Flag(f["IsCurrent"]) ? QStringLiteral("YES")
                                                      : QStringLiteral("NO"));
      frame->lblExpiryDate->setText(Q(DayNoToText(NumberOrZero(f["ExpiryDate"]))));
      frame->lvwFeeUpdates->clear();
      ForEachRow(gateway_, Format(kFeeUpdatesSql, frame->ShownFeeHeaderID), [&](Fields& u) {
        // The list owns the item through the parent argument, so the pointer need not be kept.
        new QTreeWidgetItem(
            frame->lvwFeeUpdates,
            {Q(LongTimeToText(NumberOrZero(u["CCMSLT"]))), Q(Text(u["FeeHeaderRowId"])),
             Q(Text(u["FeeStatus"])), Q(Text(u["RejectReason"]))});
      });
      AutoSizeListViewColumns(frame->lvwFeeUpdates);
      frame->gbxFeeStatus->show();
      frame->pnlFeeDetails->show();
    } else {
      frame->pnlFeeDetails->hide();
    }
    rs->Close();
  } else {
    frame->pnlFeeDetails->hide();
  }
  frame->btnAddFeeSet->setEnabled(true);
  frame->btnSendFees->setEnabled(false);
}

// Serves stored and newly entered fees alike by turning their ids into names. The ids are not kept
// in the row, so it cannot serve as data for sending; that comes from NewFeeSet.
void TApprovalsFrame::AddAgeGroupFeeRow(TFeesFrame* frame, const TUpdateFees& fee) {
  auto* row = new QTreeWidgetItem(
      frame->lvwAgeGroupFees,
      {Q(AgeGroupNames.StringOfData(fee.AgeGroupID)),
       Q(FeePeriodNames ? FeePeriodNames->StringOfData(fee.PeriodID) : std::string()),
       MoneyText(fee.Rate), Q(InclusionsText(fee))});
  row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

// Puts the frame into entry mode. The date is settled first, so a refusal leaves the frame as it
// was. Then the choice boxes are filled, the header values of the current set are copied in, and
// near the end NewFeeSet is handed to the frame and sending is turned on.
void TApprovalsFrame::btnAddFeeSetClick() {
  TFeesFrame* frame = FeesFrame();
  const TApproval* approval = SelectedApproval();
  if (!frame || IsRepeatClick(frame->btnAddFeeSet) || !approval) {
    return;
  }
  int32_t serverDate = 0;
  const int32_t day = AskDateOfEffect("Start Date for new Fee Set", serverDate);
  if (day == 0) {
    return;
  }
  // The limit is inclusive: with the server at day 45000, day 45014 is accepted and 45015 refused.
  if (day > serverDate + kMostDaysAhead) {
    MessageBox(OwnerWidget(), "Date of Effect cannot be more than 14 days in advance.",
               "Date Too Future", MB_ICONWARNING);
    return;
  }
  frame->pnlFeeDetails->show();
  AssignOnClick(frame->btnAddAgeGroupFee, &TApprovalsFrame::btnAddFeeDetailsClick);
  QCoreApplication::processEvents();
  frame->lblFundingType->setText(
      Q(Locations->CareTypeLabel(approval->LocationID, approval->CareType)));
  frame->lblDateOfEffect->setText(Q(DayNoToText(day)));
  // ShowFeeSet leaves at most one option in each of these boxes, so the full list is put back
  // before the user can choose.
  for (QComboBox* options : {frame->cboTransport, frame->cboEducation, frame->cboExcursions}) {
    FillComboFromNames(options, FeeOptionNames);
  }
  frame->cboContactPerson->setCurrentIndex(-1);
  frame->cboContactPerson->clear();
  ForEachRow(gateway_, Format(kContactPersonsSql, approval->LocationID, approval->CareType),
             [frame](Fields& f) {
               frame->cboContactPerson->addItem(Q(PersonName(f[1], f[2])),
                                                QVariant(NumberOrZero(f[0])));
             });
  frame->cboContactPerson->setCurrentIndex(-1);

  auto fees = std::make_unique<TUpdateFeesHeader>();
  fees->LocationID = approval->LocationID;
  fees->CareType = approval->CareType;
  fees->DoE = day;
  bool levy = false;
  Currency levyAmount;
  int32_t commentID = 0;
  std::string email, phone, website;
  bool copied = false;
  // Two sets may share the latest date, so only the first row is used. With no row at all, copied
  // stays false, the text boxes stay empty and the user gets the other instruction.
  ForEachRow(gateway_,
             Format(kCurrentFeeSetSql, approval->LocationID, approval->CareType,
                    approval->LocationID, approval->CareType),
             [&](Fields& f) {
               if (copied) {
                 return;
               }
               copied = true;
               fees->ContactPersonID = NumberOrZero(f[0]);
               fees->TransportServiceOptionID = NumberOrZero(f[1]);
               fees->EducationProgramsOptionID = NumberOrZero(f[2]);
               fees->ExcursionIncursionOptionID = NumberOrZero(f[3]);
               levy = Flag(f[4]);
               levyAmount = f[5].IsNull() ? Currency() : f[5].AsCurrency();
               commentID = NumberOrZero(f[6]);
               email = Text(f[7]);
               phone = Text(f[8]);
               website = Text(f[9]);
             });
  // The ids can be selected only now that the boxes hold their full lists.
  SelectComboItemByObject(frame->cboContactPerson, fees->ContactPersonID);
  SelectComboItemByObject(frame->cboTransport, fees->TransportServiceOptionID);
  SelectComboItemByObject(frame->cboEducation, fees->EducationProgramsOptionID);
  SelectComboItemByObject(frame->cboExcursions, fees->ExcursionIncursionOptionID);
  frame->chkAdditionalLevy->setChecked(levy);
  frame->edtLevyAmount->setText(MoneyText(levyAmount));
  frame->mmoComment->clear();
  // The header row holds an id for the comment, not its text, so the text takes a call of its own;
  // 0 skips the call and leaves the memo empty.
  if (commentID != 0) {
    frame->mmoComment->setPlainText(CommentShown(gateway_.GetAdditionalComment(commentID)));
  }
  SetText(frame->edtEmail, email);
  SetText(frame->edtPhone, phone);
  SetText(frame->edtWebsite, website);

  frame->gbxFeeHeader->setEnabled(true);
  frame->edtLevyAmount->setEnabled(levy);
  // Only the header is copied forward; the age group fees of the earlier set are not, so the list
  // starts empty.
  frame->lvwAgeGroupFees->clear();
  frame->pnlAddInclusion->show();
  QCoreApplication::processEvents();
  frame->gbxFeeStatus->hide();
  // The new set has no stored header yet; its id comes from UpdateFees when it is sent.
  frame->ShownFeeHeaderID = 0;

  // The handlers for adding a fee and for sending return at once without NewFeeSet, so a click
  // handled by processEvents above does nothing to the half-prepared set.
  frame->NewFeeSet = std::move(fees);
  frame->cboTransport->setFocus();
  frame->btnAddFeeSet->setEnabled(false);
  frame->btnSendFees->setEnabled(true);
  AssignOnClick(frame->btnSendFees, &TApprovalsFrame::btnSaveFeeSetClick);
  SelectDateItem(frame->lbxFeeHeaderDoE, day);
  MessageBox(
      OwnerWidget(),
      Format(copied ? kCopiedInstruction : kNewInstruction, CutToChars(DayNoToText(day), 15)),
      "Add Fees Instruction", MB_ICONINFORMATION);
}

// Adds one fee to the set being entered. The dialog offers only the age groups and periods allowed
// for the care type, and inclusions that are not allowed are disabled. Cancel or an unreadable
// amount adds nothing.
void TApprovalsFrame::btnAddFeeDetailsClick() {
  TFeesFrame* frame = FeesFrame();
  if (!frame || IsRepeatClick(frame->btnAddAgeGroupFee) || !frame->NewFeeSet) {
    return;
  }
  const int32_t careType = frame->NewFeeSet->CareType;
  TAgeGroupFeesDlg dlg(GetHostForm());
  FillComboFromQuery(dlg.cboAgeGroup, gateway_, Format(kAgeGroupsSql, careType));
  FillComboFromQuery(dlg.cboPeriod, gateway_, Format(kPeriodsSql, careType));
  std::set<int32_t> allowed;
  ForEachRow(gateway_, Format(kInclusionsSql, careType),
             [&allowed](Fields& f) { allowed.insert(NumberOrZero(f[0])); });
  const std::array<QCheckBox*, 6> boxes = dlg.InclusionBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) {
    // Index 0 stands for inclusion id 1, hence the + 1: with ids 2 and 4 allowed, boxes[1]
    // Breakfast and boxes[3] Lunch stay enabled and the other four are turned off.
    if (allowed.count(static_cast<int32_t>(i) + 1) == 0) {
      boxes[i]->setEnabled(false);
    }
  }
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TUpdateFees fee;
  if (!TryParseMoney(dlg.edtAmount->text().toStdString(), fee.Rate)) {
    MessageBox(OwnerWidget(), "Cannot convert to currency.", "Invalid Amount", MB_ICONWARNING);
    return;
  }
  fee.AgeGroupID = ComboSelectedObject(dlg.cboAgeGroup);
  fee.PeriodID = ComboSelectedObject(dlg.cboPeriod);
  // Same order as InclusionBoxes, since the loop below pairs them by index. A disabled box starts
  // unticked and the user cannot tick it, so it gives false.
  bool* const flags[] = {&fee.Nappies, &fee.Breakfast,    &fee.MorningTea,
                         &fee.Lunch,   &fee.AfternoonTea, &fee.OtherMeals};
  for (size_t i = 0; i < boxes.size(); ++i) {
    *flags[i] = boxes[i]->isChecked();
  }
  // Rows belongs to the set that is sent, while the list row is only its display, so both are
  // added together.
  frame->NewFeeSet->Rows.push_back(fee);
  AddAgeGroupFeeRow(frame, fee);
  AutoSizeListViewColumns(frame->lvwAgeGroupFees);
}

// Completes the set held by the frame, sends it and shows the stored result. The levy is checked
// before anything is sent, so after a refused amount the set stays in the frame and the user can
// correct the amount and send again.
void TApprovalsFrame::btnSaveFeeSetClick() {
  TFeesFrame* frame = FeesFrame();
  if (!frame || IsRepeatClick(frame->btnSendFees) || !frame->NewFeeSet) {
    return;
  }
  TUpdateFeesHeader& fees = *frame->NewFeeSet;
  fees.AdditionalLevy = frame->chkAdditionalLevy->isChecked();
  if (fees.AdditionalLevy) {
    if (!TryParseMoney(frame->edtLevyAmount->text().toStdString(), fees.LevyAmount)) {
      MessageBox(OwnerWidget(),
                 "Since the Additional Levy checkbox has been ticked,\r\nyou also need to provide "
                 "the weekly Levy Amount.",
                 "Invalid Levy Amount", MB_ICONWARNING);
      return;
    }
  } else {
    // An amount left in the box while the levy is unticked is ignored, and zero is sent.
    fees.LevyAmount = Currency();
  }
  fees.AdditionalComments = CommentSent(frame->mmoComment);
  // Trimmed first and cut after, so blanks in front do not use up the 50 characters.
  fees.Email = CutToChars(Trim(frame->edtEmail->text().toStdString()), 50);
  fees.Phone = CutToChars(Trim(frame->edtPhone->text().toStdString()), 30);
  fees.Website = CutToChars(Trim(frame->edtWebsite->text().toStdString()), 100);
  // The returned id drives both steps that follow: the date list is filled again with it, and
  // ShowFeeSet reads the header back by it.
  frame->ShownFeeHeaderID = gateway_.UpdateFees(fees);
  FillDateList(frame->lbxFeeHeaderDoE, gateway_,
               Format(kFeeSetDatesSql, fees.LocationID, fees.CareType), frame->ShownFeeHeaderID);
  // Must come last, because it resets NewFeeSet and fees is a reference to that object.
  ShowFeeSet(frame);
}

}  // namespace qb
