#include "shell/preview/direct_print.h"

#include <QPrinter>

#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"

namespace qb {

namespace {

std::function<void(const TQRPrinter&)>& Target() {
  static std::function<void(const TQRPrinter&)> target;
  return target;
}

}  // namespace

void PrintReportDirect(TQuickRep& report) {
  report.Prepare();
  PrintPagesDirect(*report.QRPrinter());
}

void PrintPagesDirect(const TQRPrinter& pages) {
  if (Target()) {
    Target()(pages);
  } else {
    pages.PrintTo(*pages.NewSystemPrinter());
  }
}

void SetDirectPrintTarget(std::function<void(const TQRPrinter& pages)> target) {
  Target() = std::move(target);
}

}  // namespace qb
