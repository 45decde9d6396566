/*
 * Builds a portrait A4 list that prints one line per dataset row, a child's name beside a number,
 * and ends with a count of the rows. The constructor does all the work: it declares the dataset's
 * fields, then creates the bands and binds the detail controls to adodsAbsenceCounts through
 * source_. The owner has to supply the rows before QuickRep1 runs. The service name and dates go
 * into the header as it prints.
 */
#include "reports/forms/absence_counts_report.h"

#include <QString>

#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/report/qr_controls.h"
#include "reports/forms/report_controls.h"

namespace qb {

namespace {

constexpr int kServiceNameMax = 50;
// The heading, the count and the total all start here and are 80 wide, so their right-aligned text
// ends on the same edge, at 480.
constexpr double kCountLeft = 400;

}  // namespace

TAbsenceCountsReportForm::TAbsenceCountsReportForm(int32_t firstDay, int32_t lastDay,
                                                   std::string serviceName)
    : FirstDay(firstDay),
      LastDay(lastDay),
      ServiceName(CutToChars(serviceName, kServiceNameMax)),
      QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  adodsAbsenceCounts.AddDataField("ChildID");
  adodsAbsenceCounts.AddDataField("FirstName");
  adodsAbsenceCounts.AddDataField("LastName");
  adodsAbsenceCounts.AddDataField("CountOfSessTypeID");
  adodsAbsenceCounts.AddCalcField("ChildFullName", DataType::VarWChar, 110);
  // Joins the two name fields of the current row, so "Ann" and "Smith" print as "Smith, Ann". The
  // detail band can then show the name through one bound control.
  adodsAbsenceCounts.OnCalcFields = [](TDataSet& dataSet) {
    dataSet.FieldByName("ChildFullName")
        .SetValue(Variant(dataSet.FieldByName("LastName").AsString() + ", " +
                          dataSet.FieldByName("FirstName").AsString()));
  };

  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Absence Counts";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  rep.DataSet = &source_;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 84);
  TQRLabel* service = AddFormLabel(header, "lblServiceName", "", 0, 0, width, 12, true);
  AddFormLabel(header, "lblTitle", "Absence Counts", 0, 24, width, 14, true);
  TQRLabel* range = AddFormLabel(header, "lblDateRange", "", 0, 52, width, 10);
  // The captions are set here rather than in the constructor, so changes to the public FirstDay,
  // LastDay and ServiceName still show if made before the header prints. Upper-casing goes through
  // QString so that letters outside ASCII are converted too.
  header->BeforePrint = [this, service, range](TQRCustomBand&, bool&) {
    service->Caption = QString::fromStdString(ServiceName).toUpper().toStdString();
    range->Caption = DayNoToText(FirstDay) + " - " + DayNoToText(LastDay);
  };

  auto* columns = rep.AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 24);
  AddFormLabel(columns, "lblChildNameCaption", "Child Name", 0, 2, 300, 10, true);
  TQRLabel* absences =
      AddFormLabel(columns, "lblAbsencesCaption", "Absences", kCountLeft, 2, 80, 10, true);
  absences->Alignment = TQRAlignment::taRightJustify;
  AddFormLine(columns, "lnColumns", 22, width);

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 19);
  AddFormDBText(detail, "dbtxtChildFullName", &source_, "ChildFullName", 0, 1, 380);
  TQRDBText* count = AddFormDBText(detail, "dbtxtCountOfSessTypeID", &source_, "CountOfSessTypeID",
                                   kCountLeft, 1, 80);
  count->Alignment = TQRAlignment::taRightJustify;

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 32);
  AddFormLabel(summary, "lblTotalCaption", "Total children with absences:", 0, 8, 300, 10, true);
  auto* total = summary->Add<TQRExpr>("qrexprTotal", kCountLeft, 8, 80, 19);
  // Counts detail rows, not absences: three children with 2, 5 and 1 absences give 3.
  total->Expression = "COUNT";
  total->AutoSize = false;
  total->Alignment = TQRAlignment::taRightJustify;
  total->Font.Bold = true;

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);
}

TAbsenceCountsReportForm::~TAbsenceCountsReportForm() = default;

}  // namespace qb
