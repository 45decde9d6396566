/*
 * Prints the birthdays of a period as a portrait list of name, birthday and age. The report has no
 * dataset: OnNeedData moves row_ through the Birthdays list and the detail band then fills its
 * labels from that row. The list and the period's two days must be set before printing.
 */
#include "reports/forms/birthdays_report.h"

#include "core/day_numbers.h"
#include "platform/report/qr_controls.h"
#include "platform/rtl/format_date_time.h"
#include "reports/birthdays_list.h"
#include "reports/forms/report_controls.h"

namespace qb {

TBirthdaysReportForm::TBirthdaysReportForm() : QuickRep1(std::make_unique<TQuickRep>("QuickRep1")) {
  TQuickRep& rep = *QuickRep1;
  rep.ReportTitle = "Birthdays";
  rep.Page.PaperSize = TQRPaperSize::A4;
  rep.Page.Orientation = TQROrientation::poPortrait;
  const double width = rep.PaperWidthUnits() - Mm(rep.Page.LeftMargin) - Mm(rep.Page.RightMargin);

  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 84);
  AddFormLabel(header, "qrlblTitle", "Birthdays", 0, 0, width, 16, true);
  lblPeriod = AddFormLabel(header, "lblPeriod", "", 0, 32, width, 11);
  AddFormLabel(header, "lblNameCaption", "Name", 20, 60, 260, 10, true);
  AddFormLabel(header, "lblBirthdayCaption", "Birthday", 290, 60, 200, 10, true);
  AddFormLabel(header, "lblAgeCaption", "Age", 500, 60, 60, 10, true);
  AddFormLine(header, "lnHeader", 80, width);
  header->BeforePrint = [this](TQRCustomBand&, bool&) {
    lblPeriod->Caption = "From " + DateToShortText(FirstDay) + " to " + DateToShortText(LastDay);
  };

  auto* detail = rep.AddBand(TQRBandType::rbDetail, "DetailBand1", 20);
  lblName = AddFormLabel(detail, "lblName", "", 20, 1, 260);
  lblBirthday = AddFormLabel(detail, "lblBirthday", "", 290, 1, 200);
  lblAge = AddFormLabel(detail, "lblAge", "", 500, 1, 60);
  detail->BeforePrint = [this](TQRCustomBand&, bool&) { DetailBand1BeforePrint(); };

  AddPrintedFooter(rep.AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 20), width);

  // Starting before the first row lets the same report be printed again from the top.
  rep.BeforePrint = [this](TQuickRep&, bool&) { row_ = -1; };
  rep.OnNeedData = [this](TQuickRep&, bool& moreData) {
    // With 3 birthdays row_ goes 0, 1, 2, showing progress of 0, 33 and 66, and the fourth call
    // ends the report. An empty list ends it at once, so the division by Count() is never reached
    // with zero.
    moreData = row_ < Count() - 1;
    if (moreData) {
      ++row_;
      if (QuickRep1->QRPrinter()) {
        QuickRep1->QRPrinter()->Progress = row_ * 100 / Count();
      }
    }
  };
}

TBirthdaysReportForm::~TBirthdaysReportForm() = default;

// A list that was never set counts as empty.
int TBirthdaysReportForm::Count() const {
  return Birthdays ? Birthdays->Count() : 0;
}

// Relies on OnNeedData having put row_ on an existing entry.
void TBirthdaysReportForm::DetailBand1BeforePrint() {
  const TBirthday& birthday = *(*Birthdays)[row_];
  lblName->Caption = birthday.Name;
  lblBirthday->Caption = FormatDateTime("dddd, d mmmm", birthday.Birthday);
  // The age is the one reached by the last day of the period, not the age on the day of printing.
  lblAge->Caption = std::to_string(YearsBetween(birthday.Birthdate, LastDay));
}

}  // namespace qb
