/*
 * Builds the dialogs that gather criteria for IS case and IS case claim queries, and copies those
 * criteria into the query records. Choosing an approval drives the rest: the combo unpacks its
 * ids, then runs a callback that zeroes the dependent ids and refills the dependent combos from
 * the database. Later choices in those combos are written straight into dialog fields. FillQuery
 * then reads the fields, combo positions and edit boxes, with 0 standing for a criterion not
 * given.
 */
#include "ccms/iscases/ui/is_query_dlgs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/short_string_list.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// The approval combo reads these columns by position, so their order must stay: location, care
// type, then the text shown. Rows with care type 0 are left out.
constexpr char kApprovalsSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.CCBApprovalId\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.CareType)<>0));";
// The id comes first and the text second, as FillComboFromSql expects. The two %d take the
// location, then the care type.
constexpr char kApprovalCasesSql[] =
    "SELECT ISCases.ISCaseDBID, ISCases.ISCaseId\r\n"
    "FROM ISCases INNER JOIN ISCaseFundings ON ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID\r\n"
    "WHERE (((ISCaseFundings.LocationID)=%d) AND ((ISCaseFundings.CareType)=%d));";
constexpr char kApprovalClaimsSql[] =
    "SELECT ISCaseClaims.ISCaseClaimDBID, ISCaseClaims.ISCaseClaimId\r\n"
    "FROM ISCaseClaims\r\n"
    "WHERE (((ISCaseClaims.LocationID)=%d) AND ((ISCaseClaims.CareType)=%d));";
constexpr char kOptionalNote[] = "(All the criteria below are optional)";

// Tests for Null first, so a row without text still gives an item, with an empty caption.
QString Text(const Field& f) {
  return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

}  // namespace

// The form goes into the outer layout before the buttons, so rows added to it later still appear
// above OK and Cancel.
QFormLayout* NewQueryLayout(QDialog* dialog, const char* caption) {
  dialog->setWindowTitle(QString::fromLatin1(caption));
  auto* outer = new QVBoxLayout(dialog);
  outer->addWidget(new QLabel(QString::fromLatin1(kOptionalNote), dialog));
  auto* form = new QFormLayout();
  outer->addLayout(form);
  AddOkCancel(dialog, outer);
  return form;
}

// The activated signal comes only from the user's own choice, not from refilling or
// setCurrentIndex. Code that refills the combo must therefore reset the target itself. The target
// is held by reference and must stay alive as long as the combo can signal.
void TrackChoice(QComboBox* combo, int32_t& target) {
  QObject::connect(combo, &QComboBox::activated, combo,
                   [combo, &target] { target = ChosenObject(combo); });
}

void FillComboFromSql(QComboBox* combo, TVyDataModule& gateway, const std::string& sql) {
  combo->clear();
  ForEachRow(gateway, sql, [combo](Fields& f) { combo->addItem(Text(f[1]), f[0].AsInteger()); });
  // Qt makes the first item added to an empty combo current, so without this the first row would
  // look chosen while the tracked id was still 0.
  combo->setCurrentIndex(-1);
}

TISApprovalCombo::TISApprovalCombo(QWidget* parent, TVyDataModule& gateway) : QComboBox(parent) {
  setObjectName(QStringLiteral("cboApprovalID"));
  // Packs both ids into one item object: location 3 with care type 2 becomes 3 * 256 + 2 = 770.
  // Care types must stay within 0 to 255, or they would spill into the location.
  ForEachRow(gateway, kApprovalsSql,
             [this](Fields& f) { addItem(Text(f[2]), f[0].AsInteger() * 256 + f[1].AsInteger()); });
  setCurrentIndex(-1);
  connect(this, &QComboBox::activated, this, &TISApprovalCombo::Choose);
}

// Undoes the packing by division: 770 gives quotient 3, the location, and remainder 2, the care
// type. A negative index leaves both at 0. The ids are stored before OnChosen runs because the
// callbacks read them to build their SELECTs.
void TISApprovalCombo::Choose(int index) {
  uint16_t location = 0;
  uint16_t careType = 0;
  if (index >= 0) {
    DivMod(static_cast<uint32_t>(itemData(index).toInt()), 256, location, careType);
  }
  LocationID = location;
  CareType = careType;
  if (OnChosen) {
    OnChosen();
  }
}

void FillApprovalISCases(QComboBox* combo, TVyDataModule& gateway, int32_t locationID,
                         int32_t careType) {
  FillComboFromSql(combo, gateway, Format(kApprovalCasesSql, locationID, careType));
}

int32_t ChosenObject(const QComboBox* combo) {
  return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

// With nothing chosen the index is -1, so the result is 0; the first item gives 1 and the third
// gives 3.
int32_t ChosenPosition(const QComboBox* combo) {
  return combo->currentIndex() + 1;
}

int32_t UpdatedSinceOf(const QLineEdit* edit) {
  TDateTime since = 0;
  return TryStrToDateTime(edit->text().toStdString(), since) ? DateTimeToLongTime(since) : 0;
}

// Makes the shared controls but leaves them out of the form, because the case combo belongs to the
// derived dialog. That dialog must create its combo and then call LayOutCriteria.
TCaseQueryDlg::TCaseQueryDlg(QWidget* owner, TVyDataModule& gateway, const char* name,
                             const char* caption)
    : QDialog(owner), Form(NewQueryLayout(this, caption)), gateway_(gateway) {
  setObjectName(QString::fromLatin1(name));
  cboApprovalID = new TISApprovalCombo(this, gateway);
  cboISCaseStatuses = NewDropDownList(this, "cboISCaseStatuses");
  edtStartDateFrom = NewEdit(this, "edtStartDateFrom");
  edtStartDateTo = NewEdit(this, "edtStartDateTo");
  edtEndDateFrom = NewEdit(this, "edtEndDateFrom");
  edtEndDateTo = NewEdit(this, "edtEndDateTo");
  edtUpdatedSince = NewEdit(this, "edtUpdatedSince");
  chkEndDateEmpty = new QCheckBox(this);
  chkEndDateEmpty->setObjectName(QStringLiteral("chkEndDateEmpty"));
  cboISCaseTypes = NewDropDownList(this, "cboISCaseTypes");
}

void TCaseQueryDlg::LayOutCriteria(const char* casesCaption, QComboBox* cases) {
  QFormLayout* form = Form;
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QString::fromLatin1(casesCaption), cases);
  form->addRow(QStringLiteral("IS Case Status:"), cboISCaseStatuses);
  form->addRow(QStringLiteral("Start Date From:"), edtStartDateFrom);
  form->addRow(QStringLiteral("Start Date To:"), edtStartDateTo);
  form->addRow(QStringLiteral("End Date From:"), edtEndDateFrom);
  form->addRow(QStringLiteral("End Date To:"), edtEndDateTo);
  form->addRow(QStringLiteral("End Date Empty:"), chkEndDateEmpty);
  form->addRow(QStringLiteral("Updated Since:"), edtUpdatedSince);
  form->addRow(QStringLiteral("IS Case Type:"), cboISCaseTypes);
}

void TCaseQueryDlg::ListApprovalCases(QComboBox* cases, int32_t& chosenCase, const char* casesSql) {
  cboApprovalID->OnChosen = [this, cases, &chosenCase, casesSql] {
    // Refilling does not trigger TrackChoice, so without this reset a case of the previous
    // approval would stay in the query.
    chosenCase = 0;
    FillComboFromSql(cases, gateway_,
                     Format(casesSql, cboApprovalID->LocationID, cboApprovalID->CareType));
  };
  // Both the callback above and this connection keep a reference to chosenCase, and the callback
  // also keeps the casesSql pointer, so neither may be a short-lived local of the caller.
  TrackChoice(cases, chosenCase);
}

int32_t TCaseQueryDlg::DateOf(const QLineEdit* edit) {
  return ParseDateText(edit->text().toStdString());
}

TQueryISCaseDlg::TQueryISCaseDlg(QWidget* owner, TVyDataModule& gateway)
    : TCaseQueryDlg(owner, gateway, "QueryISCaseDlg", "Query IS Case"),
      cboISCases(NewDropDownList(this, "cboISCases")) {
  LayOutCriteria("IS Case:", cboISCases);
  ListApprovalCases(cboISCases, ISCaseDBID, kApprovalCasesSql);
}

// A date that cannot be read becomes 0, the same as an empty box. Status and type are sent as list
// positions, so the order in which those combos are filled decides the numbers sent.
void TQueryISCaseDlg::FillQuery(TQueryISCase& query) const {
  query.LocationID = cboApprovalID->LocationID;
  query.CareType = cboApprovalID->CareType;
  query.ISCaseDBID = ISCaseDBID;
  query.ISStartDateFrom = DateOf(edtStartDateFrom);
  query.ISStartDateTo = DateOf(edtStartDateTo);
  query.ISEndDateFrom = DateOf(edtEndDateFrom);
  query.ISEndDateTo = DateOf(edtEndDateTo);
  query.ISEndDateEmpty = chkEndDateEmpty->isChecked();
  query.ISCaseStatusID = ChosenPosition(cboISCaseStatuses);
  query.UpdatedSince = UpdatedSinceOf(edtUpdatedSince);
  query.ISCaseTypeID = ChosenPosition(cboISCaseTypes);
}

TQueryISCaseClaimDlg::TQueryISCaseClaimDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("QueryISCaseClaimDlg"));
  QFormLayout* form = NewQueryLayout(this, "Query IS Case Claim");
  cboApprovalID = new TISApprovalCombo(this, gateway);
  cboISCases = NewDropDownList(this, "cboISCases");
  cboISCaseClaims = NewDropDownList(this, "cboISCaseClaims");
  cboISCaseClaimStatuses = NewDropDownList(this, "cboISCaseClaimStatuses");
  cboISCaseTypes = NewDropDownList(this, "cboISCaseTypes");
  edtWeekEnd = NewEdit(this, "edtWeekEnd");
  edtUpdatedSince = NewEdit(this, "edtUpdatedSince");
  form->addRow(QStringLiteral(" ApprovalId:"), cboApprovalID);
  form->addRow(QStringLiteral("IS Case:"), cboISCases);
  form->addRow(QStringLiteral("IS Case Claim:"), cboISCaseClaims);
  form->addRow(QStringLiteral("IS Claim Status:"), cboISCaseClaimStatuses);
  form->addRow(QStringLiteral("Week Ending:"), edtWeekEnd);
  form->addRow(QStringLiteral("Updated Since:"), edtUpdatedSince);
  form->addRow(QStringLiteral("IS Case Type:"), cboISCaseTypes);
  // Cases and claims both depend on the approval alone: choosing a case does not narrow the claims
  // listed. Each id is cleared along with its combo's refill so that neither outlives the list it
  // came from.
  cboApprovalID->OnChosen = [this] {
    const int32_t location = cboApprovalID->LocationID;
    const int32_t careType = cboApprovalID->CareType;
    ISCaseDBID = 0;
    FillApprovalISCases(cboISCases, gateway_, location, careType);
    ISCaseClaimDBID = 0;
    FillComboFromSql(cboISCaseClaims, gateway_, Format(kApprovalClaimsSql, location, careType));
  };
  TrackChoice(cboISCases, ISCaseDBID);
  TrackChoice(cboISCaseClaims, ISCaseClaimDBID);
  TrackChoice(cboISCaseTypes, ISCaseTypeID);
}

void TQueryISCaseClaimDlg::FillQuery(TQueryISCaseClaim& query) const {
  query.LocationID = cboApprovalID->LocationID;
  query.CareType = cboApprovalID->CareType;
  query.ISCaseDBID = ISCaseDBID;
  query.ISCaseClaimDBID = ISCaseClaimDBID;
  query.ISCaseClaimStatusID = ChosenPosition(cboISCaseClaimStatuses);
  query.WeekEnd = ParseDateText(edtWeekEnd->text().toStdString());
  query.UpdatedSince = UpdatedSinceOf(edtUpdatedSince);
  // The type comes from the item's object, so unlike the status it does not depend on the order of
  // the list.
  query.ISCaseTypeID = ISCaseTypeID;
}

// Entries are appended without clearing the combo first. The limit itself is excluded: a limit of
// 4 keeps entries with Data 3 but not 4.
void AddListEntries(QComboBox* combo, const TShortStringList& list, int32_t belowID) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetData(i) < belowID) {
      combo->addItem(QString::fromStdString(list.GetString(i)), list.GetData(i));
    }
  }
  combo->setCurrentIndex(-1);
}

// Without a match nothing is added, and if several entries share the id each is added. Items
// already in the combo stay, but the current choice is dropped.
void AddListEntry(QComboBox* combo, const TShortStringList& list, int32_t id) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetData(i) == id) {
      combo->addItem(QString::fromStdString(list.GetString(i)), id);
    }
  }
  combo->setCurrentIndex(-1);
}

void AddListEntries(QComboBox* combo, const TIDNameList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    combo->addItem(QString::fromStdString(list.Name(i)), list.ID(i));
  }
  combo->setCurrentIndex(-1);
}

}  // namespace qb
