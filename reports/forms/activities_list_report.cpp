/*
 * Prints the children of a session grouped by activity, with a heading and a count for every
 * group. The dataset holds IDs and a birthdate, and CalcFields turns them into the name, age and
 * activity text that the bound controls show. It looks these up in Children and Activities, so
 * those pointers and ReportDate have to be set before the rows are read.
 */
#include "reports/forms/activities_list_report.h"

#include "core/day_numbers.h"
#include "reports/forms/report_controls.h"
#include "sessions/activities.h"
#include "sessions/child_list.h"

namespace qb {

TrptActivitiesList::TrptActivitiesList() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsChildren.AddDataField("ChildID");
  adodsChildren.AddDataField("Birthdate");
  adodsChildren.AddDataField("Grade", DataType::Empty, 10);
  adodsChildren.AddDataField("ActivityID");
  adodsChildren.AddCalcField("ChildName", DataType::VarWChar, 80);
  adodsChildren.AddCalcField("Age", DataType::Integer);
  adodsChildren.AddCalcField("Activity", DataType::VarWChar, 50);
  adodsChildren.OnCalcFields = [this](TDataSet& dataSet) { CalcFields(dataSet); };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Activities List";
  rep.DataSet = &childrenSource_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);
  AddSessionPageHeader(rep, "ACTIVITIES LIST", width, SessionTypeName, SessionDate);

  // A new group starts whenever ActivityID differs from the row before. The rows must therefore
  // arrive ordered by activity, or one activity would be split over several pages with partial
  // counts.
  QRGroup1 = rep.AddGroup("QRGroup1", 56, "adodsChildren.ActivityID");
  QRGroup1->ForceNewPage = true;
  AddFormDBText(QRGroup1, "dbtxtActivity", &childrenSource_, "Activity", 0, 4, width, 12, true);
  AddFormLabel(QRGroup1, "lblName", "Name", 0, 32, 300, 10, true);
  AddFormLabel(QRGroup1, "lblAge", "Age", 310, 32, 60, 10, true)->Alignment =
      TQRAlignment::taCenter;
  AddFormLabel(QRGroup1, "lblClass", "Class", 390, 32, 120, 10, true);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  AddFormDBText(detail, "dbtxtChildName", &childrenSource_, "ChildName", 0, 1, 300);
  AddFormDBText(detail, "dbtxtAge", &childrenSource_, "Age", 310, 1, 60)->Alignment =
      TQRAlignment::taCenter;
  AddFormDBText(detail, "dbtxtGrade", &childrenSource_, "Grade", 390, 1, 120);

  auto* footer = QRGroup1->AddFooterBand("GroupFooterBand1", 32);
  AddFormLabel(footer, "lblTotal", "Total:", 0, 4, 60, 10, true);
  auto* count = footer->Add<TQRExpr>("qrexprCount", 64, 4, 80, 19);
  count->Expression = "COUNT";
  // Starts the count afresh after each footer: groups of 12 and 5 children print 12 and 5, not 12
  // and 17.
  count->ResetAfterPrint = true;
  count->Font.Bold = true;
  AddFormLine(footer, "lnFooter", 28, width);
}

TrptActivitiesList::~TrptActivitiesList() = default;

// Runs for one row at a time and tolerates missing lists. A child that can't be found, or a null
// Children, gives an empty name, and the row still prints and is counted.
void TrptActivitiesList::CalcFields(TDataSet& dataSet) {
  const int32_t childID = dataSet.FieldByName("ChildID").AsInteger();
  const TChildListRec* child = Children ? Children->FindByChildID(childID) : nullptr;
  dataSet.FieldByName("ChildName").SetValue(Variant(child ? child->Name : std::string()));
  const int32_t birth = dataSet.FieldByName("Birthdate").AsInteger();
  // A birthdate of zero or less is treated as unknown and gives a null Age, instead of an age
  // reckoned from day zero.
  dataSet.FieldByName("Age").SetValue(birth > 0 ? Variant(YearsBetween(birth, ReportDate))
                                                : Variant());
  const TActivity* activity =
      Activities ? Activities->FindByID(dataSet.FieldByName("ActivityID").AsInteger()) : nullptr;
  // The fallback text keeps the group heading from being blank when the ID has no match.
  dataSet.FieldByName("Activity")
      .SetValue(Variant(activity ? activity->Activity : std::string("Unknown Activity")));
}

}  // namespace qb
