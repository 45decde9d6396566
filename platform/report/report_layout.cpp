#include "platform/report/report_layout.h"

#include <algorithm>
#include <cctype>

#include "platform/report/data_source.h"
#include "platform/report/report_errors.h"
#include "platform/report/report_format.h"

namespace qb {

namespace {

// Stands for the page count until the last page is known.
const std::string kPageCountMark = "\x01#PAGECOUNT#\x01";

std::string Upper(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

class ExprContext : public TQRExprContext {
 public:
  ExprContext(TQRLayoutEngine& engine, TQRSubDetail* scope) : engine_(engine), scope_(scope) {}
  TQRValue Identifier(const std::string& qualifier, const std::string& name) override {
    return engine_.Identifier(scope_, qualifier, name);
  }
  TQRValue Function(const std::string& name, const std::vector<TQRValue>& args) override {
    return engine_.Function(name, args);
  }

 private:
  TQRLayoutEngine& engine_;
  TQRSubDetail* scope_;
};

bool IsPageBand(const TQRCustomBand* band) {
  return band->BandType == TQRBandType::rbPageHeader ||
         band->BandType == TQRBandType::rbColumnHeader ||
         band->BandType == TQRBandType::rbPageFooter;
}

// The band a child band hangs from, followed to the top of the chain.
const TQRCustomBand* ChainRoot(const TQRCustomBand* band) {
  while (auto* child = dynamic_cast<const TQRChildBand*>(band))
    band = child->ParentBand();
  return band;
}

double ChainHeight(const TQRCustomBand* band) {
  double h = 0;
  for (; band; band = band->ChildBand())
    if (band->Enabled)
      h += band->Height;
  return h;
}

}  // namespace

TQRLayoutEngine::TQRLayoutEngine(TQuickRep& report) : rep_(report) {}

TQRValue TQRLayoutEngine::Evaluate(const TQRExpression& expression, TQRSubDetail* scope) {
  ExprContext context(*this, scope);
  return expression.Evaluate(context);
}

TQRValue TQRLayoutEngine::Identifier(TQRSubDetail* scope, const std::string& qualifier,
                                     const std::string& name) {
  if (!qualifier.empty()) {
    TQRDataSource* source = rep_.FindDataSource(qualifier);
    if (!source)
      throw EQRExpressionError("Unknown data set '" + qualifier + "'");
    return QRValueFromVariant(source->FieldValue(name));
  }
  const std::string upper = Upper(name);
  if (upper == "PAGENUMBER" || upper == "PAGECOUNT" || upper == "COLUMNNUMBER" ||
      upper == "REPORTTITLE" || upper == "DATE" || upper == "TIME" || upper == "NOW")
    return Function(upper, {});
  for (TQRSubDetail* s = scope; s; s = s->Master)
    if (s->DataSet && s->DataSet->HasField(name))
      return QRValueFromVariant(s->DataSet->FieldValue(name));
  if (rep_.DataSet && rep_.DataSet->HasField(name))
    return QRValueFromVariant(rep_.DataSet->FieldValue(name));
  throw EQRExpressionError("Unknown field or function '" + name + "'");
}

TQRValue TQRLayoutEngine::Function(const std::string& name, const std::vector<TQRValue>& args) {
  if (const auto* fn = rep_.FindFunction(name))
    return (*fn)(args);
  if (name == "PAGENUMBER")
    return TQRValue(rep_.PageNumber());
  if (name == "PAGECOUNT") {
    usesPageCount_ = true;
    return TQRValue(kPageCountMark);
  }
  if (name == "COLUMNNUMBER")
    return TQRValue(1);
  if (name == "REPORTTITLE")
    return TQRValue(rep_.ReportTitle);
  if (name == "DATE")
    return TQRValue(TQRDateTime{static_cast<double>(static_cast<int64_t>(printTime_))});
  if (name == "TIME")
    return TQRValue(
        TQRDateTime{printTime_ - static_cast<double>(static_cast<int64_t>(printTime_))});
  if (name == "NOW")
    return TQRValue(TQRDateTime{printTime_});
  throw EQRExpressionError("Unknown function '" + name + "'");
}

void TQRLayoutEngine::CollectBands() {
  for (const auto& owned : rep_.Bands()) {
    TQRCustomBand* band = owned.get();
    if (auto* group = dynamic_cast<TQRGroup*>(band)) {
      groups_[group->Master].push_back(group);
      continue;
    }
    if (auto* sub = dynamic_cast<TQRSubDetail*>(band)) {
      subDetails_[sub->Master].push_back(sub);
      continue;
    }
    switch (band->BandType) {
      case TQRBandType::rbTitle:
        titles_.push_back(band);
        break;
      case TQRBandType::rbPageHeader:
        pageHeaders_.push_back(band);
        break;
      case TQRBandType::rbColumnHeader:
        columnHeaders_.push_back(band);
        break;
      case TQRBandType::rbDetail:
        if (!detail_)
          detail_ = band;
        break;
      case TQRBandType::rbSummary:
        summaries_.push_back(band);
        break;
      case TQRBandType::rbPageFooter:
        pageFooters_.push_back(band);
        break;
      default:
        break;  // printed through the band that refers to them
    }
  }
  for (const auto& owned : rep_.Bands()) {
    for (const auto& control : owned->Controls()) {
      if (auto* expr = dynamic_cast<TQRExpr*>(control.get())) {
        TQRExpression& parsed = expr->Parsed();
        parsed.Reset();
        if (parsed.IsAggregate())
          aggregates_[expr->Master].push_back(expr);
      }
    }
    if (auto* group = dynamic_cast<TQRGroup*>(owned.get()))
      group->Parsed();
  }
}

bool TQRLayoutEngine::FetchFirst(TQRSubDetail* scope) {
  TQRDataSource* source = scope ? scope->DataSet : rep_.DataSet;
  if (source) {
    source->First();
    return !source->Eof();
  }
  bool more = false;
  if (scope ? static_cast<bool>(scope->OnNeedData) : static_cast<bool>(rep_.OnNeedData)) {
    if (scope)
      scope->OnNeedData(*scope, more);
    else
      rep_.OnNeedData(rep_, more);
    return more;
  }
  onceDone_[scope] = true;
  return true;
}

bool TQRLayoutEngine::FetchNext(TQRSubDetail* scope) {
  TQRDataSource* source = scope ? scope->DataSet : rep_.DataSet;
  if (source) {
    source->Next();
    return !source->Eof();
  }
  bool more = false;
  if (scope && scope->OnNeedData)
    scope->OnNeedData(*scope, more);
  else if (!scope && rep_.OnNeedData)
    rep_.OnNeedData(rep_, more);
  return more;
}

void TQRLayoutEngine::Accumulate(TQRSubDetail* scope) {
  auto it = aggregates_.find(scope);
  if (it == aggregates_.end())
    return;
  ExprContext context(*this, scope);
  for (TQRExpr* expr : it->second)
    expr->Parsed().Accumulate(context);
}

void TQRLayoutEngine::RunRows(TQRSubDetail* scope, bool have) {
  const std::vector<TQRGroup*>& groups = groups_[scope];
  const std::vector<TQRSubDetail*>& subs = subDetails_[scope];
  TQRCustomBand* band = scope ? scope : detail_;
  std::vector<TQRValue> previous(groups.size());
  std::vector<TQRGroup*> open;
  auto closeTo = [&](size_t level) {
    while (open.size() > level) {
      TQRGroup* group = open.back();
      open.pop_back();
      openGroups_.erase(std::remove(openGroups_.begin(), openGroups_.end(), group),
                        openGroups_.end());
      if (group->FooterBand)
        PrintBandChain(group->FooterBand, group->Master);
    }
  };
  // Which entry of `open` belongs to group i (disabled groups are skipped).
  auto openIndexOf = [&](size_t groupIndex) {
    size_t n = 0;
    for (size_t i = 0; i < groupIndex; ++i)
      if (std::find(open.begin(), open.end(), groups[i]) != open.end())
        ++n;
    return n;
  };
  bool first = true;
  while (have) {
    std::vector<TQRValue> values(groups.size());
    size_t level = groups.size();
    for (size_t i = 0; i < groups.size(); ++i) {
      if (!groups[i]->Enabled)
        continue;
      values[i] = Evaluate(groups[i]->Parsed(), scope);
      if (level == groups.size() && (first || QRCompare(values[i], previous[i]) != 0))
        level = i;
    }
    closeTo(openIndexOf(level));
    Accumulate(scope);
    for (size_t i = level; i < groups.size(); ++i) {
      if (!groups[i]->Enabled)
        continue;
      PrintBandChain(groups[i], scope);
      open.push_back(groups[i]);
      openGroups_.push_back(groups[i]);
    }
    previous = std::move(values);
    first = false;
    if (!scope)
      ++rep_.recordNumber_;
    if (band)
      PrintBandChain(band, scope);
    for (TQRSubDetail* sub : subs)
      RunSubDetail(sub);
    have = FetchNext(scope);
  }
  closeTo(0);
}

void TQRLayoutEngine::RunSubDetail(TQRSubDetail* sub) {
  if (!sub->Enabled)
    return;
  const bool have = FetchFirst(sub);
  if (!have && !sub->PrintIfEmpty)
    return;
  if (sub->HeaderBand)
    PrintBandChain(sub->HeaderBand, sub);
  if (have)
    RunRows(sub, true);
  if (sub->FooterBand)
    PrintBandChain(sub->FooterBand, sub);
}

double TQRLayoutEngine::BandHeight(TQRCustomBand* band) {
  double height = band->Height;
  for (const auto& control : band->Controls()) {
    if (!control->Printable() || !control->Stretches())
      continue;
    const double growth = control->StretchHeight(*this) - control->Height;
    if (growth > 0)
      height = std::max(height, band->Height + growth);
  }
  return height;
}

void TQRLayoutEngine::PrintBandChain(TQRCustomBand* band, TQRSubDetail* scope) {
  TQRSubDetail* savedScope = scope_;
  scope_ = scope;
  bool print = band->Enabled;
  if (print && band->BeforePrint)
    band->BeforePrint(*band, print);
  if (!print) {
    if (band->AfterPrint)
      band->AfterPrint(*band, false);
    scope_ = savedScope;
    return;
  }
  const double height = BandHeight(band);
  const TQRCustomBand* root = ChainRoot(band);
  const bool body = !IsPageBand(root);
  const bool title = root->BandType == TQRBandType::rbTitle;
  if (body && !inStartPage_) {
    const bool isChild = band != root;
    if (rep_.newPageRequested_ && !isChild) {
      rep_.newPageRequested_ = false;
      if (!pageFresh_)
        NewPage();
    }
    if (band->ForceNewPage && !pageFresh_)
      NewPage();
    double linked = band->LinkBand && band->LinkBand->Enabled ? ChainHeight(band->LinkBand) : 0;
    if (y_ + height + linked > bottom_ + 0.001 && placedBody_)
      NewPage();
  }
  EmitBand(band, height);
  y_ += height;
  if (body && !inStartPage_) {
    placedBody_ = true;
    if (!title)
      pageFresh_ = false;
  }
  if (band->AfterPrint)
    band->AfterPrint(*band, true);
  for (const auto& control : band->Controls()) {
    if (auto* expr = dynamic_cast<TQRExpr*>(control.get()))
      if (expr->ResetAfterPrint)
        expr->Reset();
  }
  if (TQRChildBand* child = band->ChildBand())
    PrintBandChain(child, scope);
  scope_ = savedScope;
}

void TQRLayoutEngine::EmitBand(TQRCustomBand* band, double height) {
  const double left = Mm(rep_.Page.LeftMargin);
  const double width = rep_.PaperWidthUnits() - left - Mm(rep_.Page.RightMargin);
  const QRectF rect(left, y_, width, height);
  if (band->Color != kQRWhite)
    page_.Items.emplace_back(TQRBoxItem{rect, 0, band->Color, true, band->Color, false});
  if (band->Frame.Any())
    QRDrawFrame(band->Frame, rect, page_);
  const QPointF origin(left, y_);
  for (const auto& control : band->Controls())
    if (control->Printable())
      control->Print(*this, origin, page_);
}

void TQRLayoutEngine::StartPage(bool first) {
  page_ = TQRPage{rep_.PaperWidthUnits(), rep_.PaperHeightUnits(), {}};
  // Pages of one report hold about as many items each; growing the list
  // item by item moved every item several times.
  page_.Items.reserve(lastPageItems_ + lastPageItems_ / 8);
  pageOpen_ = true;
  placedBody_ = false;
  pageFresh_ = true;
  ++rep_.pageNumber_;
  y_ = Mm(rep_.Page.TopMargin);
  double footer = 0;
  for (TQRCustomBand* band : pageFooters_)
    if (band->Enabled)
      footer += ChainHeight(band);
  bottom_ = rep_.PaperHeightUnits() - Mm(rep_.Page.BottomMargin) - footer;
  if (rep_.OnStartPage)
    rep_.OnStartPage(rep_);
  inStartPage_ = true;
  if (!first || rep_.Options.FirstPageHeader)
    for (TQRCustomBand* band : pageHeaders_)
      PrintBandChain(band, nullptr);
  if (first) {
    inStartPage_ = false;
    for (TQRCustomBand* band : titles_)
      PrintBandChain(band, nullptr);
    inStartPage_ = true;
  }
  for (TQRCustomBand* band : columnHeaders_)
    PrintBandChain(band, nullptr);
  const std::vector<TQRGroup*> reprint = openGroups_;
  for (TQRGroup* group : reprint)
    if (group->ReprintOnNewPage)
      PrintBandChain(group, group->Master);
  inStartPage_ = false;
  pageFresh_ = true;
}

void TQRLayoutEngine::EndPage(bool last) {
  if (!pageOpen_)
    return;
  if (!last || rep_.Options.LastPageFooter) {
    double footer = 0;
    for (TQRCustomBand* band : pageFooters_)
      if (band->Enabled)
        footer += ChainHeight(band);
    y_ = rep_.PaperHeightUnits() - Mm(rep_.Page.BottomMargin) - footer;
    inStartPage_ = true;
    for (TQRCustomBand* band : pageFooters_)
      PrintBandChain(band, nullptr);
    inStartPage_ = false;
  }
  if (rep_.OnEndPage)
    rep_.OnEndPage(rep_);
  lastPageItems_ = page_.Items.size();
  out_->AddPage(std::move(page_));
  page_ = TQRPage{};
  pageOpen_ = false;
}

void TQRLayoutEngine::NewPage() {
  EndPage(false);
  StartPage(false);
}

void TQRLayoutEngine::ClosePageCount(TQRPageList& out) const {
  if (!usesPageCount_)
    return;
  const std::string count = std::to_string(out.PageCount());
  for (int i = 1; i <= out.PageCount(); ++i) {
    for (TQRPageItem& item : out.EditPage(i).Items) {
      auto* text = std::get_if<TQRTextItem>(&item);
      if (!text)
        continue;
      size_t at;
      while ((at = text->Text.find(kPageCountMark)) != std::string::npos)
        text->Text.replace(at, kPageCountMark.size(), count);
    }
  }
}

void TQRLayoutEngine::Run(TQRPageList& out) {
  out_ = &out;
  rep_.pageNumber_ = 0;
  rep_.recordNumber_ = 0;
  rep_.newPageRequested_ = false;
  printTime_ = QRNow();
  CollectBands();

  bool printReport = true;
  if (rep_.BeforePrint)
    rep_.BeforePrint(rep_, printReport);
  if (!printReport)
    return;

  const bool have = FetchFirst(nullptr);
  if (have || rep_.PrintIfEmpty) {
    StartPage(true);
    if (have)
      RunRows(nullptr, true);
    for (TQRCustomBand* band : summaries_)
      PrintBandChain(band, nullptr);
    EndPage(true);
  }
  if (rep_.AfterPrint)
    rep_.AfterPrint(rep_);
  ClosePageCount(out);
}

}  // namespace qb
