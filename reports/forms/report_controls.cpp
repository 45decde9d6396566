/*
 * Creates labels, data-bound texts, lines and page numbers on a band, and returns each new control
 * so the caller can align it or keep it for later captions. Two larger helpers build on these: one
 * fills a page footer, the other adds a page header whose captions are set only when the band
 * prints.
 */
#include "reports/forms/report_controls.h"

#include "core/day_numbers.h"
#include "platform/report/quick_rep.h"

namespace qb {

TQRLabel* AddFormLabel(TQRCustomBand* band, const std::string& name, const std::string& caption,
                       double left, double top, double width, double size, bool bold) {
  // The height follows the font size, so size 10 gives 19 units. AutoSize is turned off to keep
  // the given width, which right-justified columns depend on.
  auto* label = band->Add<TQRLabel>(name, left, top, width, size * 1.9);
  label->Caption = caption;
  label->AutoSize = false;
  label->Font.Size = size;
  label->Font.Bold = bold;
  return label;
}

TQRDBText* AddFormDBText(TQRCustomBand* band, const std::string& name, TQRDataSource* source,
                         const std::string& field, double left, double top, double width,
                         double size, bool bold) {
  auto* text = band->Add<TQRDBText>(name, left, top, width, size * 1.9);
  text->DataSet = source;
  text->DataField = field;
  text->AutoSize = false;
  text->Font.Size = size;
  text->Font.Bold = bold;
  return text;
}

TQRShape* AddFormLine(TQRCustomBand* band, const std::string& name, double top, double width,
                      double penWidth) {
  // The shape is one unit taller than its pen: a pen of 2 gets a height of 3.
  auto* line = band->Add<TQRShape>(name, 0, top, width, penWidth + 1);
  line->Shape = TQRShapeType::qrsHorLine;
  line->PenWidth = penWidth;
  return line;
}

TQRExpr* AddPageNumber(TQRCustomBand* band, double width) {
  auto* page = band->Add<TQRExpr>("qrexprPage", width - 120, 2, 120, 16);
  page->Expression = "'Page ' + PAGENUMBER";
  page->AutoSize = false;
  page->Alignment = TQRAlignment::taRightJustify;
  page->Font.Size = 8;
  return page;
}

void AddPrintedFooter(TQRCustomBand* band, double width) {
  auto* printed = band->Add<TQRSysData>("qrsdPrinted", 0, 2, 300, 16);
  printed->Data = TQRSysDataType::qrsDateTime;
  printed->Font.Size = 8;
  AddPageNumber(band, width);
}

void AddSessionPageHeader(TQuickRep& rep, const std::string& title, double width,
                          const std::string& sessionTypeName, const int32_t& sessionDate) {
  auto* header = rep.AddBand(TQRBandType::rbPageHeader, "PageHeaderBand1", 96);
  AddFormLabel(header, "lblTitle", title, 0, 0, width, 16, true);
  auto* type = AddFormLabel(header, "lblSessionType", "", 0, 34, width, 12);
  auto* date = AddFormLabel(header, "lblSessionDate", "", 0, 58, width, 12);
  AddFormLine(header, "lnHeader", 88, width, 2);
  // The labels are captured as pointers but the name and date by reference, so both variables must
  // outlive the printing. A temporary string made for the call would be gone by then.
  header->BeforePrint = [type, date, &sessionTypeName, &sessionDate](TQRCustomBand&, bool&) {
    type->Caption = sessionTypeName;
    date->Caption = LongDateText(sessionDate);
  };
}

}  // namespace qb
