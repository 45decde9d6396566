#pragma once
// A banded report: bands and controls are added in code (a report form's
// constructor), data comes from a data source or from need-data events, and
// Prepare lays out every page into the report's page printer as display
// lists. Derived report forms adjust the inherited bands and controls in
// their own constructors and wrap the inherited handlers.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/qr_bands.h"
#include "platform/report/qr_printer.h"

namespace qb {

struct TQRPageSetup {
  TQRPaperSize PaperSize = TQRPaperSize::A4;
  TQROrientation Orientation = TQROrientation::poPortrait;
  // Paper in millimetres, portrait; used for a custom paper size.
  double PaperWidth = 210;
  double PaperLength = 297;
  double TopMargin = 10;
  double BottomMargin = 10;
  double LeftMargin = 10;
  double RightMargin = 10;
};

struct TQROptions {
  bool FirstPageHeader = true;
  bool LastPageFooter = true;
};

struct TQRPrinterSettings {
  int PrinterIndex = -1;
  int Copies = 1;
  bool Duplex = false;
};

class TQuickRep {
 public:
  explicit TQuickRep(std::string name = "QuickRep1");
  virtual ~TQuickRep();
  TQuickRep(const TQuickRep&) = delete;
  TQuickRep& operator=(const TQuickRep&) = delete;

  // The class name shown when a report has no usable title.
  virtual std::string ClassName() const { return "TQuickRep"; }

  std::string Name;
  std::string ReportTitle;
  TQRPageSetup Page;
  TQROptions Options;
  TQRPrinterSettings PrinterSettings;
  // The master rows; none for need-data reports.
  TQRDataSource* DataSet = nullptr;
  // Lays out pages (title, headers, footers) even when there are no rows.
  bool PrintIfEmpty = true;
  bool ShowProgress = false;

  // Start of every layout run (PrintReport false: no pages) and its end.
  std::function<void(TQuickRep& sender, bool& printReport)> BeforePrint;
  std::function<void(TQuickRep& sender)> AfterPrint;
  // Rows of a report without a data source: set MoreData for each row.
  std::function<void(TQuickRep& sender, bool& moreData)> OnNeedData;
  std::function<void(TQuickRep& sender)> OnStartPage;
  std::function<void(TQuickRep& sender)> OnEndPage;

  // Bands; the report owns them. Groups and sub-details print in the order
  // they were added (outer groups first).
  TQRBand* AddBand(TQRBandType type, std::string name, double height);
  TQRGroup* AddGroup(std::string name, double height, std::string expression);
  TQRSubDetail* AddSubDetail(std::string name, double height, TQRSubDetail* master = nullptr);
  const std::vector<std::unique_ptr<TQRCustomBand>>& Bands() const { return bands_; }
  TQRCustomBand* FindBand(const std::string& name) const;
  TQRPrintable* FindControl(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindControl(name));
  }

  // Data sources named in expressions ("ds.Field") besides DataSet and the
  // sub-details' data sets.
  void RegisterDataSource(TQRDataSource* source);
  TQRDataSource* FindDataSource(const std::string& name) const;
  // Extra expression functions; names are matched in upper case.
  void RegisterFunction(const std::string& name,
                        std::function<TQRValue(const std::vector<TQRValue>&)> function);
  const std::function<TQRValue(const std::vector<TQRValue>&)>* FindFunction(
      const std::string& upperName) const;

  // Lays out every page into QRPrinter (made when there is none).
  void Prepare();
  // Prepares and prints on the printer of PrinterSettings.
  void Print();

  // The page printer holding the prepared pages; null before Prepare or
  // after it was taken.
  TQRPrinter* QRPrinter() const { return printer_.get(); }
  std::unique_ptr<TQRPrinter> TakeQRPrinter() { return std::move(printer_); }
  void SetQRPrinter(std::unique_ptr<TQRPrinter> printer) { printer_ = std::move(printer); }

  // During a run: the page being laid out (1-based) and the rows printed.
  int PageNumber() const { return pageNumber_; }
  int RecordNumber() const { return recordNumber_; }
  // The next band starts a new page.
  void NewPage() { newPageRequested_ = true; }

  // Paper and printable area in report units.
  double PaperWidthUnits() const;
  double PaperHeightUnits() const;

 private:
  friend class TQRLayoutEngine;
  friend class TQRCustomBand;
  TQRCustomBand* Adopt(std::unique_ptr<TQRCustomBand> band);

  std::vector<std::unique_ptr<TQRCustomBand>> bands_;
  std::vector<TQRDataSource*> dataSources_;
  std::map<std::string, std::function<TQRValue(const std::vector<TQRValue>&)>> functions_;
  std::unique_ptr<TQRPrinter> printer_;
  int pageNumber_ = 0;
  int recordNumber_ = 0;
  bool newPageRequested_ = false;
};

}  // namespace qb
