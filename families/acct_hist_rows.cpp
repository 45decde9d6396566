/*
 * Builds the five column texts of an account history item, for the tab and for the printed report.
 * The item's Kind decides both the wording and which derived type it is cast to, so Kind must
 * match the object's real type. A row maker works in two steps: Note checks the item and stores
 * its care label, then Texts formats it from the stored labels. AcctHistRowTexts runs both steps
 * for a single item, and AcctHistReportTexts takes that result and overwrites the columns the
 * report words differently.
 */
#include "families/acct_hist_rows.h"

#include <map>
#include <utility>

#include "core/code_tables.h"
#include "core/day_numbers.h"
#include "families/text_memo.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_float.h"
#include "sessions/locations.h"

namespace qb {

namespace {

using namespace AcctHist;

std::string ChargeKindText(int32_t kind) {
  switch (kind) {
    case 2:
      return "Reversal";
    case 3:
      return "CCB Adjmt";
    case 4:
      return "Service Level SCCB";
    // Takes in every other kind, so an unlisted value reads as ordinary fees and raises nothing.
    default:
      return "Weekly Fees";
  }
}

std::string BalanceText(Currency balance) {
  return CurrToStrF(balance, TFloatFormat::ffCurrency, 2);
}

}  // namespace

std::string SignedAmountText(Currency amount) {
  // The first section also serves zero: 12.5 gives "$12.50", 0 gives "$0.00" and -12.5 gives
  // "-$12.50".
  return FormatCurr("$#,##0.00;-$#,##0.00", amount);
}

std::string CareLabelOf(const TLocations* locations, int32_t locationID, int32_t careType) {
  return locations ? locations->CareTypeLabel(locationID, careType)
                   : std::string(CareTypeCodeText(careType));
}

std::string PaymentDescription(const TPaymtItem& item) {
  const std::string_view mode = PaymentMethodText(item.PaymentMethod);
  // An empty mode text marks a payment method that has no name.
  if (mode.empty()) {
    throw ERangeError();
  }
  std::string text = Format("%s %s", std::string(mode), DayNoToText(item.DatePaid));
  if (!item.Description.empty()) {
    text = Format("%s %s", text, item.Description);
  }
  return text;
}

std::string InvoiceDescription(const TInvoiceItem& item) {
  std::string text = Format("Close date w/e %s", DayNoToText(item.CloseDate));
  if (item.Amount != Currency()) {
    text += " (rounding " + SignedAmountText(item.Amount) + ")";
  }
  return text;
}

// Amounts and weeks are formatted when Texts asks for them, but care labels need the locations and
// so are stored by Note. A stored label stays for the maker's life, even if the locations change
// later.
struct TAcctHistRowMaker::TMemos {
  TTextMemo<Currency, std::string, std::string (*)(Currency)> amount{&SignedAmountText};
  TTextMemo<int32_t, std::string, std::string (*)(int32_t)> week{&DayNoToText};
  // By site and care type.
  std::map<std::pair<int32_t, int32_t>, std::string> care;
};

TAcctHistRowMaker::TAcctHistRowMaker() : memos_(std::make_unique<TMemos>()) {}

// Defined here, where TMemos is complete, because unique_ptr cannot delete an incomplete type.
TAcctHistRowMaker::~TAcctHistRowMaker() = default;

bool TAcctHistRowMaker::Note(const TAcctBalHistory& item, const TLocations* locations) {
  switch (item.Kind) {
    case akWeeklyFees:
    case akEstWeeklyFees: {
      const auto& w = static_cast<const TWeeklyChgsItem&>(item);
      const std::pair key{w.LocationID, w.CareType};
      // Looking first means CareLabelOf runs once per site and care type, however many weeks share
      // the pair.
      if (memos_->care.find(key) == memos_->care.end()) {
        memos_->care.emplace(key, CareLabelOf(locations, w.LocationID, w.CareType));
      }
      return true;
    }
    case akPayment:
    case akPaymentNoBalance:
      // Raises while the row is being made, so a bad payment method doesn't first show up in
      // PaymentDescription when the texts are built.
      if (PaymentMethodText(static_cast<const TPaymtItem&>(item).PaymentMethod).empty()) {
        throw ERangeError();
      }
      return true;
    case akBalance:
    case akInvoice:
    case akAdjustment:
    case akReleasedDeposit:
      return true;
    default:
      return false;
  }
}

void TAcctHistRowMaker::Texts(const TAcctBalHistory& item, TAcctHistRowTexts& texts) {
  const std::string entered = LongTimeToText(item.EntryLT);
  const std::string& amount = memos_->amount(item.Amount);
  const std::string balance = BalanceText(item.Balance);
  switch (item.Kind) {
    case akBalance:
      texts = {"", "Opening Debt", "From archived transactions", "", balance};
      break;
    case akWeeklyFees:
    case akEstWeeklyFees: {
      const auto& w = static_cast<const TWeeklyChgsItem&>(item);
      // The at() call throws std::out_of_range when this site and care type were never noted, so
      // Note must come first.
      texts = {item.Kind == akEstWeeklyFees ? "Estimate" : entered, ChargeKindText(w.ChargeKind),
               Format("%s - %s. Week ending %s", w.Description,
                      memos_->care.at({w.LocationID, w.CareType}), memos_->week(w.WeekEnd)),
               amount, balance};
      break;
    }
    case akPayment:
    case akPaymentNoBalance:
      texts = {entered, item.Kind == akPayment ? "Payment" : "Deposit",
               PaymentDescription(static_cast<const TPaymtItem&>(item)), amount, balance};
      break;
    case akInvoice: {
      const auto& invoice = static_cast<const TInvoiceItem&>(item);
      texts = {entered, Format("Invoice#%d", invoice.InvoiceNo), InvoiceDescription(invoice), "",
               balance};
      break;
    }
    case akAdjustment:
      texts = {entered, "Adjustment", item.Description, amount, balance};
      break;
    case akReleasedDeposit:
      texts = {entered, "Deposit", "Deposit Released", amount, balance};
      break;
    // Leaves texts as the caller passed it; Note has already returned false for such a kind.
    default:
      break;
  }
}

bool AcctHistRowTexts(const TAcctBalHistory& item, const TLocations* locations,
                      TAcctHistRowTexts& texts) {
  // The maker lasts for this one call, so nothing is reused between items; a long history should
  // keep its own maker.
  TAcctHistRowMaker maker;
  if (!maker.Note(item, locations)) {
    return false;
  }
  maker.Texts(item, texts);
  return true;
}

bool AcctHistReportTexts(const TAcctBalHistory& item, const TLocations* locations,
                         TAcctHistRowTexts& texts) {
  if (!AcctHistRowTexts(item, locations, texts)) {
    return false;
  }
  // Invoices and opening balances keep an empty amount; the others swap the signed format for the
  // one used for balances.
  texts[3] =
      item.Kind == akInvoice || item.Kind == akBalance ? std::string() : BalanceText(item.Amount);
  // The sections serve positive, negative and zero: 150 gives "$150.00 DR", -20 gives "$20.00 CR"
  // without a minus sign, and 0 gives "$0.00".
  texts[4] = FormatCurr("$#,##0.00 DR;$#,##0.00 CR;$0.00", item.Balance);
  switch (item.Kind) {
    case akBalance:
      // The tab leaves this column empty for an opening balance, but the report prints the entry
      // time.
      texts[0] = LongTimeToText(item.EntryLT);
      texts[1].clear();
      texts[2] = "Starting balance for report";
      break;
    case akWeeklyFees:
    case akEstWeeklyFees: {
      const auto& w = static_cast<const TWeeklyChgsItem&>(item);
      // Kind 2 keeps "Reversal" from the tab's text. Kind 4, "Service Level SCCB" on the tab,
      // becomes "Weekly Fees" here.
      if (w.ChargeKind == 3) {
        texts[1] = "CCMS Adjmt";
      } else if (w.ChargeKind != 2) {
        texts[1] = "Weekly Fees";
      }
      // The label is looked up again because the maker that stored it ended with the
      // AcctHistRowTexts call.
      texts[2] = Format("%s - %s. w/e %s", w.Description,
                        CareLabelOf(locations, w.LocationID, w.CareType), DayNoToText(w.WeekEnd));
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace qb
