/*
 * Holds the data sets behind the family listings and narrows them as the bands print. Children and
 * notes are filled for the whole report and filtered per row, whereas contacts and their details
 * are fetched anew for each family. The calls follow the nesting of family, then contact or child,
 * then note, since each step reads the current row of the data set above it.
 */
#include "reports/forms/family_listing_form.h"

#include "platform/ado/recordset.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// With field "ParentID" and id 12 the filter reads "ParentID = 12"; the next row's call sets a new
// condition in its place.
void FilterBy(TDataSet& dataSet, const char* field, int32_t id) {
  dataSet.SetFilter(Format("%s = %d", field, id));
  dataSet.SetFiltered(true);
}

}  // namespace

TFamilyListingForm::TFamilyListingForm(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  adodsChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildren.AddDataField("LastName", DataType::Empty, 50);
  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("ParentID");
  adodsChildren.AddCalcField("ChildName", DataType::VarWChar, 128);
  adodsChildren.OnCalcFields = &CalcChildName;
  QuickRep1->DataSet = &parentsSource_;
}

TFamilyListingForm::~TFamilyListingForm() = default;

void TFamilyListingForm::CloseDataSets() {
  adodsChildNotes.Close();
  adodsChildren.Close();
  adodsContactDetails.Close();
  adodsContacts.Close();
  adodsParents.Close();
}

double TFamilyListingForm::PrintableWidth() const {
  return QuickRep1->PaperWidthUnits() - Mm(QuickRep1->Page.LeftMargin) -
         Mm(QuickRep1->Page.RightMargin);
}

void TFamilyListingForm::CalcChildName(TDataSet& children) {
  children.FieldByName("ChildName")
      .SetValue(Variant(children.FieldByName("FirstName").AsString() + " " +
                        children.FieldByName("LastName").AsString()));
}

void TFamilyListingForm::FamilyBeforePrint() {
  const int32_t parentID = adodsParents.FieldByName("ParentID").AsInteger();
  adodsContacts.Close();
  adodsContacts.SetRecordset(CloneReportRecordset(*gateway_.GetContactSummary(parentID)));
  adodsContactDetails.Close();
  // The family's details are fetched together and ContactBeforePrint filters them, which spares a
  // gateway call per contact.
  adodsContactDetails.SetRecordset(CloneReportRecordset(*gateway_.GetContactDetails(parentID, 0)));
  FilterBy(adodsChildren, "ParentID", parentID);
}

void TFamilyListingForm::ContactBeforePrint() {
  FilterBy(adodsContactDetails, "ContactID", adodsContacts.FieldByName("ContactID").AsInteger());
  adodsContactDetails.SetSort("DetailOrderNo");
}

int32_t TFamilyListingForm::ChildBeforePrint() {
  const int32_t childID = adodsChildren.FieldByName("ChildID").AsInteger();
  FilterBy(adodsChildNotes, "ChildID", childID);
  return childID;
}

int TFamilyListingForm::ChildOption(int32_t childID, int optionID) const {
  return ChildOptions ? ChildOptions->GetOption(childID, optionID) : 0;
}

bool TFamilyListingForm::NoteTextBeforePrint(TQRMemo& memo) {
  const std::string text =
      gateway_.GetChildNoteText(adodsChildNotes.FieldByName("NoteID").AsInteger());
  memo.Lines.clear();
  size_t start = 0;
  // "a\r\nb" gives "a" and then, from position 3, "b". After a closing line break start equals the
  // size, which <= still admits, so an empty last line is added.
  while (start <= text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      memo.Lines.push_back(text.substr(start));
      break;
    }
    memo.Lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // An empty text has still put one empty line in the memo, so the result is taken from the text.
  return !text.empty();
}

}  // namespace qb
