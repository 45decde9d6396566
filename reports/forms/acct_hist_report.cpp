/*
 * Prints an account history without a dataset, pulling rows by number from the History list.
 * OnNeedData advances count_ and says whether a row exists, and the detail band's BeforePrint then
 * turns that row into five captions. count_ is shared by both and runs from 1, so the list index
 * is count_ - 1. The creator sets the public fields before the report runs and keeps the objects
 * they point to alive until it ends.
 */
#include "reports/forms/acct_hist_report.h"

#include "core/text_helpers.h"
#include "families/acct_hist_rows.h"
#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/format_date_time.h"
#include "reports/forms/report_controls.h"
#include "server/acct_history.h"

namespace qb {

namespace {

constexpr int kAccountNameMax = 80;

struct Column {
  const char* caption;
  double left;
  double width;
  bool right;
};
const Column kColumns[] = {{"Entry date/time", 0, 110, false},
                           {"Transaction", 115, 90, false},
                           {"Description", 210, 280, false},
                           {"Amount", 495, 70, true},
                           {"Balance", 570, 90, true}};
// Matched by index with kColumns and with the texts filled in for a row, so all three must keep
// the same order and length.
const char* const kCellNames[] = {"lblEntryDT", "lblTransaction", "lblDescription", "lblAmount",
                                  "lblBalance"};

}  // namespace

TAcctHistReportForm::TAcctHistReportForm() : TQuickRep("QuickRep1") {
  ReportTitle = "Account History";
  const double width = PaperWidthUnits() - Mm(Page.LeftMargin) - Mm(Page.RightMargin);
  TQRBand* header = AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 48);
  AddFormLabel(header, "lblTitle", "Account History", 0, 0, 250, 14, true);
  TQRLabel* name = AddFormLabel(header, "lblAccountName", "", 0, 24, 400, 10, true);
  TQRLabel* date = AddFormLabel(header, "lblMediumDate", "", width - 150, 0, 150, 10);
  date->Alignment = TQRAlignment::taRightJustify;
  header->BeforePrint = [this, name, date](TQRCustomBand&, bool&) {
    name->Caption = CutToChars(AccountName, kAccountNameMax);
    // A zero ReportDate means no date was set and leaves the label blank.
    date->Caption = ReportDate ? FormatDateTime("d mmm yyyy", ReportDate) : std::string();
  };

  TQRBand* columns = AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 20);
  columns->Frame.DrawBottom = true;
  TQRBand* detail = AddBand(TQRBandType::rbDetail, "DetailBand1", 17);
  for (size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& c = kColumns[i];
    TQRLabel* title = AddFormLabel(columns, std::string("lblHead") + kCellNames[i], c.caption,
                                   c.left, 2, c.width, 10, true);
    TQRLabel* cell = AddFormLabel(detail, kCellNames[i], "", c.left, 1, c.width, 9);
    if (c.right) {
      title->Alignment = TQRAlignment::taRightJustify;
      cell->Alignment = TQRAlignment::taRightJustify;
    }
  }
  detail->BeforePrint = [this](TQRCustomBand&, bool& printBand) {
    DetailBand1BeforePrint(printBand);
  };
  AddPrintedFooter(AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Starts again from the first entry on every run, for example when a preview is followed by
  // printing.
  BeforePrint = [this](TQuickRep&, bool&) { count_ = 0; };
  OnNeedData = [this](TQuickRep&, bool& moreData) {
    // A null History counts as an empty list. With three entries, the first three calls raise
    // count_ to 1, 2 and 3 and report a row; the fourth makes it 4 and ends the report. The test
    // for total also keeps the percentage from dividing by zero.
    const int total = History ? History->Count() : 0;
    ++count_;
    moreData = count_ <= total;
    if (total > 0 && QRPrinter()) {
      QRPrinter()->Progress = count_ * 100 / total;
    }
  };
}

// Depends on OnNeedData having just raised count_ to at least 1. AcctHistReportTexts decides
// through its result whether the line prints; the captions are set either way.
void TAcctHistReportForm::DetailBand1BeforePrint(bool& printBand) {
  TAcctHistRowTexts texts;
  printBand = AcctHistReportTexts(*(*History)[count_ - 1], Locations, texts);
  for (size_t i = 0; i < texts.size(); ++i) {
    Find<TQRLabel>(kCellNames[i])->Caption = texts[i];
  }
}

}  // namespace qb
