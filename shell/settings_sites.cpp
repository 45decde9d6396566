// The Locations and Funding Approvals tabs of the settings form: every
// change is written to the server at once.

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/scrambler.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/soap/soap_errors.h"
#include "server/vy_data_module.h"
#include "shell/add_funding_dlg.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/mini_mask.h"
#include "shell/controls/select_item_dlg.h"
#include "shell/controls/template_dialog.h"
#include "shell/location_props_dlg.h"
#include "shell/settings_form.h"

namespace qb {

namespace {

// Lists locations and funding approvals, and carries adding, editing, ending and deleting through
// to the server. The handlers share a pattern: pick the record, ask in a dialog where one is
// needed, refuse conflicts, run the SQL or gateway call, then bring memory and the lists up to
// date. That order leaves the memory copy alone when the server step throws. locations_ and
// approvals_ hold the records; approval rows store record addresses, so FillApprovalsList must run
// after approvals_ loses a record.
constexpr int kMaxScrambledPassword = 30;

// "Review Session Places": every session type with its maximum; the one
// chosen opens in its properties dialog.
void ReviewSessionPlaces(QWidget* dlg, TVyDataModule& gateway, int fontScale) {
  TSelectItemParams params;
  params.Caption = "Maxm Attendees Each Session";
  params.OkText = "Change";
  params.UseObjects = true;
  auto rs = gateway.GetRecordset(
      "SELECT SessionTypes.SessTypeID, SessionTypes.SessionType, SessionTypes.MaxAttend\r\nFROM "
      "SessionTypes;");
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    // A null name becomes empty text and a null maximum becomes 0, so the row still appears. A
    // type called Morning with a maximum of 30 reads "Morning - 30", and the item carries its
    // SessTypeID.
    const std::string name = f[1].IsNull() ? std::string() : f[1].AsString();
    params.Items.push_back(
        {name + " - " + std::to_string(f[2].IsNull() ? 0 : f[2].AsInteger()), f[0].AsInteger()});
  }
  rs->Close();
  if (params.Items.empty()) {
    MessageBox(dlg, "No Session Types have yet been added to this funding approval.",
               "No Sessions To Review", MB_ICONINFORMATION);
    return;
  }
  const int chosen = ShowSelectItemDlg(dlg, params);
  // The result is the SessTypeID of the chosen item, so it can go straight to the properties
  // dialog. The opener must be set by now; btnEditFundingClick offers this review only when it is.
  if (chosen != params.CancelResult) {
    SessionPropsOpener()(dlg, chosen, fontScale);
  }
}

// The fields the funding dialog edits; site and care type are the key.
void CopyEditedFields(const TFundingDlgParams& params, TApproval& approval) {
  approval.CCBApprovalId = params.CCBApprovalId;
  approval.ApprovalDate = params.ApprovalDate;
  approval.EnrolmentAdvance = params.EnrolmentAdvance;
  approval.CCMSLoginName = params.CCMSLoginName;
  // The record in memory keeps the password as the dialog gave it, while the SQL gets the
  // scrambled text. The change test in btnEditFundingClick relies on this, as it compares two
  // unscrambled values.
  approval.CCMSPassword = params.CCMSPassword;
  approval.Places = params.Places;
}

// Short form for splicing whole numbers into SQL text, where they need no quotes.
std::string N(int32_t n) {
  return std::to_string(n);
}

// Picks out one Funding row by its two-part key. Location 3 with care type 1 gives "WHERE
// (((Funding.LocationID)=3) AND ((Funding.CareType)=1));". The closing semicolon means this must
// be the last piece of a statement.
std::string KeyWhere(const TApproval& a) {
  return "WHERE (((Funding.LocationID)=" + N(a.LocationID) +
         ") AND ((Funding.CareType)=" + N(a.CareType) + "));";
}

// Looks at whether the recordset starts at its end, so no record is read and the selected columns
// do not matter.
bool HasRows(TVyDataModule& gateway, const std::string& sql) {
  auto rs = gateway.GetRecordset(sql);
  bool any = !rs->Eof();
  rs->Close();
  return any;
}

// One date, or 0 when cancelled or not a date.
int32_t AskEndDate(QWidget* owner, int fontScale) {
  TTemplateDialog dlg(owner, QStringLiteral("End Funding Approval"), TemplateFontSize(fontScale),
                      IDCANCEL);
  auto* edit = new QLineEdit(&dlg);
  SetDlgItemId(edit, 101);
  TMiniMask* mask =
      AttachMiniMask(edit, QStringLiteral("!#9/#9/0000;1;_"), QStringLiteral("Invalid End Date"),
                     QStringLiteral("__/__/____"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
  SetDlgItemId(buttons->button(QDialogButtonBox::Ok), IDOK);
  SetDlgItemId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
  // Execute returns the value passed to EndDialog, so both buttons are wired to it by hand.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg] { dlg.EndDialog(IDOK); });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, [&dlg] { dlg.EndDialog(IDCANCEL); });
  auto* layout = new QVBoxLayout(&dlg);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  if (dlg.Execute() != IDOK) {
    return 0;
  }
  // The day number goes back to btnEndApprClick, which treats 0 as nothing to do; a cancelled
  // dialog and an unusable date therefore end the same way.
  return ParseDateText(mask->GetText().toStdString());
}

}  // namespace

// Rebuilds the list from locations_, dropping the user's selection. With no locations loaded the
// list is left empty.
void TSettingsForm::FillLocationsList() {
  lvLocations_->clear();
  if (!locations_) {
    return;
  }
  // GetLocation signals the end with a null pointer, so no count is needed.
  for (int i = 0; const TLocationRec* rec = locations_->GetLocation(i); ++i) {
    QString type;
    QString crn = QStringLiteral("n/a");
    // Types 1 and 2 show "n/a" for the CRN; any other value is shown as Registered Care with the
    // location's own CRN.
    if (rec->SiteType == 1) {
      type = QStringLiteral("School Age Care");
    } else if (rec->SiteType == 2) {
      type = QStringLiteral("Day Care");
    } else {
      type = QStringLiteral("Registered Care");
      crn = QString::fromStdString(LocationCRN(*rec));
    }
    auto* item = new QTreeWidgetItem(
        lvLocations_,
        {QString::fromStdString(LocationName(*rec)), QString::fromStdString(LocationAbbrev(*rec)),
         QString::fromStdString(LocationPostCode(*rec)), type, crn});
    // The row keeps the ID rather than an address, and btnEditLocationClick looks the record up by
    // it.
    item->setData(0, Qt::UserRole, rec->LocationID);
  }
}

// Rebuilds the rows from approvals_, which must exist. Without loaded locations the site column
// stays blank, but the approvals are still listed.
void TSettingsForm::FillApprovalsList() {
  lvApprovals_->clear();
  for (TApproval* a : *approvals_) {
    auto* item = new QTreeWidgetItem(
        lvApprovals_,
        {QString::fromStdString(locations_ ? locations_->SiteAbbrev(a->LocationID) : ""),
         QLatin1String(TLocations::CareTypeCode(a->CareType)),
         QString::fromStdString(a->CCBApprovalId),
         QString::fromStdString(DayNoToText(a->ApprovalDate)),
         QString::fromStdString(DayNoToText(a->EndDate)),
         a->EnrolmentAdvance ? QStringLiteral("Yes") : QStringLiteral("No"),
         QString::number(a->Places), QString::fromStdString(a->CCMSLoginName)});
    item->setTextAlignment(3, Qt::AlignRight);
    item->setTextAlignment(4, Qt::AlignRight);
    item->setTextAlignment(5, Qt::AlignCenter);
    // The row borrows the record's address and does not own it. Once approvals_ deletes a record,
    // its row must go too, or ChosenApproval would hand out a dead pointer.
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(a)));
  }
}

// Compares the IDs exactly, including case, and gives null when none matches. The loop runs to the
// end, so the last match wins if there are several.
TApproval* TSettingsForm::FindApprovalByID(const std::string& approvalId) const {
  TApproval* found = nullptr;
  for (TApproval* a : *approvals_) {
    if (a->CCBApprovalId == approvalId) {
      found = a;
    }
  }
  return found;
}

// Gives the approval a button should act on, or null after telling the user why there is none. A
// single approval is taken without a selection; with two or more, a row must be selected.
// noneCaptionId titles the message for an empty list, so each button can have its own.
TApproval* TSettingsForm::ChosenApproval(int noneCaptionId) {
  if (approvals_->Count() == 0) {
    MsgBoxIds(this, 12, noneCaptionId, MB_ICONWARNING);
    return nullptr;
  }
  if (approvals_->Count() == 1) {
    return approvals_->GetItem(0);
  }
  QTreeWidgetItem* item = lvApprovals_->currentItem();
  // A tree can have a current item that is not selected, so both are tested; otherwise a button
  // could act on a row that is not highlighted.
  if (!item || !item->isSelected()) {
    MsgBoxIds(this, 13, 259, MB_ICONWARNING);
    return nullptr;
  }
  return reinterpret_cast<TApproval*>(item->data(0, Qt::UserRole).value<quintptr>());
}

// Replaces the whole location list from the server. Treat TLocationRec pointers taken earlier as
// dead after this call.
void TSettingsForm::ReloadLocations() {
  locations_.reset();
  locations_ = LoadLocations(gateway_);
  FillLocationsList();
}

void TSettingsForm::btnAddLocationClick() {
  // At the limit the button does nothing, and the dialog is not even opened. The rows stand for
  // the locations, as FillLocationsList adds one for each.
  if (lvLocations_->topLevelItemCount() >= kMaxLocations) {
    return;
  }
  TLocationDlgParams params;
  if (!ShowLocationPropsDlg(this, params, fontScale_)) {
    return;
  }
  const TLocationRec& rec = params.Location;
  gateway_.AddNewLocation(LocationName(rec), LocationAbbrev(rec), LocationPostCode(rec),
                          LocationCRN(rec), static_cast<int32_t>(rec.SiteType));
  // The new record is read back from the server instead of being built here, which is how its
  // LocationID reaches the list.
  ReloadLocations();
}

void TSettingsForm::btnEditLocationClick() {
  if (!locations_ || locations_->CountLocations() == 0) {
    return;
  }
  TLocationRec* rec = nullptr;
  // A lone location needs no selection. Otherwise rec stays null unless a row is selected, and the
  // test below turns that into a message.
  if (locations_->CountLocations() == 1) {
    rec = locations_->GetLocation(0);
  } else if (QTreeWidgetItem* item = lvLocations_->currentItem(); item && item->isSelected()) {
    rec = locations_->FindByID(item->data(0, Qt::UserRole).toInt());
  }
  if (!rec) {
    MsgBoxIds(this, 9, 263, MB_ICONWARNING);
    return;
  }
  TLocationDlgParams params;
  params.EditMode = true;
  // The dialog works on a copy, so cancelling leaves the record untouched. The copy also carries
  // the LocationID that the UPDATE uses as its key.
  params.Location = *rec;
  if (!ShowLocationPropsDlg(this, params, fontScale_)) {
    return;
  }
  const TLocationRec& edited = params.Location;
  gateway_.ExecuteSQL("UPDATE Locations SET Location = " + QuotedStr(LocationName(edited)) +
                      ", SiteAbbrev = " + QuotedStr(LocationAbbrev(edited)) +
                      ", PostCode = " + QuotedStrOrNull(LocationPostCode(edited)) +
                      ", RegCarerCRN = " + QuotedStrOrNull(LocationCRN(edited)) +
                      "\r\nWHERE ((Locations.LocationID)=" + N(edited.LocationID) + ");");
  *rec = edited;
  FillLocationsList();
  // The approvals list shows the site abbreviation, which may just have changed.
  FillApprovalsList();
}

void TSettingsForm::btnAddFundingClick() {
  if (!locations_) {
    return;
  }
  TFundingDlgParams params;
  // Reduces the form's scale to one of two sizes: 12 becomes 10, and 15 becomes 13.
  params.FontScale = fontScale_ >= 13 ? 13 : 10;
  params.Locations = locations_.get();
  params.ChooseLocation = locations_->CountLocations() > 1;
  if (!ShowAddFundingDlg(this, params)) {
    return;
  }
  // A location can have one approval for each care type. This pair is the key that later
  // statements use to find the Funding row, so a second one is refused before the insert.
  for (const TApproval* a : *approvals_) {
    if (a->LocationID == params.LocationID && a->CareType == params.CareType) {
      MessageBox(
          this, MessageText(11),
          std::string("Duplicate ") + TLocations::CareTypeCode(params.CareType) + " Approval",
          MB_ICONWARNING);
      return;
    }
  }
  if (const TApproval* other = FindApprovalByID(params.CCBApprovalId)) {
    std::string code = TLocations::CareTypeCode(other->CareType);
    std::string text;
    // An ID already in use is refused in every case; this test just picks the message. Two
    // different care types adding up to 3, such as 1 and 2, at the same location get their own
    // wording, and other clashes name the place.
    if (other->LocationID == params.LocationID && other->CareType + params.CareType == 3) {
      text = Format(LoadStr(12), code);
    } else {
      std::string where = other->LocationID == params.LocationID
                              ? std::string("this location")
                              : LocationName(*locations_->FindByID(other->LocationID));
      text = Format(LoadStr(13), code, where);
    }
    MsgBoxCaptionId(this, text, 116, MB_ICONWARNING);
    return;
  }
  // The length limit applies to the scrambled text, because that is what is stored: 30 characters
  // pass and 31 are refused before any SQL runs.
  std::string scrambled = ScrambleText(params.CCMSPassword);
  if (scrambled.size() > kMaxScrambledPassword) {
    MsgBoxIds(this, 433, 434, MB_ICONERROR);
    return;
  }
  gateway_.ExecuteSQL(
      "INSERT INTO Funding (LocationID, CareType, CCBApprovalId, ApprovalDate, EnrolmentAdvance, "
      "CCMSLoginName, CCMSPassword, Places)\r\nVALUES (" +
      N(params.LocationID) + ", " + N(params.CareType) + ", " +
      QuotedStrOrNull(params.CCBApprovalId) + ", " + N(params.ApprovalDate) + ", " +
      BooleanText(params.EnrolmentAdvance) + ", " + QuotedStrOrNull(params.CCMSLoginName) + ", " +
      QuotedStrOrNull(scrambled) + ", " + N(params.Places) + ");");
  // Mirrors the inserted row in memory. The two key fields are set here because CopyEditedFields
  // leaves them out.
  auto approval = std::make_unique<TApproval>();
  approval->LocationID = params.LocationID;
  approval->CareType = params.CareType;
  CopyEditedFields(params, *approval);
  // Ownership passes to the list, so approval must not be used after this line.
  approvals_->Add(std::move(approval));
  FillApprovalsList();
}

// Edits one approval in stages: run the dialog, make all the refusal checks, write the changed
// columns, then compare Places with the session types. The approval keeps its old values until the
// UPDATE has run, since the checks and the change tests compare against them.
void TSettingsForm::btnEditFundingClick() {
  TApproval* approval = ChosenApproval(107);
  if (!approval || !locations_) {
    return;
  }
  TFundingDlgParams params;
  params.EditMode = true;
  params.FontScale = fontScale_ >= 13 ? 13 : 10;
  params.LocationID = approval->LocationID;
  params.CareType = approval->CareType;
  params.CCBApprovalId = approval->CCBApprovalId;
  params.ApprovalDate = approval->ApprovalDate;
  params.Locations = locations_.get();
  params.ChooseLocation = locations_->CountLocations() > 1;
  params.EnrolmentAdvance = approval->EnrolmentAdvance;
  params.CCMSLoginName = approval->CCMSLoginName;
  params.CCMSPassword = approval->CCMSPassword;
  params.Places = approval->Places;
  if (SessionPropsOpener()) {
    // The lambda refers to params and is stored inside it, so it is valid while params lives,
    // which covers the dialog call below.
    params.ReviewSessionPlaces = [this, &params](QWidget* dlg) {
      ReviewSessionPlaces(dlg, gateway_, params.FontScale);
    };
  }
  if (!ShowAddFundingDlg(this, params)) {
    return;
  }
  const std::string loc = N(approval->LocationID);
  const std::string care = N(approval->CareType);
  // Every refusal is checked before anything is deleted or changed.
  const bool idChanged = params.CCBApprovalId != approval->CCBApprovalId;
  if (idChanged) {
    // The new ID differs from this approval's own, so a match is always another approval.
    if (const TApproval* other = FindApprovalByID(params.CCBApprovalId)) {
      std::string code = TLocations::CareTypeCode(other->CareType);
      if (other->LocationID == approval->LocationID && other->CareType + approval->CareType == 3) {
        MsgBoxCaptionId(this, Format(LoadStr(12), code), 116, MB_ICONWARNING);
      } else {
        std::string where = other->LocationID == approval->LocationID
                                ? std::string("this location")
                                : LocationName(*locations_->FindByID(other->LocationID));
        MsgBoxCaptionId(this, Format(LoadStr(13), code, where), 116, MB_ICONWARNING);
      }
      return;
    }
    // Enrolments with a status other than 0 or 5 block the ID change. The query gives one yes or
    // no for the Funding row; if that row is not found, the answer counts as no.
    auto rs = gateway_.GetRecordset(
        "SELECT Exists (SELECT * FROM Enrolments WHERE "
        "(((Enrolments.LocationID)=(Funding.LocationID)) "
        "AND ((Enrolments.CareType)=(Funding.CareType)) AND ((Enrolments.Status)<>0) AND "
        "((Enrolments.Status)<>5))) AS HasEnrolments\r\nFROM Funding\r\nWHERE "
        "(((Funding.LocationID)=" +
        loc + ") AND ((Funding.CareType)=" + care + "));");
    bool hasEnrolments = !rs->Eof() && rs->Fields()[0].AsBoolean();
    rs->Close();
    if (hasEnrolments) {
      MessageBox(this,
                 "CCMS Enrolments have already been created for this Approval Id.\r\n\r\nYou will "
                 "need the help of Tessaly Software to change its value.",
                 "Cannot Change CCB Approval Id", MB_ICONWARNING);
      return;
    }
  }
  std::string scrambled = ScrambleText(params.CCMSPassword);
  if (scrambled.size() > kMaxScrambledPassword) {
    MsgBoxIds(this, 433, 434, MB_ICONERROR);
    return;
  }
  // Moving the start earlier cannot leave existing records before it, so the two checks below run
  // only for a later date.
  const bool dateLater = params.ApprovalDate > approval->ApprovalDate;
  const std::string date = N(params.ApprovalDate);
  if (dateLater) {
    // Refuses when an enrolment with a non-zero status starts before the new date. If the start
    // moves from day 100 to 130, such an enrolment on day 120 stops the edit; with status 0 it
    // passes here and is moved to 130 further down.
    if (HasRows(gateway_,
                "SELECT Enrolments.ChildID\r\nFROM Enrolments\r\nWHERE "
                "(((Enrolments.LocationID)=" +
                    loc + ") AND ((Enrolments.CareType)=" + care +
                    ") AND ((Enrolments.StartDate)<" + date + ") AND ((Enrolments.Status)<>0));")) {
      MessageBox(this,
                 "Enrolments that start earlier than the new Start Date\r\nhave already been "
                 "successfully submitted.",
                 "Cannot Post-date Start Date", MB_ICONWARNING);
      return;
    }
    // Sessions are linked to the approval through their session type. The test is strictly
    // earlier, so a session on the new start date itself is allowed.
    if (HasRows(gateway_,
                "SELECT DISTINCT Sessions.SessTypeID\r\nFROM SessionTypes INNER JOIN Sessions ON "
                "SessionTypes.SessTypeID = Sessions.SessTypeID\r\nWHERE (((Sessions.SessionDate)<" +
                    date + ") AND ((SessionTypes.LocationID)=" + loc +
                    ") AND ((SessionTypes.CareType)=" + care + "));")) {
      MessageBox(this,
                 "There are sessions that precede the new start date.\r\n\r\nYou will have to "
                 "delete those sessions before setting\r\nthe Start Date to a later date.",
                 "Sessions before Start Date", MB_ICONWARNING);
      return;
    }
  }
  // A new ID drops the ServiceDetails rows of this location and care type and sets the default
  // person back to 0. This happens before Funding gets the new ID.
  if (idChanged) {
    gateway_.ExecuteSQL("DELETE FROM ServiceDetails\r\nWHERE (((ServiceDetails.LocationID)=" + loc +
                        ") AND ((ServiceDetails.CareType)=" + care + "));");
    gateway_.ExecuteSQL(
        "UPDATE Funding SET Funding.DefaultAuthPersonID = 0\r\nWHERE (((Funding.LocationID)=" +
        loc + ") AND ((Funding.CareType)=" + care + ") AND ((Funding.DefaultAuthPersonID)<>0));");
  }
  if (dateLater) {
    // Only status 0 enrolments are moved, up to the new start date; the check above has already
    // refused the edit if others started earlier.
    gateway_.ExecuteSQL("UPDATE Enrolments SET Enrolments.StartDate = " + date +
                        "\r\nWHERE (((Enrolments.StartDate)<" + date +
                        ") AND ((Enrolments.LocationID)=" + loc +
                        ") AND ((Enrolments.CareType)=" + care + ") AND ((Enrolments.Status)=0));");
  }
  // Collects one assignment for each changed column, so the UPDATE leaves the other columns of the
  // row alone.
  std::vector<std::string> items;
  if (params.ApprovalDate != approval->ApprovalDate) {
    items.push_back("ApprovalDate = " + date);
  }
  if (idChanged) {
    items.push_back("CCBApprovalId = " + QuotedStrOrNull(params.CCBApprovalId));
  }
  if (params.EnrolmentAdvance != approval->EnrolmentAdvance) {
    items.push_back("EnrolmentAdvance = " + BooleanText(params.EnrolmentAdvance));
  }
  if (params.CCMSLoginName != approval->CCMSLoginName) {
    items.push_back("CCMSLoginName = " + QuotedStrOrNull(params.CCMSLoginName));
  }
  // The plain values are compared, but the scrambled text is what gets written.
  if (params.CCMSPassword != approval->CCMSPassword) {
    items.push_back("CCMSPassword = " + QuotedStrOrNull(scrambled));
  }
  if (params.Places != approval->Places) {
    items.push_back("Places = " + N(params.Places));
  }
  // With nothing changed there is no UPDATE, because an empty SET list would not be valid SQL. The
  // method still goes on to the Places check.
  if (!items.empty()) {
    gateway_.ExecuteSQL("UPDATE Funding SET " + StringsToCommaText(items) + "\r\n" +
                        KeyWhere(*approval));
    CopyEditedFields(params, *approval);
    FillApprovalsList();
  }

  // Gives at most one row, for this location and care type, and none when it has no session types;
  // then there is nothing to compare Places with.
  auto rs = gateway_.GetRecordset(
      "SELECT SessionTypes.LocationID, SessionTypes.CareType, Max(SessionTypes.MaxAttend) AS "
      "MaxOfMaxAttend, Sum(SessionTypes.MaxAttend) AS SumOfMaxAttend\r\nFROM SessionTypes\r\nGROUP "
      "BY SessionTypes.LocationID, SessionTypes.CareType\r\nHAVING (((SessionTypes.LocationID)=" +
      loc + ") AND ((SessionTypes.CareType)=" + care + "));");
  if (rs->Eof()) {
    return;
  }
  int32_t maxAttend = rs->Fields()["MaxOfMaxAttend"].AsInteger();
  int32_t sumAttend = rs->Fields()["SumOfMaxAttend"].AsInteger();
  rs->Close();
  // Places should lie between the largest session maximum and the sum of them all. With session
  // types of 20 and 30 the range is 30 to 50: 25 gets the first warning and 60 the second. The
  // edit is already stored, so these are only warnings.
  if (params.Places < maxAttend) {
    auto names = gateway_.GetRecordset(
        "SELECT SessionTypes.SessionType\r\nFROM SessionTypes\r\nWHERE "
        "(((SessionTypes.LocationID)=" +
        loc + ") AND ((SessionTypes.CareType)=" + care +
        ") AND ((SessionTypes.MaxAttend)=" + N(maxAttend) + "));");
    // Several session types can share the highest maximum; the message names the first one
    // returned.
    std::string name = names->Eof() ? std::string() : names->Fields()[0].AsString();
    names->Close();
    MessageBox(this,
               "The number of Places you have set (" + N(params.Places) +
                   ") is less than the maximum\r\nattendees given for \"" + name + "\" (ie. max " +
                   N(maxAttend) +
                   " attendees).\r\nPlease either:\r\na) reduce the maximum attendees at the above "
                   "session type, or\r\nb) re-edit the CCB Approval to increase itse number of "
                   "Places.\r\n\r\nPLEASE NOTE: The program will not be able to report "
                   "vacancies\r\nuntil this inconsistency is fixed.",
               "Places Number Inconsistent (Too Low)", MB_ICONWARNING);
  } else if (params.Places > sumAttend) {
    MessageBox(this,
               "The number of Places you have entered (" + N(params.Places) +
                   ") is more than total\r\nattendees allowed for sessions funded by this approval "
                   "(ie. " +
                   N(sumAttend) +
                   ").\r\nPlease either:\r\na) increase maximum attendees for the various session "
                   "types, or\r\nb) reduce the number of Places provided for this CCB "
                   "approval.\r\n\r\nPLEASE NOTE: The program will not be able to report "
                   "vacancies\r\nuntil this inconsistency is fixed.",
               "Places Number Inconsistent (Too High)", MB_ICONWARNING);
  }
}

void TSettingsForm::btnDeleteFundingClick() {
  TApproval* approval = ChosenApproval(49);
  if (!approval) {
    return;
  }
  try {
    // The statement is a string resource filled in with the two key numbers, location first and
    // care type second.
    gateway_.ExecuteSQL(Format(LoadStr(6), approval->LocationID, approval->CareType));
  } catch (const std::exception& e) {
    // When the server refuses, its own text is shown, and the approval stays both in memory and in
    // the list.
    MsgBoxCaptionId(this, e.what(), 261, MB_ICONERROR);
    return;
  }
  // Removed from memory only after the server has deleted it. approval must not be used from here
  // on, and the refill clears the row that still holds its address.
  approvals_->Delete(approvals_->IndexOf(approval));
  FillApprovalsList();
}

void TSettingsForm::btnEndApprClick() {
  TApproval* approval = ChosenApproval(107);
  if (!approval) {
    return;
  }
  int32_t endDate = AskEndDate(this, fontScale_);
  if (endDate == 0) {
    return;
  }
  // The server gets the date first, so if the call throws, the list goes on showing the old end
  // date.
  gateway_.SetFundingEndDate(approval->LocationID, approval->CareType, endDate);
  approval->EndDate = endDate;
  FillApprovalsList();
}

void TSettingsForm::btnTestCCMSClick() {
  TApproval* approval = ChosenApproval(107);
  if (!approval) {
    return;
  }
  try {
    // The test uses the credentials the server side has for this key; nothing from the form but
    // the location and care type is sent. The time that comes back is shown as proof of success.
    const int32_t clock = gateway_.TestCCMSCredentials(approval->LocationID, approval->CareType);
    MessageBox(this, "Time in Canberra is: " + LongTimeToText(clock), "Success",
               MB_ICONINFORMATION);
  } catch (const soap::ESOAPFault& e) {
    // Handlers are tried in order, so this one stands before the general clause. A SOAP fault is
    // an answer from the service and gets its fault code as the caption; other failures are titled
    // as connection errors.
    MessageBox(this, e.what(), TextAfterColon(e.FaultCode()), MB_ICONWARNING);
  } catch (const std::exception& e) {
    MessageBox(this, e.what(), "Error Connecting to CCMS", MB_ICONWARNING);
  }
}

}  // namespace qb
