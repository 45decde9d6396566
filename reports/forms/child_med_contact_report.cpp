#include "reports/forms/child_med_contact_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr int kNoPhotoOption = 1;

}  // namespace

TrptChildMedAndContact::TrptChildMedAndContact(TVyDataModule& gateway)
    : TFamilyListingForm(gateway) {
  BuildLayout();
}

void TrptChildMedAndContact::BuildLayout() {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Contact and Medical Details";
  rep.ShowProgress = false;
  const double width = PrintableWidth();

  PageHeaderBand1 = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 84);
  AddFormLabel(PageHeaderBand1, "lblTitle", "Contact and Medical Details", 0, 0, 420, 14, true);
  lblServiceName = AddFormLabel(PageHeaderBand1, "lblServiceName", "", 0, 30, 420, 11);
  PageHeaderBand1->BeforePrint = [this](TQRCustomBand&, bool&) { PageHeaderBand1BeforePrint(); };

  // The family.
  auto* family = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 92);
  family->BeforePrint = [this](TQRCustomBand&, bool&) { FamilyBeforePrint(); };
  AddFormLine(family, "lnFamily", 0, width);
  AddFormDBText(family, "dbtxtFamilyName", &parentsSource_, "FamilyName", 0, 6, 300, 11, true);
  AddFormDBText(family, "dbtxtHAddress1", &parentsSource_, "HAddress1", 0, 28, 300);
  AddFormDBText(family, "dbtxtHAddress2", &parentsSource_, "HAddress2", 0, 48, 300);
  AddFormLabel(family, "lblHomePhone", "Ph:", 0, 68, 30);
  AddFormDBText(family, "dbtxtHomePhone", &parentsSource_, "HomePhone", 32, 68, 200);
  AddFormLabel(family, "lblParent", "Parent/Guardian", 320, 6, 110);
  auto* parent = family->Add<TQRExpr>("qrexprParent", 432, 6, 280, 19);
  parent->Expression = "adodsParents.FirstName + ' ' + adodsParents.LastName";
  parent->AutoSize = false;
  AddFormLabel(family, "lblWork", "Work:", 320, 28, 60);
  AddFormDBText(family, "dbtxtMBusPhone", &parentsSource_, "MBusPhone", 382, 28, 150);
  AddFormLabel(family, "lblMobile", "Mobile:", 540, 28, 60);
  AddFormDBText(family, "dbtxtMMobile", &parentsSource_, "MMobile", 600, 28, 118);
  AddFormLabel(family, "lblDoctor", "Doctor", 320, 48, 60);
  AddFormDBText(family, "dbtxtDoctorName", &parentsSource_, "DoctorName", 382, 48, 336);
  AddFormDBText(family, "dbtxtDoctorAddress", &parentsSource_, "DoctorAddress", 382, 68, 200);
  AddFormLabel(family, "lblDoctorPhone", "Ph:", 590, 68, 26);
  AddFormDBText(family, "dbtxtDoctorPhone", &parentsSource_, "DoctorPhone", 618, 68, 100);

  // Its contacts and their details.
  auto* contacts = rep.AddSubDetail("QRSubDetailContacts", 20);
  contacts->DataSet = &contactsSource_;
  contacts->BeforePrint = [this](TQRCustomBand&, bool&) { ContactBeforePrint(); };
  AddFormLabel(contacts->AddHeaderBand("ContactsHeader", 20), "lblContacts", "Contacts:", 0, 1, 120,
               10, true);
  AddFormLine(contacts->AddFooterBand("ContactsFooter", 6), "lnContacts", 2, width);
  AddFormDBText(contacts, "dbtxtContactName", &contactsSource_, "ContactName", 20, 1, 260);
  AddFormDBText(contacts, "dbtxtRelationship", &contactsSource_, "RelationshipToChild", 290, 1,
                200);
  auto* details = rep.AddSubDetail("QRSubDetailContactDetails", 18, contacts);
  details->DataSet = &contactDetailsSource_;
  AddFormDBText(details, "dbtxtDescription", &contactDetailsSource_, "Description", 60, 0, 140);
  AddFormDBText(details, "dbtxtDetails", &contactDetailsSource_, "Details", 210, 0, 400);

  // Its children with their medical notes.
  auto* children = rep.AddSubDetail("QRSubDetailChildren", 22);
  children->DataSet = &childrenSource_;
  children->BeforePrint = [this](TQRCustomBand&, bool&) {
    chkNoPhoto->Checked = ChildOption(ChildBeforePrint(), kNoPhotoOption) == 1;
  };
  AddFormDBText(children, "dbtxtChildName", &childrenSource_, "ChildName", 0, 2, 300, 10, true);
  AddFormLabel(children, "lblNoPhoto", "No Photo", 320, 2, 64);
  chkNoPhoto = children->Add<TQRCheckBox>("chkNoPhoto", 386, 3, 14, 14);
  AddFormLabel(children, "lblMedicareNo", "Medicare No:", 430, 2, 90);
  AddFormDBText(children, "dbtxtMedicareNo", &parentsSource_, "MedicareNo", 522, 2, 196);
  auto* notes = rep.AddSubDetail("QRSubDetailNotes", 18, children);
  notes->DataSet = &notesSource_;
  AddFormDBText(notes, "dbtxtTopic", &notesSource_, "Topic", 20, 0, 400);
  AddFormLabel(notes, "lblNoteDate", "Date:", 440, 0, 40);
  auto* date = AddFormDBText(notes, "dbtxtNoteDate", &notesSource_, "NoteDate", 482, 0, 120);
  date->OnPrint = [this](TQRDBText&, std::string& value) {
    int year = 0, month = 0, day = 0;
    DecodeDayNo(adodsChildNotes.FieldByName("NoteDate").AsInteger(), year, month, day);
    value = Format("%d/%.2d/%d", day, month, year);
  };
  auto* text = notes->AddChildBand("ChildBandNoteText", 18);
  text->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    printBand = NoteTextBeforePrint(*memNoteText);
  };
  memNoteText = text->Add<TQRMemo>("memNoteText", 40, 0, width - 40, 17);
  memNoteText->AutoStretch = true;
  memNoteText->WordWrap = true;

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  AddPrintedFooter(footer, width);
}

void TrptChildMedAndContact::PageHeaderBand1BeforePrint() {
  lblServiceName->Caption = ServiceName;
}

TrptChildDetailsAtSession::TrptChildDetailsAtSession(TVyDataModule& gateway)
    : TrptChildMedAndContact(gateway) {
  const double right = PrintableWidth() - 280;
  lblSessionDate = AddFormLabel(PageHeaderBand1, "lblSessionDate", "", right, 0, 280, 11, true);
  AddFormLabel(PageHeaderBand1, "lblSessionTypeCaption", "Session Type:", right, 24, 96);
  lblSessionType = AddFormLabel(PageHeaderBand1, "lblSessionType", "", right + 98, 24, 182);
  lblGroupCaption = AddFormLabel(PageHeaderBand1, "lblGroupCaption", "Group:", right, 46, 96);
  lblGroupText = AddFormLabel(PageHeaderBand1, "lblGroupText", "", right + 98, 46, 182);
}

void TrptChildDetailsAtSession::PageHeaderBand1BeforePrint() {
  TrptChildMedAndContact::PageHeaderBand1BeforePrint();
  lblSessionDate->Caption = DateToShortText(SessionDate);
  lblSessionType->Caption = SessionTypeName;
  lblGroupText->Caption = GroupText;
}

TrptChildDetailsForActivity::TrptChildDetailsForActivity(TVyDataModule& gateway)
    : TrptChildDetailsAtSession(gateway) {
  lblGroupCaption->Caption = "Activity:";
}

}  // namespace qb
