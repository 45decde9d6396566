#pragma once
// Printing a report straight to the default printer, without a preview.

#include <functional>

namespace qb {

class TQRPrinter;
class TQuickRep;

// Lays the report out and prints every page on the default printer; a
// failure (no printer among them) passes on.
void PrintReportDirect(TQuickRep& report);
// Prints pages already laid out (a loaded page file) the same way.
void PrintPagesDirect(const TQRPrinter& pages);

// Test seam: where direct prints go instead of the system printer (a PDF
// printer in tests); an empty function restores the system printer.
void SetDirectPrintTarget(std::function<void(const TQRPrinter& pages)> target);

}  // namespace qb
