#pragma once
// One layout run of a report: walks its rows and bands and fills a page
// list, page by page.

#include <map>
#include <vector>

#include "platform/report/quick_rep.h"

namespace qb {

class TQRLayoutEngine : public TQRPrintContext {
 public:
  explicit TQRLayoutEngine(TQuickRep& report);
  void Run(TQRPageList& out);

  // TQRPrintContext
  TQuickRep& Report() override { return rep_; }
  TQRValue Evaluate(const TQRExpression& expression, TQRSubDetail* scope) override;
  TQRSubDetail* BandScope() override { return scope_; }
  double PrintDateTime() override { return printTime_; }

  // Used by expression evaluation.
  TQRValue Identifier(TQRSubDetail* scope, const std::string& qualifier, const std::string& name);
  TQRValue Function(const std::string& name, const std::vector<TQRValue>& args);

 private:
  void CollectBands();
  bool FetchFirst(TQRSubDetail* scope);
  bool FetchNext(TQRSubDetail* scope);
  void RunRows(TQRSubDetail* scope, bool have);
  void RunSubDetail(TQRSubDetail* sub);
  void Accumulate(TQRSubDetail* scope);
  void PrintBandChain(TQRCustomBand* band, TQRSubDetail* scope);
  double BandHeight(TQRCustomBand* band);
  void EmitBand(TQRCustomBand* band, double height);
  void StartPage(bool first);
  void EndPage(bool last);
  void NewPage();
  void ClosePageCount(TQRPageList& out) const;

  TQuickRep& rep_;
  TQRPageList* out_ = nullptr;
  TQRPage page_;
  size_t lastPageItems_ = 0;
  bool pageOpen_ = false;
  double y_ = 0;
  bool placedBody_ = false;
  bool usesPageCount_ = false;
  double bottom_ = 0;
  bool pageFresh_ = true;
  bool inStartPage_ = false;
  double printTime_ = 0;
  TQRSubDetail* scope_ = nullptr;

  std::vector<TQRCustomBand*> titles_, pageHeaders_, columnHeaders_, pageFooters_, summaries_;
  TQRCustomBand* detail_ = nullptr;
  std::map<TQRSubDetail*, std::vector<TQRGroup*>> groups_;
  std::map<TQRSubDetail*, std::vector<TQRSubDetail*>> subDetails_;
  std::map<TQRSubDetail*, std::vector<TQRExpr*>> aggregates_;
  std::map<TQRSubDetail*, bool> onceDone_;
  std::vector<TQRGroup*> openGroups_;
};

}  // namespace qb
