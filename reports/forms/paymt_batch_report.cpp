/*
 * Provides a landscape payment batch listing, together with the sorted receipt list it looks
 * receipt numbers up in. The report is itself a TQuickRep: its constructor defines stored and
 * calculated fields, and CalcFields turns each record into display text, finding the receipt by
 * time, parent and amount. As the detail rows print, their amounts are added up per payment method
 * in totals_, and the summary band then packs the methods that have a total into consecutive
 * lines. Receipts and the range are read while the report runs, so they must be set before that.
 */
#include "reports/forms/paymt_batch_report.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <tuple>
#include <utility>

#include "core/day_numbers.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/rtl/format_float.h"

namespace qb {

namespace {

constexpr double kPrintWidth = 1047;
constexpr double kRowHeight = 18;
constexpr int kModes = 8;

// Indexed by mode - 1, as modes run from 1 to 8. The names below and totals_ use the same index,
// so a new mode needs an entry in both arrays and a higher kModes.
const char* const kModeCodes[kModes] = {"CASH", "CHEQ", "CARD", "EFTP",
                                        "BPAY", "DDBT", "DCRD", "BANK"};
const char* const kModeNames[kModes] = {
    "Cash", "Cheques",           "Credit Card",       "EFT",
    "BPAY", "Direct Debit Bank", "Direct Debit Card", "Bank Transfer"};

constexpr const char* kRangeTimeFormat = "d-mmm-yy h:nn am/pm";

std::string AmountText(Currency amount) {
  return CurrToStrF(amount, TFloatFormat::ffCurrency, 2);
}

TQRLabel* AddLabel(TQRCustomBand* band, std::string name, std::string caption, double left,
                   double top, double width) {
  auto* label = band->Add<TQRLabel>(std::move(name), left, top, width, kRowHeight);
  label->Caption = std::move(caption);
  label->AutoSize = false;
  return label;
}

// The sort and search key: date first, then parent, then amount. The receipt number is not part of
// it, so two receipts may have equal keys.
auto Key(const TPaymtRecpt& r) {
  return std::make_tuple(r.PaymtDate, r.ParentID, r.TotPaymts.Raw());
}

}  // namespace

// Keeps items_ sorted by Key, which the binary search in Find depends on. A receipt with an equal
// key goes in front of those already there.
void TPaymtRecptList::Add(const TPaymtRecpt& receipt) {
  const auto at =
      std::lower_bound(items_.begin(), items_.end(), receipt,
                       [](const TPaymtRecpt& a, const TPaymtRecpt& b) { return Key(a) < Key(b); });
  items_.insert(at, receipt);
}

// Returns null when no receipt matches on all three values. Among equal keys it gives the one
// added last: after receipts 7 and 9 with the same key, it returns 9. The result points into
// items_, so a later Add may invalidate it.
const TPaymtRecpt* TPaymtRecptList::Find(int32_t paymtDate, int32_t parentID,
                                         Currency amount) const {
  // Key does not read the member set to 0, so it has no effect on the match.
  const TPaymtRecpt key{parentID, paymtDate, 0, amount};
  const auto at =
      std::lower_bound(items_.begin(), items_.end(), key,
                       [](const TPaymtRecpt& a, const TPaymtRecpt& b) { return Key(a) < Key(b); });
  // lower_bound gives the first item not below the key, which may be a larger one, so equality
  // still has to be tested.
  return at != items_.end() && Key(*at) == Key(key) ? &*at : nullptr;
}

TrptPaymtBatch::TrptPaymtBatch() : TQuickRep("rptPaymtBatch") {
  ReportTitle = "Payment Batch Listing";
  Page.Orientation = TQROrientation::poLandscape;
  DataSet = &source_;
  for (const char* field : {"ParentID", "EntryDT", "Amount", "DatePaid", "Mode", "Details",
                            "FamilyName", "AccountName"}) {
    adodsPayments.AddDataField(field);
  }
  // Display texts filled in by CalcFields. The detail band shows these, plus Details, which comes
  // straight from the stored field.
  for (const char* field :
       {"EntryText", "Account", "AmountText", "ModeText", "ReceiptText", "DatePaidText"}) {
    adodsPayments.AddCalcField(field, DataType::WChar, 120);
  }
  adodsPayments.OnCalcFields = [this](TDataSet& d) { CalcFields(d); };

  TQRBand* title = AddBand(TQRBandType::rbTitle, "TitleBand1", 76);
  TQRLabel* heading = AddLabel(title, "qrlblTitle", "Payment Batch Listing", 0, 0, kPrintWidth);
  heading->Font.Size = 16;
  heading->Font.Bold = true;
  heading->Alignment = TQRAlignment::taCenter;
  heading->Height = 28;
  TQRLabel* service = AddLabel(title, "qrlblServiceName", "", 0, 32, kPrintWidth);
  service->Font.Bold = true;
  service->Alignment = TQRAlignment::taCenter;
  TQRLabel* range =
      AddLabel(title, "qrlblRange", "All Payments (no batches in use)", 0, 54, kPrintWidth);
  range->Alignment = TQRAlignment::taCenter;
  title->BeforePrint = [this, service, range](TQRCustomBand&, bool&) {
    std::string upper = ServiceName;
    // toupper needs a value in the range of unsigned char; a negative char passed to it directly
    // would be undefined behaviour.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    service->Caption = upper;
    const std::string label = RangeLabel();
    // With neither bound set the label is empty and the caption given in the constructor stays.
    if (!label.empty()) {
      range->Caption = label;
    }
  };

  struct Column {
    const char* caption;
    const char* field;
    double left;
    double width;
    TQRAlignment alignment;
  };
  const Column columns[] = {
      {"Entry Date/Time", "EntryText", 0, 150, TQRAlignment::taLeftJustify},
      {"Account", "Account", 155, 330, TQRAlignment::taLeftJustify},
      {"Amount", "AmountText", 490, 100, TQRAlignment::taRightJustify},
      {"Method", "ModeText", 600, 60, TQRAlignment::taCenter},
      {"Details", "Details", 665, 200, TQRAlignment::taLeftJustify},
      {"Receipt", "ReceiptText", 870, 80, TQRAlignment::taCenter},
      {"Date Paid", "DatePaidText", 955, kPrintWidth - 955, TQRAlignment::taRightJustify}};
  TQRBand* header = AddBand(TQRBandType::rbColumnHeader, "ColumnHeaderBand1", 24);
  TQRBand* detail = AddBand(TQRBandType::rbDetail, "DetailBand1", kRowHeight + 2);
  // Numbers the head and the text control of a column alike, from 1: qrlblHead1 stands above
  // qrdbText1.
  int n = 0;
  for (const Column& c : columns) {
    TQRLabel* label =
        AddLabel(header, "qrlblHead" + std::to_string(++n), c.caption, c.left, 3, c.width);
    label->Font.Bold = true;
    label->Alignment = c.alignment;
    auto* text =
        detail->Add<TQRDBText>("qrdbText" + std::to_string(n), c.left, 1, c.width, kRowHeight);
    text->DataSet = &source_;
    text->DataField = c.field;
    text->AutoSize = false;
    text->Alignment = c.alignment;
  }
  // Adds the row to the total of its method. A null mode is read as 0, and a mode outside 1 to 8
  // is added to none of the totals, which also keeps the index within totals_.
  detail->BeforePrint = [this](TQRCustomBand&, bool&) {
    const int32_t mode = adodsPayments.FieldByName("Mode").IsNull()
                             ? 0
                             : adodsPayments.FieldByName("Mode").AsInteger();
    if (mode >= 1 && mode <= kModes) {
      totals_[static_cast<size_t>(mode - 1)] += adodsPayments.FieldByName("Amount").AsCurrency();
    }
  };

  // One row per method used, "Summary" on the first and the batch total on
  // the last.
  TQRBand* summary = AddBand(TQRBandType::rbSummary, "SummaryBand1", kRowHeight * kModes);
  struct SummaryRow {
    TQRLabel* heading;
    TQRLabel* name;
    TQRLabel* amount;
    TQRLabel* totalLabel;
    TQRLabel* total;
  };
  // The labels for up to eight lines are made once here and given text and position at print time.
  // The shared pointer, held by the handler, keeps the rows alive after the constructor returns.
  auto rows = std::make_shared<std::vector<SummaryRow>>();
  for (int row = 0; row < kModes; ++row) {
    const std::string r = std::to_string(row + 1);
    SummaryRow s{AddLabel(summary, "qrlblSummary" + r, "", 155, 0, 90),
                 AddLabel(summary, "qrlblModeName" + r, "", 250, 0, 150),
                 AddLabel(summary, "qrlblModeTotal" + r, "", 405, 0, 110),
                 AddLabel(summary, "qrlblBatchTotal" + r, "", 560, 0, 100),
                 AddLabel(summary, "qrlblBatchAmount" + r, "", 665, 0, 110)};
    s.heading->Font.Bold = true;
    s.amount->Alignment = TQRAlignment::taRightJustify;
    s.totalLabel->Font.Bold = true;
    s.total->Alignment = TQRAlignment::taRightJustify;
    s.total->Font.Bold = true;
    rows->push_back(s);
  }
  summary->BeforePrint = [this, rows](TQRCustomBand& band, bool& printBand) {
    // A first pass is needed because the batch total goes on the line of the last method used,
    // which must be known before the lines are written. With 100 in cash and 40 by credit card,
    // lastUsed is 2 and batchTotal 140; the lines then sit at 0 and 18, the band is 36 high, and
    // 140 appears beside Credit Card.
    Currency batchTotal;
    int lastUsed = -1;
    for (int mode = 0; mode < kModes; ++mode) {
      batchTotal += totals_[static_cast<size_t>(mode)];
      if (totals_[static_cast<size_t>(mode)] != Currency()) {
        lastUsed = mode;
      }
    }
    int printed = 0;
    for (int mode = 0; mode < kModes; ++mode) {
      const Currency total = totals_[static_cast<size_t>(mode)];
      // Methods whose amounts cancel out, such as 50 and -50, are skipped as well; they add
      // nothing to the batch total either.
      if (total == Currency()) {
        continue;
      }
      // printed counts the lines used so far, not the mode, so the lines stay adjacent whichever
      // methods are skipped.
      const SummaryRow& s = (*rows)[static_cast<size_t>(printed)];
      const double top = kRowHeight * printed;
      for (TQRLabel* label : {s.heading, s.name, s.amount, s.totalLabel, s.total}) {
        label->Top = top;
      }
      s.heading->Caption = printed == 0 ? "Summary" : "";
      s.name->Caption = std::string(kModeNames[mode]) + ":";
      s.amount->Caption = FormatCurr("$#,##0.00;-$#,##0.00", total);
      s.totalLabel->Caption = mode == lastUsed ? "Batch Total:" : "";
      s.total->Caption = mode == lastUsed ? AmountText(batchTotal) : "";
      ++printed;
    }
    // Empties the lines not used this time, so they can't show text from an earlier print.
    for (size_t row = static_cast<size_t>(printed); row < rows->size(); ++row) {
      const SummaryRow& s = (*rows)[row];
      for (TQRLabel* label : {s.heading, s.name, s.amount, s.totalLabel, s.total}) {
        label->Caption.clear();
      }
    }
    // Shrinks the band to the lines in use; with none, it is not printed at all.
    band.Height = kRowHeight * printed;
    printBand = printed > 0;
  };

  TQRBand* footer = AddBand(TQRBandType::rbPageFooter, "PageFooterBand1", 22);
  auto* printedAt = footer->Add<TQRSysData>("qrsysDateTime", 0, 3, 300, kRowHeight);
  printedAt->Data = TQRSysDataType::qrsDateTime;
  // Starts 200 before the print width and is 200 wide, so the right-aligned page number ends at
  // the edge.
  auto* page = footer->Add<TQRExpr>("qrexprPage", kPrintWidth - 200, 3, 200, kRowHeight);
  page->Expression = "'Page ' + PAGENUMBER";
  page->Alignment = TQRAlignment::taRightJustify;
  page->AutoSize = false;
}

TrptPaymtBatch::~TrptPaymtBatch() = default;

// Covers both bounds, one bound or neither. From and To count only when their flags are set, and
// an empty result tells the title handler to leave its caption alone.
std::string TrptPaymtBatch::RangeLabel() const {
  if (HasFrom && HasTo) {
    return "Entered from " + FormatDateTime(kRangeTimeFormat, From) + " to " +
           FormatDateTime(kRangeTimeFormat, To);
  }
  if (HasFrom) {
    return "Entered from " + FormatDateTime(kRangeTimeFormat, From);
  }
  if (HasTo) {
    return "Entered up to " + FormatDateTime(kRangeTimeFormat, To);
  }
  return {};
}

// Works out the display texts of one record from its stored fields.
void TrptPaymtBatch::CalcFields(TDataSet& d) {
  const TDateTime entryDT = d.FieldByName("EntryDT").AsDateTime();
  const int32_t parentID = d.FieldByName("ParentID").AsInteger();
  const Currency amount = d.FieldByName("Amount").AsCurrency();
  const int32_t mode = d.FieldByName("Mode").IsNull() ? 0 : d.FieldByName("Mode").AsInteger();
  // The entry time is converted to the integer form the receipts are keyed by. The lookup needs an
  // exact match, so a difference in time, parent or amount leaves the receipt column blank, as
  // does a null Receipts.
  const TPaymtRecpt* receipt =
      Receipts ? Receipts->Find(DateTimeToLongTime(entryDT), parentID, amount) : nullptr;
  d.FieldByName("EntryText").SetValue(Variant(DateTimeToStr(entryDT)));
  d.FieldByName("Account").SetValue(Variant(d.FieldByName("FamilyName").AsString() + ": " +
                                            d.FieldByName("AccountName").AsString()));
  d.FieldByName("AmountText").SetValue(Variant(AmountText(amount)));
  // A null mode, read as 0, and modes outside 1 to 8 show as OTHER; the range test also guards the
  // array index.
  d.FieldByName("ModeText")
      .SetValue(Variant(std::string(mode >= 1 && mode <= kModes ? kModeCodes[mode - 1] : "OTHER")));
  // Shows the last six digits, padded with zeros: 42 prints as 000042 and 1234567 as 234567.
  d.FieldByName("ReceiptText")
      .SetValue(Variant(receipt ? Format("%6.6d", receipt->ReceiptNo % 1000000) : std::string()));
  d.FieldByName("DatePaidText")
      .SetValue(Variant(DayNoToText(d.FieldByName("DatePaid").AsInteger())));
}

}  // namespace qb
