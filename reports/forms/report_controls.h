#pragma once
// Small builders for the controls the report forms lay out in code.

#include <cstdint>
#include <string>

#include "platform/report/qr_bands.h"
#include "platform/report/qr_controls.h"

namespace qb {

class TQRDataSource;
class TQuickRep;

TQRLabel* AddFormLabel(TQRCustomBand* band, const std::string& name, const std::string& caption,
                       double left, double top, double width, double size = 10, bool bold = false);
TQRDBText* AddFormDBText(TQRCustomBand* band, const std::string& name, TQRDataSource* source,
                         const std::string& field, double left, double top, double width,
                         double size = 10, bool bold = false);
TQRShape* AddFormLine(TQRCustomBand* band, const std::string& name, double top, double width,
                      double penWidth = 1);
// "Page <n>" at the right of a band.
TQRExpr* AddPageNumber(TQRCustomBand* band, double width);
// The page footer of the listings: the print date and time, and the page
// number at the right.
void AddPrintedFooter(TQRCustomBand* band, double width);
// The page header of the session listings: the title in capitals, then the
// session type's name and the session's long date as they are when the page
// prints (the report keeps both and fills them before preparing).
void AddSessionPageHeader(TQuickRep& rep, const std::string& title, double width,
                          const std::string& sessionTypeName, const int32_t& sessionDate);

}  // namespace qb
