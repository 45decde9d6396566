#pragma once
// The page printer of a report: holds the prepared pages, saves and loads
// page files and prints them on a printer of the system.

#include <memory>
#include <string>

#include "platform/report/page.h"

class QPrinter;

namespace qb {

class TQRPrinter {
 public:
  TQRPrinter() = default;

  TQRPageList& Pages() { return pages_; }
  const TQRPageList& Pages() const { return pages_; }
  int PageCount() const { return pages_.PageCount(); }

  void Save(const std::string& fileName) const { pages_.SaveToFile(fileName); }
  void Load(const std::string& fileName) { pages_.LoadFromFile(fileName); }

  // Index into the system's printer list (QPrinterInfo::availablePrinters);
  // -1 is the default printer.
  int PrinterIndex() const { return printerIndex_; }
  void SetPrinterIndex(int index);
  std::string PrinterName() const;

  // A copy count above 1 is taken only when the printer's driver can print
  // copies itself; read it back to learn whether it was.
  int Copies() const { return copies_; }
  void SetCopies(int copies);
  bool Duplex = false;

  // Percent done while a report is laid out.
  int Progress = 0;

  // Prints every page on the chosen printer, one job.
  void Print();
  // The chosen printer set up with the copy count and duplex; raises when
  // the system has no printer.
  std::unique_ptr<QPrinter> NewSystemPrinter() const;
  // Prints every page on a printer set up by the caller (a PDF printer in
  // tests); pages are centred on the printer's paper.
  void PrintTo(QPrinter& printer) const;

  // The preview showing these pages is closing.
  void ClosePreview() { previewClosed_ = true; }
  bool PreviewClosed() const { return previewClosed_; }

 private:
  TQRPageList pages_;
  int printerIndex_ = -1;
  int copies_ = 1;
  bool previewClosed_ = false;
};

}  // namespace qb
