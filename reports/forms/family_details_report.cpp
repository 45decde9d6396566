/*
 * Lays out the family details report on top of the family listing base and loads its data. The
 * constructor adds the children's extra fields and builds the bands; LoadFamilyDetails then runs
 * the queries for one family or for those with an active child. While printing, a family row loads
 * its contacts and narrows the children, and a child row narrows the notes, so the nested bands
 * follow the current row above them. The handlers read the form's members at print time, so the
 * form and the options have to outlive the print.
 */
#include "reports/forms/family_details_report.h"

#include "core/day_numbers.h"
#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

constexpr int kCustodyOrderOption = 2;
constexpr int kImmunisedOption = 3;

constexpr const char* kFamilyNameSql =
    "SELECT FamilyName, CustomerCRN, AccountName FROM Parents\r\nWHERE "
    "((Parents.ParentID)=%d);";
constexpr const char* kParentColumns =
    "SELECT Parents.ParentID, Parents.FamilyName, Parents.AccountName, Parents.BPAYCustRef, "
    "Parents.FirstName, Parents.LastName, Parents.RelationshipToChild, Parents.HAddress1, "
    "Parents.HAddress2, Parents.MAddress1, Parents.MAddress2, Parents.HomePhone, "
    "Parents.MPlaceOfWork, Parents.MBusAddress1, Parents.MBusAddress2, Parents.EmailAddresses, "
    "Parents.MBusPhone, Parents.MMobile, Parents.MedicareNo, Parents.DoctorName, "
    "Parents.DoctorAddress, Parents.DoctorPhone, Parents.CustomerCRN\r\nFROM Parents\r\n";
// The columns match the six data fields that the base and this form declare on adodsChildren, so a
// change here goes with a change there.
constexpr const char* kChildColumns =
    "SELECT FirstName, LastName, Birthdate, Grade, ChildID, ParentID\r\nFROM Child\r\n";
// The join lets the child conditions below, which name Child.ParentID and Child.Active, serve for
// the notes as well; only notes of active children are read.
constexpr const char* kNoteColumns =
    "SELECT ChildNotes.NoteID, ChildNotes.ChildID, ChildNotes.NoteDate, ChildNotes.Topic\r\nFROM "
    "Child INNER JOIN ChildNotes\r\nON Child.ChildID = ChildNotes.ChildID\r\n";
// One family.
constexpr const char* kFamilyParentWhere = "WHERE ((Parents.ParentID)=%d);";
constexpr const char* kFamilyChildWhere =
    "WHERE (((Child.ParentID)=%d) AND ((Child.Active)=True));";
// Every family with an active child.
constexpr const char* kActiveParentWhere =
    "WHERE ((Parents.ParentID) In (SELECT DISTINCT Child.ParentID FROM Child WHERE "
    "((Child.Active)=True)));";
constexpr const char* kActiveChildWhere = "WHERE ((Child.Active)=True);";

// Indexed by the option's value: 0 no entry, 1 set, 2 cleared.
constexpr const char* kImmunisedTexts[] = {"Not Set", "Yes", "No"};

// A caption and the column it names, at the left or the right of the band.
struct FamilyField {
  const char* label;  // null: the value continues the one above
  const char* caption;
  const char* field;  // null: a caption whose value is printed otherwise
  bool right;
  double top;
};
const FamilyField kFamilyFields[] = {
    {"lblAccountName", "Account Name:", "AccountName", false, 30},
    {"lblCustRef", "Cust Ref:", "BPAYCustRef", true, 30},
    {"lblMailingAddress", "Mailing Address:", "MAddress1", false, 48},
    {nullptr, nullptr, "MAddress2", false, 64},
    {"lblHomeAddress", "Home Address:", "HAddress1", true, 48},
    {nullptr, nullptr, "HAddress2", true, 64},
    {"lblHomePhone", "Home Phone:", "HomePhone", false, 82},
    {"lblEmailAddress", "Email Address:", "EmailAddresses", true, 82},
    {"lblParentName", "Name:", nullptr, false, 124},
    {"lblCRN", "CRN:", "CustomerCRN", true, 124},
    {"lblEmployer", "Employer:", "MPlaceOfWork", false, 142},
    {"lblWorkPhone", "Work Phone:", "MBusPhone", true, 142},
    {"lblWorkAddress", "Work address:", "MBusAddress1", false, 160},
    {nullptr, nullptr, "MBusAddress2", false, 176},
    {"lblMobile", "Mobile:", "MMobile", true, 160},
    {"lblDoctorName", "Name:", "DoctorName", false, 218},
    {"lblDoctorAddress", "Address:", "DoctorAddress", false, 236},
    {"lblDoctorPhone", "Phone:", "DoctorPhone", false, 254},
    {"lblMedicareNo", "Medicare No:", "MedicareNo", true, 218}};

}  // namespace

std::string MedicareNoText(const std::string& number) {
  if (number.empty()) {
    return {};
  }
  // A substr that starts beyond the end throws, so a part past the end becomes empty instead.
  // "21234" gives "2123", "4" and nothing, that is "2123 4 " with a closing space; characters
  // after the tenth are dropped.
  auto part = [&number](size_t from, size_t count) {
    return from < number.size() ? number.substr(from, count) : std::string();
  };
  return part(0, 4) + " " + part(4, 5) + " " + part(9, 1);
}

TFamilyDetailsReportForm::TFamilyDetailsReportForm(TVyDataModule& gateway)
    : TFamilyListingForm(gateway) {
  adodsChildren.AddDataField("Birthdate");
  adodsChildren.AddDataField("Grade", DataType::Empty, 10);
  adodsChildren.AddCalcField("AgeStr", DataType::VarWChar, 30);
  // This replaces the handler the base constructor set, so it calls CalcChildName itself; without
  // that call ChildName would no longer be filled.
  adodsChildren.OnCalcFields = [this](TDataSet& dataSet) {
    CalcChildName(dataSet);
    // Day number 0 counts as no birth date and leaves AgeStr empty. AsAtDate is read when the
    // field is calculated, so it has to be set by then.
    const int32_t birth = dataSet.FieldByName("Birthdate").AsInteger();
    dataSet.FieldByName("AgeStr").SetValue(
        Variant(birth == 0 ? std::string()
                           : Format("%s (%s)", DayNoToText(birth).c_str(),
                                    AgeTextShort(birth, AsAtDate).c_str())));
  };
  BuildLayout();
}

// Adds the family band first, then two branches below it: contacts with their details, and
// children with their notes. Passing contacts or children as the third argument of AddSubDetail
// makes the inner band repeat under its own row and not under the family.
void TFamilyDetailsReportForm::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "FamilyDetails";
  const double width = PrintableWidth();
  BuildFamilyBand();

  // The family's contacts and their details.
  auto* contacts = rep.AddSubDetail("subdtlContacts", 18);
  contacts->DataSet = &contactsSource_;
  contacts->BeforePrint = [this](TQRCustomBand&, bool&) { ContactBeforePrint(); };
  AddFormDBText(contacts, "dbtxtContactName", &contactsSource_, "ContactName", 20, 1, 260, 10,
                true);
  AddFormDBText(contacts, "dbtxtContactRelationship", &contactsSource_, "RelationshipToChild", 290,
                1, 240);
  auto* details = rep.AddSubDetail("subdtlContactDetails", 17, contacts);
  details->DataSet = &contactDetailsSource_;
  AddFormDBText(details, "dbtxtDescription", &contactDetailsSource_, "Description", 60, 0, 140);
  AddFormDBText(details, "dbtxtDetails", &contactDetailsSource_, "Details", 210, 0, 400);
  contacts->AddFooterBand("GroupFooterBand1", 8);

  // The active children with their notes.
  auto* children = rep.AddSubDetail("subdtlChildren", 40);
  children->DataSet = &childrenSource_;
  children->BeforePrint = [this](TQRCustomBand&, bool&) { subdtlChildrenBeforePrint(); };
  auto* header = children->AddHeaderBand("ChildrenHeader", 24);
  AddFormLine(header, "lnChildren", 2, width);
  AddFormLabel(header, "lblChildren", "Children", 0, 6, 120, 11, true);
  AddFormDBText(children, "dbtxtChildName", &childrenSource_, "ChildName", 0, 2, 240, 10, true);
  AddFormLabel(children, "lblDOB", "DOB:", 250, 2, 36);
  AddFormDBText(children, "dbtxtAgeStr", &childrenSource_, "AgeStr", 288, 2, 200);
  AddFormLabel(children, "lblGrade", "Grade:", 500, 2, 46);
  AddFormDBText(children, "dbtxtGrade", &childrenSource_, "Grade", 548, 2, 170);
  AddFormLabel(children, "lblImmunisedCaption", "Immunised:", 20, 21, 80);
  lblImmunised = AddFormLabel(children, "lblImmunised", "", 102, 21, 100);
  AddFormLabel(children, "lblCustodyOrder", "Custody Order:", 250, 21, 100);
  chkCustodyOrder = children->Add<TQRCheckBox>("chkCustodyOrder", 352, 22, 14, 14);
  AddFormLabel(children, "lblNotes", "Notes", 500, 21, 60, 10, true);
  auto* notes = rep.AddSubDetail("subdtlMedicalNotes", 18, children);
  notes->DataSet = &notesSource_;
  AddFormDBText(notes, "dbtxtTopic", &notesSource_, "Topic", 20, 0, 380);
  AddFormLabel(notes, "lblNoteDate", "Note Date:", 420, 0, 70);
  auto* date = AddFormDBText(notes, "dbtxtNoteDate", &notesSource_, "NoteDate", 492, 0, 120);
  // The column holds a day number, so the text the control offers is replaced by the formatted
  // date.
  date->OnPrint = [this](TQRDBText&, std::string& value) {
    value = DayNoToText(adodsChildNotes.FieldByName("NoteDate").AsInteger());
  };
  auto* text = notes->AddChildBand("ChildBand1", 18);
  // memNoteText is created a few lines below; the handler captures the form and reads the member
  // only when printing, by which time it is set. A note without text prints no band, so no bare
  // "Note:" caption appears.
  text->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    printBand = NoteTextBeforePrint(*memNoteText);
  };
  AddFormLabel(text, "lblNote", "Note:", 20, 0, 40);
  memNoteText = text->Add<TQRMemo>("memNoteText", 62, 0, width - 62, 17);
  // The memo starts one line high, so a longer text has to wrap at its width and stretch
  // downwards.
  memNoteText->AutoStretch = true;
  memNoteText->WordWrap = true;

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

// Fills one tall band per family. The section headings are placed by hand at 106, 200 and 274, in
// the gaps between the rows of kFamilyFields, so moving a row means checking both.
void TFamilyDetailsReportForm::BuildFamilyBand() {
  TQuickRep& rep = *QuickRep1;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  auto* band = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 290);
  band->BeforePrint = [this](TQRCustomBand&, bool&) { FamilyBeforePrint(); };
  AddFormLine(band, "lnFamily", 0, width, 2);
  AddFormLabel(band, "lblFamilyDetails", "FAMILY DETAILS:", 0, 6, 130, 12, true);
  AddFormDBText(band, "dbtxtFamilyName", &parentsSource_, "FamilyName", 136, 6, 300, 12, true);
  AddFormLabel(band, "lblParentDetails", "Parent/Guardian Details", 0, 106, 250, 10, true);
  AddFormLabel(band, "lblDoctorDetails", "Doctor Details", 0, 200, 250, 10, true);
  // The family's columns in two columns of caption and value; a value
  // without a caption continues the one above.
  constexpr double kCaptionLeft[] = {0, 370};
  constexpr double kValueLeft[] = {110, 470};
  // Left values end at 110 + 250 = 360, ten units before the right captions start; right values
  // take what the page leaves after 470.
  const double valueWidth[] = {250, width - kValueLeft[1]};
  // lblCustRef has right set, so side 1 puts its caption at 370 and its value at 470, on row 30.
  // MAddress2 has no label, so only a value is added, at 110 on row 64 under MAddress1 on row 48.
  for (const FamilyField& f : kFamilyFields) {
    const int side = f.right ? 1 : 0;
    if (f.label) {
      AddFormLabel(band, f.label, f.caption, kCaptionLeft[side], f.top, 104);
    }
    if (f.field) {
      AddFormDBText(band, std::string("dbtxt") + f.field, &parentsSource_, f.field,
                    kValueLeft[side], f.top, valueWidth[side]);
    }
  }
  // Prints beside the lblParentName caption, whose field is null because the name joins two
  // columns. The expression refers to the data set as adodsParents, so it depends on the name
  // given to that data set.
  auto* name = band->Add<TQRExpr>("qrexprParentName", kValueLeft[0], 124, valueWidth[0], 17);
  name->Expression = "adodsParents.FirstName + ' ' + adodsParents.LastName";
  name->AutoSize = false;
  // The lookup relies on the loop above naming each control "dbtxt" plus its column; renaming the
  // column in the table breaks it.
  QuickRep1->Find<TQRDBText>("dbtxtMedicareNo")->OnPrint = [](TQRDBText&, std::string& value) {
    value = MedicareNoText(value);
  };
  AddFormLabel(band, "lblContacts", "Contacts:", 0, 274, 120, 10, true);
}

void TFamilyDetailsReportForm::subdtlChildrenBeforePrint() {
  // Besides giving the id for the option lookups, this call narrows the notes to the child, so it
  // is needed even for a child without options.
  const int32_t childID = ChildBeforePrint();
  const int immunised = ChildOption(childID, kImmunisedOption);
  // Only 1 ticks the box; no entry and cleared both leave it unticked.
  chkCustodyOrder->Checked = ChildOption(childID, kCustodyOrderOption) == 1;
  // A value outside 0 to 2, such as 3, falls back to "Not Set" and does not index past the array.
  lblImmunised->Caption = kImmunisedTexts[immunised >= 0 && immunised <= 2 ? immunised : 0];
}

// Call it after the form is built and before printing. Both modes use the same column lists and
// differ in the WHERE clauses and the title; for 0 the title set by BuildLayout stays.
std::unique_ptr<TChildBooleanOptionsList> LoadFamilyDetails(TFamilyDetailsReportForm& form,
                                                            TVyDataModule& gateway,
                                                            int32_t parentID) {
  const bool oneFamily = parentID != 0;
  if (oneFamily) {
    const std::unique_ptr<Recordset> name = gateway.GetRecordset(Format(kFamilyNameSql, parentID));
    std::string familyName;
    // No matching row or a null name leaves familyName empty, and the title then ends after the
    // dash.
    if (name->RecordCount() > 0) {
      name->MoveFirst();
      const Field& field = name->Fields()["FamilyName"];
      familyName = field.IsNull() ? std::string() : field.AsString();
    }
    form.QuickRep1->ReportTitle = "Family Details - " + familyName;
  }
  // Set ahead of filling the children, whose AgeStr is calculated from it.
  form.AsAtDate = gateway.ServerDate();
  const std::string parentWhere =
      oneFamily ? Format(kFamilyParentWhere, parentID) : kActiveParentWhere;
  const std::string childWhere =
      oneFamily ? Format(kFamilyChildWhere, parentID) : kActiveChildWhere;
  form.adodsParents.SetRecordset(
      GetReportRecordset(gateway, std::string(kParentColumns) + parentWhere));
  form.adodsParents.SetSort("FamilyName");
  std::unique_ptr<TChildBooleanOptionsList> options =
      gateway.GetChildrenBooleanOptions(parentID, 0, std::string());
  // The form only borrows the list. Returning the unique_ptr hands ownership to the caller without
  // moving the list itself, so this pointer holds until the caller frees it; a caller that drops
  // the result leaves ChildOption with a dangling pointer.
  form.ChildOptions = options.get();
  form.adodsChildren.SetRecordset(
      GetReportRecordset(gateway, std::string(kChildColumns) + childWhere));
  form.adodsChildNotes.SetRecordset(
      GetReportRecordset(gateway, std::string(kNoteColumns) + childWhere));
  return options;
}

}  // namespace qb
