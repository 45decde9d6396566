#pragma once
// The bands of a report: each holds printable controls and prints at its
// place in the run (title, page header, column header, detail, group header
// and footer, sub-detail with header and footer, child, summary, page
// footer).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/qr_controls.h"

namespace qb {

class TQuickRep;
class TQRChildBand;

enum class TQRBandType {
  rbTitle,
  rbPageHeader,
  rbColumnHeader,
  rbDetail,
  rbSubDetail,
  rbGroupHeader,
  rbGroupFooter,
  rbChild,
  rbSummary,
  rbPageFooter,
};

class TQRCustomBand {
 public:
  TQRCustomBand(TQuickRep* report, TQRBandType type, std::string name, double height);
  virtual ~TQRCustomBand();
  TQRCustomBand(const TQRCustomBand&) = delete;
  TQRCustomBand& operator=(const TQRCustomBand&) = delete;

  std::string Name;
  TQRBandType BandType;
  double Height;
  bool Enabled = true;
  // Starts a new page before the band unless the page holds no band yet.
  bool ForceNewPage = false;
  TQRFrame Frame;
  // Shading behind the band; white counts as none.
  uint32_t Color = kQRWhite;
  // Kept on one page with this band: the band moves to a new page unless
  // both fit.
  TQRCustomBand* LinkBand = nullptr;

  // Before the band prints (PrintBand false skips it and its child bands);
  // after it printed or was skipped.
  std::function<void(TQRCustomBand& sender, bool& printBand)> BeforePrint;
  std::function<void(TQRCustomBand& sender, bool bandPrinted)> AfterPrint;

  TQuickRep* ParentReport() const { return report_; }
  // The child band printed right after this one, if any.
  TQRChildBand* ChildBand() const { return child_; }
  // Makes the child band (owned by the report).
  TQRChildBand* AddChildBand(std::string name, double height);

  // Adds a control; the band owns it.
  template <class T>
  T* Add(std::string name, double left, double top, double width, double height) {
    auto control = std::make_unique<T>(this, std::move(name));
    control->SetBounds(left, top, width, height);
    T* raw = control.get();
    controls_.push_back(std::move(control));
    return raw;
  }
  const std::vector<std::unique_ptr<TQRPrintable>>& Controls() const { return controls_; }
  TQRPrintable* FindControl(const std::string& name) const;

 private:
  friend class TQRChildBand;
  TQuickRep* report_;
  TQRChildBand* child_ = nullptr;
  std::vector<std::unique_ptr<TQRPrintable>> controls_;
};

class TQRBand : public TQRCustomBand {
 public:
  using TQRCustomBand::TQRCustomBand;
};

class TQRChildBand : public TQRCustomBand {
 public:
  TQRChildBand(TQuickRep* report, TQRCustomBand* parentBand, std::string name, double height);
  TQRCustomBand* ParentBand() const { return parent_; }

 private:
  TQRCustomBand* parent_;
};

class TQRSubDetail;

// A group header: prints when the value of Expression changes from one row
// of Master (null: the report) to the next; its footer prints after the
// group's last row.
class TQRGroup : public TQRCustomBand {
 public:
  TQRGroup(TQuickRep* report, std::string name, double height);
  std::string Expression;
  TQRCustomBand* FooterBand = nullptr;
  // Printed again at the top of each page the group continues on.
  bool ReprintOnNewPage = false;
  TQRSubDetail* Master = nullptr;
  // Makes the footer band (owned by the report).
  TQRCustomBand* AddFooterBand(std::string name, double height);

  TQRExpression& Parsed();

 private:
  std::unique_ptr<TQRExpression> parsed_;
};

// A band printed once per row of its own data (a data source, or the answers
// of OnNeedData) for each row of Master (null: the report's rows). Without a
// data source and without OnNeedData it prints once.
class TQRSubDetail : public TQRCustomBand {
 public:
  TQRSubDetail(TQuickRep* report, std::string name, double height);
  TQRSubDetail* Master = nullptr;
  TQRDataSource* DataSet = nullptr;
  std::function<void(TQRSubDetail& sender, bool& moreData)> OnNeedData;
  TQRCustomBand* HeaderBand = nullptr;
  TQRCustomBand* FooterBand = nullptr;
  // Header and footer print even when there are no rows.
  bool PrintIfEmpty = false;

  TQRCustomBand* AddHeaderBand(std::string name, double height);
  TQRCustomBand* AddFooterBand(std::string name, double height);
};

}  // namespace qb
