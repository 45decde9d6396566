/*
 * Builds the postings and balances of one accounting period by running stored statements and typed
 * server operations against the gateway. A short-lived reader loads the location labels once, then
 * appends the posting groups and balance lines in the order in which they are listed. Posting
 * groups cover the days from the first to the last, while balances are taken at two moments, the
 * end of the day before the period and the end of its last day. In the groups made from signed
 * sums, the sign chooses the debit or credit side and a running total supplies the balancing line.
 */
#include "reports/accountants_period.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/domain_lists.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"

namespace qb {

namespace {

// Ids of statement texts in the message table; LoadStr fetches the text and, where there are
// parameters, Format fills them in. Each text must match the parameter style of its caller: date
// literals, day numbers or a long time.
constexpr int kWeeklyChargeSumsSql = 71201;
constexpr int kDebitAdjustmentsSql = 71763;
constexpr int kCreditAdjustmentsSql = 71764;
constexpr int kRoundingSql = 71765;
constexpr int kPaymentsByModeSql = 71766;
constexpr int kApprovalsSql = 71767;
constexpr int kAdvancesReceivedSql = 71768;
constexpr int kAdvancesAcquittedSql = 71769;
constexpr int kCCMSPaymentsSql = 71770;
constexpr int kSettlementsSql = 71771;
constexpr int kAdvancesOutstandingSql = 71772;
constexpr int kCreditedBeforeSql = 71773;
constexpr int kRedebitedBeforeSql = 71774;
constexpr int kSettledBeforeSql = 71775;

constexpr int kApprovalIdMax = 15;
constexpr int kLabelMax = 15;
// Payments of this type count towards the money received but get no posting of their own in the
// payments loop.
constexpr int kAdvancePaymentType = 1;
// Types from here up are posted as income under their own name; lower ones, apart from the advance
// type, reduce the fee reduction debtor.
constexpr int kFirstNamedPaymentType = 7;

// Shared by the postings and the balance line, so that the account reads the same in both places.
const char* const kCustomers = "Customers (Debtor)";
const char* const kFeeRedn = "Centrelink Fee Reduction (Debtor) - ";

// An SQL sum over no rows, or over Nulls alone, is Null, which counts as no money here.
Currency MoneyOrZero(Field& field) {
  return field.IsNull() ? Currency() : field.AsCurrency();
}

// The first column of the statement's one row; 0 without a row or for Null.
Currency SumOf(TVyDataModule& gateway, const std::string& sql) {
  std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  const Currency sum = rs->Eof() ? Currency() : MoneyOrZero(rs->Fields()[0]);
  rs->Close();
  return sum;
}

// Keeps a reference to the gateway, which must therefore outlive the reader. The start and end
// days are day numbers, both inside the period.
class TPeriodReader {
 public:
  TPeriodReader(TVyDataModule& gateway, int32_t start, int32_t end)
      : gateway_(gateway), start_(start), end_(end), locations_(LoadLocations(gateway)) {}

  // The order of the calls is the order of the result. Groups without postings are dropped,
  // whereas the customers' balance is kept even when both its amounts are 0.
  TAccountantsPeriod Read() {
    TAccountantsPeriod period;
    AddBookingCharges(period.Groups);
    AddIfAny(period.Groups, NonBookingIncome());
    AddIfAny(period.Groups, CustomerPayments());
    AddIfAny(period.Groups, CCMSPayments());
    AddIfAny(period.Groups, EzidebitSettlements());
    period.Balances.push_back(CustomersBalance());
    Append(period.Balances, FeeRednBalances());
    // The opening side is as at the day before the period and the closing side as at its last day.
    // For days 100 to 106 that means 99 and 106.
    Append(period.Balances, MergeEnrolAdvBalances(*locations_, AdvancesOutstanding(start_ - 1),
                                                  AdvancesOutstanding(end_)));
    // One non-zero side is enough to keep the line, since an amount that was cleared during the
    // period still has an opening balance to show.
    if (TBalance clearing = ClearingBalance();
        clearing.OpeningAmount != Currency() || clearing.ClosingAmount != Currency()) {
      period.Balances.push_back(std::move(clearing));
    }
    return period;
  }

 private:
  std::string Label(int32_t locationID, int32_t careType) const {
    return locations_->CareTypeLabel(locationID, careType);
  }
  // The first day and the day after the last as date literals.
  std::string DateRangeSql(int textId) const {
    // The upper literal is one day past the period: days 100 to 106 give the literals of 100 and
    // 107. A statement used here has to treat the second one as excluded.
    return Format(LoadStr(textId), AccessDateLiteral(start_), AccessDateLiteral(end_ + 1));
  }
  // Unlike the date literals, these are the plain first and last day numbers, so days 100 to 106
  // are passed as 100 and 106.
  std::string DayRangeSql(int textId) const { return Format(LoadStr(textId), start_, end_); }

  static void AddIfAny(TPostingGroupsList& groups, TPostingGroup group) {
    if (group.Count() > 0) {
      groups.push_back(std::move(group));
    }
  }
  static void Append(TBalancesList& balances, TBalancesList lines) {
    for (TBalance& line : lines) {
      balances.push_back(std::move(line));
    }
  }

  // Each row gives one gross fee credit, while its net fee goes into a single customers' debit and
  // its reductions are set aside. With gross 100, net 60 and reductions of 30, 5 and 5, the lines
  // are credit 100, debit 60 and debit 40. The group is added whenever there is a row, even if the
  // amounts are 0.
  void AddBookingCharges(TPostingGroupsList& groups) {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(DateRangeSql(kWeeklyChargeSumsSql));
    if (rs->Eof()) {
      rs->Close();
      return;
    }
    TPostingGroup group("Booking Charges");
    TPosting customers = MakePosting("Asset", kCustomers, Currency(), false);
    TFeeRednsList feeRedns;
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t locationID = f["LocationID"].AsInteger();
      const int32_t careType = f["CareType"].AsInteger();
      group.Add(MakePosting("Income", "Gross Fees - " + Label(locationID, careType),
                            MoneyOrZero(f["SumOfTotalFee"]), true));
      // Held back until the loop is over, so that the reduction lines follow the customers' line
      // instead of mixing with the income lines.
      feeRedns.push_back(
          {locationID, careType,
           MoneyOrZero(f["SumOfCCB"]) + MoneyOrZero(f["SumOfJFA"]) + MoneyOrZero(f["SumOfCCR"])});
      customers.Amount += MoneyOrZero(f["SumOfNetFee"]);
    }
    rs->Close();
    // Added only now because the amount is complete only after the last row.
    group.Add(std::move(customers));
    for (const TFeeRedn& redn : feeRedns) {
      group.Add(MakePosting("Asset", kFeeRedn + Label(redn.LocationID, redn.CareType), redn.Amount,
                            false));
    }
    groups.push_back(std::move(group));
  }

  // The signed total of the three sums decides the customers' line. Debits of 50, credits of -20
  // and rounding of -0.03 give credit 50, debit 20 and debit 0.03; the total of 29.97 is then
  // debited to the customers, and both sides come to 50.
  TPostingGroup NonBookingIncome() {
    TPostingGroup group("Non-booking Income");
    Currency total;
    if (const Currency debits = SumOf(gateway_, DateRangeSql(kDebitAdjustmentsSql));
        debits != Currency()) {
      group.Add(MakePosting("Income", "Debit Adjustments", debits, true));
      total = debits;
    }
    if (const Currency credits = SumOf(gateway_, DateRangeSql(kCreditAdjustmentsSql));
        credits != Currency()) {
      // The statement's sum is expected to be negative, so it is negated for the posting but
      // enters the total with its own sign.
      group.Add(MakePosting("Income", "Credit Adjustments (income offset)", -credits, false));
      total += credits;
    }
    if (const Currency rounding = SumOf(gateway_, DateRangeSql(kRoundingSql));
        rounding != Currency()) {
      group.Add(rounding < Currency() ? MakePosting("Income", "Invoice Rounding", -rounding, false)
                                      : MakePosting("Income", "Invoice Rounding", rounding, true));
      total += rounding;
    }
    // A total of 0 needs no customers' line, because the lines above already offset each other.
    if (total != Currency()) {
      group.Add(total < Currency() ? MakePosting("Asset", kCustomers, -total, true)
                                   : MakePosting("Asset", kCustomers, total, false));
    }
    return group;
  }

  // Modes 6 and 7 share one text on purpose: the caller merges postings by description, so both
  // end up on one line. A Null mode arrives as 0 and reads as unknown.
  static const char* PaymentModeName(int32_t mode) {
    switch (mode) {
      case 1:
        return "Cash";
      case 2:
        return "Cheque";
      case 3:
        return "Credit Card";
      case 4:
        return "EFTPOS";
      case 5:
        return "BPAY";
      case 6:
      case 7:
        return "Ezidebit (payments submitted)";
      case 8:
        return "Direct Credit";
      default:
        return "Unknown";
    }
  }

  // Money received debits the bank or the direct debit account and credits the customers. Sums of
  // 80 for mode 1, 30 for mode 6 and -10 for mode 7 give a debit of 80, a merged debit of 20 and a
  // customers' credit of 100.
  TPostingGroup CustomerPayments() {
    TPostingGroup group("Customer Payments");
    Currency total;
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(DateRangeSql(kPaymentsByModeSql));
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      const int32_t mode = f["Mode"].IsNull() ? 0 : f["Mode"].AsInteger();
      const Currency sum = MoneyOrZero(f["SumOfAmount"]);
      total += sum;
      // A sum of 0 also lands on the credit side, and still makes a line.
      const bool isCredit = sum <= Currency();
      const Currency amount = isCredit ? -sum : sum;
      if (mode == 6 || mode == 7) {
        group.AddMerged(MakePosting("Asset", PaymentModeName(mode), amount, isCredit));
      } else {
        // Not merged: two unrecognised modes, say 0 and 9, keep separate lines with the same text.
        group.Add(
            MakePosting("Asset", Format("Bank - %s", PaymentModeName(mode)), amount, isCredit));
      }
    }
    rs->Close();
    if (total != Currency()) {
      group.Add(total > Currency() ? MakePosting("Asset", kCustomers, total, true)
                                   : MakePosting("Asset", kCustomers, -total, false));
    }
    return group;
  }

  // Location labels by CCB approval id.
  std::map<std::string, std::string> ApprovalLabels() {
    std::map<std::string, std::string> labels;
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(LoadStr(kApprovalsSql));
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      // emplace keeps the first entry, so when several locations share an approval id the first
      // row of the statement supplies the label. A Null id is filed under the empty text.
      labels.emplace(
          CutToChars(f["CCBApprovalId"].IsNull() ? "" : f["CCBApprovalId"].AsString(),
                     kApprovalIdMax),
          CutToChars(Label(f["LocationID"].AsInteger(), f["CareType"].AsInteger()), kLabelMax));
    }
    rs->Close();
    return labels;
  }

  // Each row's approval label and sum.
  template <class Row>
  static void ForEachApprovalSum(Recordset& rs, const std::map<std::string, std::string>& labels,
                                 Row row) {
    Fields& f = rs.Fields();
    for (; !rs.Eof(); rs.MoveNext()) {
      const std::string approval =
          f["CCBApprovalId"].IsNull() ? std::string() : f["CCBApprovalId"].AsString();
      // A row whose approval has no label is still passed on, with an empty label, so its money is
      // not lost from the totals.
      const auto found = labels.find(approval);
      row(found == labels.end() ? std::string() : found->second,
          MoneyOrZero(f["SumOfGSTExclusiveAmount"]), f);
    }
    rs.Close();
  }

  // Posts advances received, advances acquitted and then the payments themselves, with one bank
  // line for all the money received. All three statements use the same approval labels, which are
  // therefore read first.
  TPostingGroup CCMSPayments() {
    TPostingGroup group("CCMS Payments");
    const std::map<std::string, std::string> labels = ApprovalLabels();
    // The temporary recordset pointer lives until the end of the whole call, so the recordset
    // stays valid while the rows are walked.
    ForEachApprovalSum(*gateway_.GetRecordset(DayRangeSql(kAdvancesReceivedSql)), labels,
                       [&group](const std::string& label, Currency sum, Fields&) {
                         if (sum != Currency()) {
                           group.Add(MakePosting(
                               "Liability", "Enrolment Advances Received - " + label, sum, true));
                         }
                       });
    ForEachApprovalSum(
        *gateway_.GetRecordset(DayRangeSql(kAdvancesAcquittedSql)), labels,
        [&group](const std::string& label, Currency sum, Fields&) {
          if (sum != Currency()) {
            // Acquittals are expected as negative sums; negating them gives the magnitude for the
            // debit side.
            group.Add(MakePosting(
                "Liability", "Enrolment Advances - " + label + " (acquitted - creditor offset)",
                -sum, false));
          }
        });
    const std::unique_ptr<TIDNameList> typeNames = LoadPaymentTypes(gateway_);
    Currency received;
    ForEachApprovalSum(
        *gateway_.GetRecordset(DayRangeSql(kCCMSPaymentsSql)), labels,
        [&](const std::string& label, Currency sum, Fields& f) {
          const int32_t type = f["PaymentType"].IsNull() ? 0 : f["PaymentType"].AsInteger();
          // Counted before the advance type is filtered out, because the bank receives that money
          // too. A type 1 sum of 200 and a type 2 sum of 50 make a bank debit of 250 but only a
          // credit of 50 here; the advance belongs to the liability lines above.
          received += sum;
          if (type == kAdvancePaymentType || sum == Currency()) {
            return;
          }
          const bool isCredit = sum > Currency();
          const Currency amount = isCredit ? sum : -sum;
          if (type >= kFirstNamedPaymentType) {
            group.Add(MakePosting(
                "Income", Format("%s - %s", LookupNameOrUnspecified(*typeNames, type), label),
                amount, isCredit));
          } else {
            // Several payment types can apply to one label, so their sums are netted on one line:
            // a credit of 50 and a debit of 20 leave a credit of 30.
            group.AddMerged(MakePosting("Asset", kFeeRedn + label, amount, isCredit));
          }
        });
    if (received != Currency()) {
      group.Add(received > Currency()
                    ? MakePosting("Asset", "Bank - Centrelink Payments Received", received, false)
                    : MakePosting("Asset", "Bank - Centrelink Payments Received", -received, true));
    }
    return group;
  }

  // The gross amount leaves the processed payments account and is split between bank and fees.
  // With an amount of 500, setup fees of 10 and client fees of 5, the debits are 485, 10 and 5
  // against a credit of 500.
  TPostingGroup EzidebitSettlements() {
    TPostingGroup group("Ezidebit Settlements");
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(DayRangeSql(kSettlementsSql));
    Fields& f = rs->Fields();
    // A sum without settlements may come as a row holding Null rather than as no row; both leave
    // the group empty.
    if (!rs->Eof() && !f["SumOfAmount"].IsNull()) {
      const Currency amount = f["SumOfAmount"].AsCurrency();
      const Currency setupFees = MoneyOrZero(f["SumOfSetupFee"]);
      const Currency clientFees = MoneyOrZero(f["SumOfClientFee"]);
      group.Add(MakePosting("Asset", "Bank - deposits made by Ezidebit",
                            amount - (setupFees + clientFees), false));
      if (setupFees != Currency()) {
        group.Add(MakePosting("Expense", "Ezdebit Fees (setup fees)", setupFees, false));
      }
      if (clientFees != Currency()) {
        group.Add(MakePosting("Expense", "Ezdebit Fees (transaction fees)", clientFees, false));
      }
      group.Add(MakePosting("Asset", "Ezdebit (payments processed)", amount, true));
    }
    rs->Close();
    return group;
  }

  Currency CustomersDebt(int32_t day) {
    Currency total;
    const std::unique_ptr<TDebtList> debts = gateway_.GetAgedDebt(day);
    for (const TDebt* debt : *debts) {
      total += debt->Debt;
    }
    return total;
  }

  // Both sides are fixed as debit, so a net credit held by customers shows as a negative amount.
  // The braces fill the fields in declaration order and do not cut the texts, which must already
  // fit their widths.
  TBalance CustomersBalance() {
    TBalance balance{"Asset", kCustomers, {}, false, {}, false};
    balance.OpeningAmount = CustomersDebt(start_ - 1);
    balance.ClosingAmount = CustomersDebt(end_);
    return balance;
  }

  // The two results stay in locals because the merge works on pointers to their items.
  TBalancesList FeeRednBalances() {
    const auto opening = gateway_.GetUnpaidAttRecsTotals(start_ - 1);
    const auto closing = gateway_.GetUnpaidAttRecsTotals(end_);
    return MergeFeeRednBalances(*locations_, *opening, *closing);
  }

  // The statement takes the day in two places. Row order does not matter, as the merge sorts the
  // items itself.
  TFundingEnrolAdvList AdvancesOutstanding(int32_t day) {
    TFundingEnrolAdvList advances;
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kAdvancesOutstandingSql), day, day));
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      advances.push_back({f["LocationID"].AsInteger(), f["CareType"].AsInteger(),
                          MoneyOrZero(f["SumOfAdvanceAmount"])});
    }
    rs->Close();
    return advances;
  }

  // Direct debits credited to customers but not yet settled before the
  // long time of midnight starting the day.
  Currency InClearingBefore(int32_t day) {
    // The credited and redebited statements are limited by a long time, the settled one by the day
    // number; both stand for the start of the same day. Credited 900, redebited 50 and settled 700
    // leave 150 in clearing.
    const int32_t midnight = DayNoToLongTime(day);
    return SumOf(gateway_, Format(LoadStr(kCreditedBeforeSql), midnight)) -
           (SumOf(gateway_, Format(LoadStr(kRedebitedBeforeSql), midnight)) +
            SumOf(gateway_, Format(LoadStr(kSettledBeforeSql), day)));
  }

  TBalance ClearingBalance() {
    TBalance balance{"Debtor", "Ezidebit (cust paymts not yet passed on)", {}, false, {}, false};
    // The helper excludes the day it is given, so the days are one later than for the other
    // balances: a period of 100 to 106 asks for 100 and 107, meaning the ends of days 99 and 106.
    balance.OpeningAmount = InClearingBefore(start_);
    balance.ClosingAmount = InClearingBefore(end_ + 1);
    return balance;
  }

  TVyDataModule& gateway_;
  const int32_t start_;
  const int32_t end_;
  std::unique_ptr<TLocations> locations_;
};

}  // namespace

// The reader lives only for this call; the returned period owns its texts and amounts and needs no
// gateway.
TAccountantsPeriod LoadAccountantsPeriod(TVyDataModule& gateway, int32_t start, int32_t end) {
  return TPeriodReader(gateway, start, end).Read();
}

}  // namespace qb
