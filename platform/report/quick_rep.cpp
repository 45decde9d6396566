#include "platform/report/quick_rep.h"

#include <cctype>

#include <QString>

#include "platform/report/data_source.h"
#include "platform/report/report_layout.h"

namespace qb {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TQuickRep::TQuickRep(std::string name) : Name(std::move(name)) {}

TQuickRep::~TQuickRep() = default;

TQRCustomBand* TQuickRep::Adopt(std::unique_ptr<TQRCustomBand> band) {
  bands_.push_back(std::move(band));
  return bands_.back().get();
}

TQRBand* TQuickRep::AddBand(TQRBandType type, std::string name, double height) {
  return static_cast<TQRBand*>(
      Adopt(std::make_unique<TQRBand>(this, type, std::move(name), height)));
}

TQRGroup* TQuickRep::AddGroup(std::string name, double height, std::string expression) {
  auto group = std::make_unique<TQRGroup>(this, std::move(name), height);
  group->Expression = std::move(expression);
  return static_cast<TQRGroup*>(Adopt(std::move(group)));
}

TQRSubDetail* TQuickRep::AddSubDetail(std::string name, double height, TQRSubDetail* master) {
  auto sub = std::make_unique<TQRSubDetail>(this, std::move(name), height);
  sub->Master = master;
  return static_cast<TQRSubDetail*>(Adopt(std::move(sub)));
}

TQRCustomBand* TQuickRep::FindBand(const std::string& name) const {
  for (const auto& b : bands_)
    if (b->Name == name)
      return b.get();
  return nullptr;
}

TQRPrintable* TQuickRep::FindControl(const std::string& name) const {
  for (const auto& b : bands_)
    if (TQRPrintable* c = b->FindControl(name))
      return c;
  return nullptr;
}

void TQuickRep::RegisterDataSource(TQRDataSource* source) {
  if (source)
    dataSources_.push_back(source);
}

TQRDataSource* TQuickRep::FindDataSource(const std::string& name) const {
  if (DataSet && SameName(DataSet->Name(), name))
    return DataSet;
  for (const auto& b : bands_) {
    if (auto* sub = dynamic_cast<TQRSubDetail*>(b.get()))
      if (sub->DataSet && SameName(sub->DataSet->Name(), name))
        return sub->DataSet;
  }
  for (TQRDataSource* s : dataSources_)
    if (SameName(s->Name(), name))
      return s;
  for (const auto& b : bands_) {
    for (const auto& c : b->Controls()) {
      if (auto* db = dynamic_cast<TQRDBText*>(c.get()))
        if (db->DataSet && SameName(db->DataSet->Name(), name))
          return db->DataSet;
    }
  }
  return nullptr;
}

void TQuickRep::RegisterFunction(const std::string& name,
                                 std::function<TQRValue(const std::vector<TQRValue>&)> function) {
  functions_[Upper(name)] = std::move(function);
}

const std::function<TQRValue(const std::vector<TQRValue>&)>* TQuickRep::FindFunction(
    const std::string& upperName) const {
  auto it = functions_.find(upperName);
  return it == functions_.end() ? nullptr : &it->second;
}

double TQuickRep::PaperWidthUnits() const {
  double w = Page.PaperWidth, h = Page.PaperLength;
  if (Page.PaperSize == TQRPaperSize::A4) {
    w = 210;
    h = 297;
  } else if (Page.PaperSize == TQRPaperSize::Letter) {
    w = 215.9;
    h = 279.4;
  }
  return Mm(Page.Orientation == TQROrientation::poLandscape ? h : w);
}

double TQuickRep::PaperHeightUnits() const {
  double w = Page.PaperWidth, h = Page.PaperLength;
  if (Page.PaperSize == TQRPaperSize::A4) {
    w = 210;
    h = 297;
  } else if (Page.PaperSize == TQRPaperSize::Letter) {
    w = 215.9;
    h = 279.4;
  }
  return Mm(Page.Orientation == TQROrientation::poLandscape ? w : h);
}

void TQuickRep::Prepare() {
  TQRPageList pages;
  pages.PaperSize = Page.PaperSize;
  pages.Orientation = Page.Orientation;
  TQRLayoutEngine(*this).Run(pages);
  if (!printer_)
    printer_ = std::make_unique<TQRPrinter>();
  printer_->Pages() = std::move(pages);
}

void TQuickRep::Print() {
  Prepare();
  printer_->SetPrinterIndex(PrinterSettings.PrinterIndex);
  printer_->SetCopies(PrinterSettings.Copies);
  printer_->Duplex = PrinterSettings.Duplex;
  printer_->Print();
}

}  // namespace qb
