/*
 * Prints a list held in memory instead of a data set, so the report asks the form for each line.
 * QuickRep1BeforePrint loads and orders the children, then QuickRep1NeedData moves Cursor on and
 * the detail band prints the child it points to. The summary counts the same list, which is
 * cleared only after the report has printed.
 */
#include "reports/forms/registered_children_report.h"

#include "platform/ado/ascii_case.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

// Gives 0 for names that differ only in the case of ASCII letters.
int CompareNames(const TChildRecord* a, const TChildRecord* b) {
  return CompareTextAscii(a->Name, b->Name);
}

}  // namespace

TRegisteredChildrenReportForm::TRegisteredChildrenReportForm(TVyDataModule& gateway)
    : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")), gateway_(gateway) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Active Children";
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 64);
  AddFormLabel(header, "qrlblTitle", "Active Children", 0, 0, width, 16, true);
  qrlblServiceName = AddFormLabel(header, "qrlblServiceName", "", 0, 32, width, 12);
  AddFormLine(header, "lnHeader", 58, width);
  // Read at print time, so ServiceName may be set after the form is constructed.
  header->BeforePrint = [this](TQRCustomBand&, bool&) { qrlblServiceName->Caption = ServiceName; };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  lblChildName = AddFormLabel(detail, "lblChildName", "", 20, 1, width - 20);
  // Relies on QuickRep1NeedData having moved Cursor to a valid index; at -1 there is no child to
  // read.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblChildName->Caption = Children[Cursor]->Name;
  };

  auto* summary = rep.AddBand(TQRBandType::rbSummary, "SummaryBand1", 32);
  AddFormLabel(summary, "lblTotalCaption", "Total Active Children:", 20, 8, 160, 10, true);
  lblTotalActive = AddFormLabel(summary, "lblTotalActive", "", 184, 8, 80, 10, true);
  summary->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblTotalActive->Caption = std::to_string(Children.Count());
  };

  auto* footer = rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20);
  lblDate = AddFormLabel(footer, "lblDate", "", 0, 2, 200, 8);
  AddPageNumber(footer, width);
  footer->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblDate->Caption = FormatDateTime("d mmm yy", ReportDay);
  };

  rep.BeforePrint = [this](TQuickRep&, bool&) { QuickRep1BeforePrint(); };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) { QuickRep1NeedData(moreData); };
  // Children is empty after a run, so a caller that needs the records must read them earlier.
  rep.AfterPrint = [this](TQuickRep&) { Children.Clear(); };
}

TRegisteredChildrenReportForm::~TRegisteredChildrenReportForm() = default;

void TRegisteredChildrenReportForm::QuickRep1BeforePrint() {
  // Starting again before the first child lets the same form print more than once.
  Cursor = -1;
  LoadActiveChildRecords(gateway_, Children, 0);
  // Two children may share a name, and CompareNames then gives 0, so uniqueness is switched off
  // before names become the order.
  Children.SetUnique(false);
  Children.SetCompare(CompareNames);
  ReportDay = gateway_.ServerDate();
}

void TRegisteredChildrenReportForm::QuickRep1NeedData(bool& moreData) {
  // With 3 children Cursor goes from -1 to 0, 1 and 2, and then 2 < 2 ends the list. An empty list
  // compares -1 < -1 and prints no lines.
  moreData = Cursor < Children.Count() - 1;
  if (!moreData) {
    return;
  }
  ++Cursor;
  if (QuickRep1->QRPrinter()) {
    // A percentage of the lines begun: 4 children give 0, 25, 50 and 75. Count cannot be 0 here,
    // as the early return has handled an empty list.
    QuickRep1->QRPrinter()->Progress = Cursor * 100 / Children.Count();
  }
}

}  // namespace qb
