#include "platform/report/qr_bands.h"

#include "platform/report/quick_rep.h"

namespace qb {

TQRCustomBand::TQRCustomBand(TQuickRep* report, TQRBandType type, std::string name, double height)
    : Name(std::move(name)), BandType(type), Height(height), report_(report) {}

TQRCustomBand::~TQRCustomBand() = default;

TQRChildBand* TQRCustomBand::AddChildBand(std::string name, double height) {
  auto child = std::make_unique<TQRChildBand>(report_, this, std::move(name), height);
  child_ = child.get();
  report_->Adopt(std::move(child));
  return child_;
}

TQRPrintable* TQRCustomBand::FindControl(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->Name == name)
      return c.get();
  return nullptr;
}

TQRChildBand::TQRChildBand(TQuickRep* report, TQRCustomBand* parentBand, std::string name,
                           double height)
    : TQRCustomBand(report, TQRBandType::rbChild, std::move(name), height), parent_(parentBand) {}

TQRGroup::TQRGroup(TQuickRep* report, std::string name, double height)
    : TQRCustomBand(report, TQRBandType::rbGroupHeader, std::move(name), height) {}

TQRCustomBand* TQRGroup::AddFooterBand(std::string name, double height) {
  FooterBand = ParentReport()->AddBand(TQRBandType::rbGroupFooter, std::move(name), height);
  return FooterBand;
}

TQRExpression& TQRGroup::Parsed() {
  if (!parsed_ || parsed_->Text() != Expression)
    parsed_ = std::make_unique<TQRExpression>(Expression);
  return *parsed_;
}

TQRSubDetail::TQRSubDetail(TQuickRep* report, std::string name, double height)
    : TQRCustomBand(report, TQRBandType::rbSubDetail, std::move(name), height) {}

TQRCustomBand* TQRSubDetail::AddHeaderBand(std::string name, double height) {
  HeaderBand = ParentReport()->AddBand(TQRBandType::rbGroupHeader, std::move(name), height);
  return HeaderBand;
}

TQRCustomBand* TQRSubDetail::AddFooterBand(std::string name, double height) {
  FooterBand = ParentReport()->AddBand(TQRBandType::rbGroupFooter, std::move(name), height);
  return FooterBand;
}

}  // namespace qb
