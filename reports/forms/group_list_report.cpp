/*
 * Prints children under their group headings from a dataset that the form's user fills. For each
 * record CalcFields works out the name, the age and the heading, and the group band starts anew
 * when the heading changes and closes with a count. Rows must therefore arrive with the children
 * of a group together, and Children and ReportDate must be set before the fields are calculated.
 */
#include "reports/forms/group_list_report.h"

#include "core/day_numbers.h"
#include "reports/forms/report_controls.h"
#include "sessions/child_list.h"

namespace qb {

TrptGroupList::TrptGroupList() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("ChildGroup", DataType::Empty, 50);
  adodsChildren.AddDataField("Birthdate");
  adodsChildren.AddDataField("Grade", DataType::Empty, 10);
  adodsChildren.AddDataField("LastName", DataType::Empty, 50);
  adodsChildren.AddDataField("FirstName", DataType::Empty, 50);
  adodsChildren.AddCalcField("ChildName", DataType::VarWChar, 80);
  adodsChildren.AddCalcField("Age", DataType::VarWChar, 20);
  adodsChildren.AddCalcField("NzGroup", DataType::VarWChar, 50);
  adodsChildren.OnCalcFields = [this](TDataSet& dataSet) { CalcFields(dataSet); };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Group Lists";
  rep.DataSet = &childrenSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  AddSessionPageHeader(rep, "GROUP LISTS", width, SessionTypeName, SessionDate);

  // Grouping goes by the calculated heading, so children without a group fall under a heading of
  // their own.
  QRGroup1 = rep.AddGroup("QRGroup1", 56, "adodsChildren.NzGroup");
  QRGroup1->ForceNewPage = true;
  AddFormDBText(QRGroup1, "dbtxtNzGroup", &childrenSource_, "NzGroup", 0, 4, width, 12, true);
  AddFormLabel(QRGroup1, "lblName", "Name", 0, 32, 300, 10, true);
  AddFormLabel(QRGroup1, "lblAge", "Age", 310, 32, 90, 10, true);
  AddFormLabel(QRGroup1, "lblClass", "Class", 410, 32, 120, 10, true);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  AddFormDBText(detail, "dbtxtChildName", &childrenSource_, "ChildName", 0, 1, 300);
  AddFormDBText(detail, "dbtxtAge", &childrenSource_, "Age", 310, 1, 90);
  AddFormDBText(detail, "dbtxtGrade", &childrenSource_, "Grade", 410, 1, 120);

  auto* footer = QRGroup1->AddFooterBand("GroupFooterBand1", 32);
  AddFormLabel(footer, "lblTotal", "Total:", 0, 4, 60, 10, true);
  auto* count = footer->Add<TQRExpr>("qrexprCount", 64, 4, 80, 19);
  count->Expression = "COUNT";
  // Starts the count again after each footer, so it covers one group and not all children so far.
  count->ResetAfterPrint = true;
  count->Font.Bold = true;
  AddFormLine(footer, "lnFooter", 28, width);
}

TrptGroupList::~TrptGroupList() = default;

void TrptGroupList::CalcFields(TDataSet& dataSet) {
  const int32_t childID = dataSet.FieldByName("ChildID").AsInteger();
  // The name comes from the child list, not from the row's LastName and FirstName. Without a list,
  // or when the child is not in it, the name is left blank.
  const TChildListRec* child = Children ? Children->FindByChildID(childID) : nullptr;
  dataSet.FieldByName("ChildName").SetValue(Variant(child ? child->Name : std::string()));
  const int32_t birth = dataSet.FieldByName("Birthdate").AsInteger();
  // A birthdate of zero or less counts as unknown and prints no age.
  dataSet.FieldByName("Age").SetValue(
      Variant(birth > 0 ? AgeTextShort(birth, ReportDate) : std::string()));
  // Only a null group becomes "(Unassigned)"; an empty string stays an empty heading.
  const TField& group = dataSet.FieldByName("ChildGroup");
  dataSet.FieldByName("NzGroup").SetValue(
      Variant(group.IsNull() ? std::string("(Unassigned)") : group.AsString()));
}

}  // namespace qb
