// The accountants report over the accountants fixture: the postings and
// balances of a period as worked out by hand, the printed report, and the
// balances moving exactly by the period's postings.

#include <QTimer>
#include <memory>
#include <string>
#include <variant>

#include "core/day_numbers.h"
#include "dataserver/server_clock.h"
#include "platform/ado/recordset.h"
#include "platform/report/page.h"
#include "platform/report/qr_printer.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/format.h"
#include "reports/accountants_fixture.h"
#include "reports/accountants_period.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/preview/preview_form.h"

namespace qb::test {
namespace {

constexpr uint32_t kRed = 0xFFFF0000u;

std::string Sided(Currency amount, bool isCredit) {
  return Format("%s %.2f", isCredit ? "CR" : "DR", amount.ToDouble());
}

// "Group" lines, each posting as "  Type|Description|side amount", then
// each balance as "Type|Description|opening|closing".
std::string PeriodText(const TAccountantsPeriod& period) {
  std::string out;
  for (const TPostingGroup& group : period.Groups) {
    out += group.Name + "\n";
    for (int i = 0; i < group.Count(); ++i) {
      const TPosting& p = group.Items(i);
      out += Format("  %s|%s|%s\n", p.AcctType, p.Description, Sided(p.Amount, p.IsCredit));
    }
  }
  for (const TBalance& b : period.Balances) {
    out += Format("%s|%s|%s|%s\n", b.AcctType, b.Description,
                  Sided(b.OpeningAmount, b.OpeningIsCredit),
                  Sided(b.ClosingAmount, b.ClosingIsCredit));
  }
  return out;
}

// Debits less credits.
Currency Signed(Currency amount, bool isCredit) {
  return isCredit ? -amount : amount;
}

// The postings of the account in every group, debits less credits.
Currency Posted(const TAccountantsPeriod& period, const std::string& description) {
  Currency total;
  for (const TPostingGroup& group : period.Groups) {
    for (int i = 0; i < group.Count(); ++i) {
      if (group.Items(i).Description == description) {
        total += Signed(group.Items(i).Amount, group.Items(i).IsCredit);
      }
    }
  }
  return total;
}

// How far the balance line moved over the period; 0 for a line left out.
Currency Moved(const TAccountantsPeriod& period, const std::string& description) {
  for (const TBalance& b : period.Balances) {
    if (b.Description == description) {
      return Signed(b.ClosingAmount, b.ClosingIsCredit) -
             Signed(b.OpeningAmount, b.OpeningIsCredit);
    }
  }
  return Currency();
}

}  // namespace

int ExpectBalancesMoveByThePostings(TVyDataModule& gateway, int32_t start, int32_t end) {
  SCOPED_TRACE(DayNoToText(start) + " - " + DayNoToText(end));
  const TAccountantsPeriod period = LoadAccountantsPeriod(gateway, start, end);
  const auto sum = [&gateway](const std::string& sql) {
    std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
    return rs->Eof() || rs->Fields()[0].IsNull() ? Currency() : rs->Fields()[0].AsCurrency();
  };
  const Currency taken =
      sum(Format("SELECT Sum(Payments.Amount) FROM Payments WHERE Payments.Deposit <> 0 AND "
                 "Payments.EntryDT Between %s And %s;",
                 AccessDateLiteral(start), AccessDateLiteral(end + 1)));
  const Currency released =
      sum(Format("SELECT Sum(Payments.Amount) FROM Payments WHERE Payments.Deposit <> 0 AND "
                 "Payments.Released >= %d AND Payments.Released < %d;",
                 DayNoToLongTime(start), DayNoToLongTime(end + 1)));
  if (period.Balances.empty()) {
    ADD_FAILURE() << "no customers' balance";
    return 0;
  }
  EXPECT_EQ(Moved(period, "Customers (Debtor)"),
            Posted(period, "Customers (Debtor)") + taken - released);

  std::unique_ptr<Recordset> approvals = gateway.GetRecordset(
      "SELECT Funding.LocationID, Funding.CareType FROM Funding WHERE Funding.CareType <> 0;");
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway);
  int lines = 0;
  for (; !approvals->Eof(); approvals->MoveNext()) {
    const std::string line = "Centrelink Fee Reduction (Debtor) - " +
                             locations->CareTypeLabel(approvals->Fields()["LocationID"].AsInteger(),
                                                      approvals->Fields()["CareType"].AsInteger());
    EXPECT_EQ(Moved(period, line), Posted(period, line)) << line;
    lines += Moved(period, line) != Currency() ? 1 : 0;
  }
  return lines;
}

namespace {

TEST_F(AccountantsReportTest, PeriodPostingsAndBalancesAsWorkedOutByHand) {
  EXPECT_EQ(PeriodText(LoadAccountantsPeriod(Gateway(), DebtDay(2025, 1, 1), DebtDay(2025, 1, 13))),
            "Booking Charges\n"
            "  Income|Gross Fees - ASC|CR 40.00\n"
            "  Income|Gross Fees - LDC|CR 280.00\n"
            "  Asset|Customers (Debtor)|DR 290.00\n"
            "  Asset|Centrelink Fee Reduction (Debtor) - ASC|DR 30.00\n"
            "  Asset|Centrelink Fee Reduction (Debtor) - LDC|DR 0.00\n"
            "Non-booking Income\n"
            "  Income|Debit Adjustments|CR 12.50\n"
            "  Income|Credit Adjustments (income offset)|DR 45.00\n"
            "  Asset|Customers (Debtor)|CR 32.50\n"
            "Customer Payments\n"
            "  Asset|Bank - Cash|DR 230.00\n"
            "  Asset|Ezidebit (payments submitted)|DR 25.00\n"
            "  Asset|Bank - Unknown|DR 5.00\n"
            "  Asset|Customers (Debtor)|CR 260.00\n"
            "CCMS Payments\n"
            "  Liability|Enrolment Advances Received - LDC|CR 500.00\n"
            "  Income|ISS Regular Hrs - ASC|CR 75.00\n"
            "  Income|ISS Pupil Free Day Hrs - ASC|DR 5.00\n"
            "  Asset|Centrelink Fee Reduction (Debtor) - LDC|CR 64.00\n"
            "  Asset|Bank - Centrelink Payments Received|DR 634.00\n"
            "Ezidebit Settlements\n"
            "  Asset|Bank - deposits made by Ezidebit|DR 46.90\n"
            "  Expense|Ezdebit Fees (setup fees)|DR 2.00\n"
            "  Expense|Ezdebit Fees (transaction fees)|DR 1.10\n"
            "  Asset|Ezdebit (payments processed)|CR 50.00\n"
            "Asset|Customers (Debtor)|DR 285.00|DR 332.50\n"
            "Asset|Centrelink Fee Reduction (Debtor) - ASC|DR 0.00|DR 30.00\n"
            "Asset|Centrelink Fee Reduction (Debtor) - LDC|DR 34.00|CR 30.00\n"
            "Liability|Enrolment Advances - ASC|CR 150.00|DR 0.00\n"
            "Liability|Enrolment Advances - LDC|CR 300.00|CR 800.00\n"
            "Debtor|Ezidebit (cust paymts not yet passed on)|DR 10.00|DR 25.00\n");

  // The acquittal on 14/01 and the Ezidebit rows around it.
  EXPECT_TRUE(InOrder(
      PeriodText(LoadAccountantsPeriod(Gateway(), DebtDay(2025, 1, 14), DebtDay(2025, 1, 15))),
      {"CCMS Payments",
       "Liability|Enrolment Advances - LDC (acquitted - creditor offset)|DR 500.00",
       "Asset|Centrelink Fee Reduction (Debtor) - ASC|CR 15.00",
       "Asset|Bank - Centrelink Payments Received|CR 485.00",
       "Liability|Enrolment Advances - LDC|CR 800.00|CR 300.00",
       "Debtor|Ezidebit (cust paymts not yet passed on)|DR 25.00|DR 25.00"}));
}

TEST_F(AccountantsReportTest, PrintedReportListsTheGroupsThenTheBalancesWithTheirDates) {
  Modals().Then(EnterRange("01/01/2025", "13/01/2025"));
  SelectReport(45);
  Preview();
  const std::string text = PreviewText();
  EXPECT_TRUE(InOrder(
      text,
      {"General Postings", "Alpha Care", "Suggested Postings for period 1/01/2025 - 13/01/2025",
       "Booking Charges DR CR", "Income Gross Fees - ASC $40.00",
       "Asset Customers (Debtor) $290.00", "Non-booking Income", "Customer Payments",
       "Asset Ezidebit (payments submitted) $25.00", "Asset Bank - Unknown $5.00", "CCMS Payments",
       "Asset Centrelink Fee Reduction (Debtor) - LDC $64.00", "Ezidebit Settlements",
       "Asset Ezdebit (payments processed) $50.00", "Balances", "31/12/2024 13/01/2025",
       "DR CR DR CR", "Asset Customers (Debtor) $285.00 $332.50",
       "Debtor Ezidebit (cust paymts not yet passed on) $10.00 $25.00"}));
  EXPECT_EQ(Occurrences(Squeezed(text), "Balances"), 1u);
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(AccountantsReportTest, AnEmptyPeriodPrintsTheTitleOnlyAndChargesAloneGiveBookingCharges) {
  Modals().Then(EnterRange("01/03/2024", "31/03/2024"));
  SelectReport(45);
  Preview();
  std::string text = PreviewText();
  EXPECT_TRUE(InOrder(text, {"General Postings",
                             "Suggested Postings for period 1/03/2024 - "
                             "31/03/2024"}));
  EXPECT_TRUE(NoneOf(text, {"Booking Charges", "Balances", "DR", "Customers"}));
  CloseAllPreviews();

  // Old's week charged on 7/10/2024 and nothing else.
  Modals().Then(EnterRange("06/10/2024", "08/10/2024"));
  Preview();
  text = PreviewText();
  EXPECT_TRUE(InOrder(
      text, {"Booking Charges", "Income Gross Fees - LDC $80.00", "Asset Customers (Debtor) $80.00",
             "Asset Centrelink Fee Reduction (Debtor) - LDC $0.00", "Balances",
             "5/10/2024 8/10/2024", "Asset Customers (Debtor) $0.00 $80.00"}));
  EXPECT_TRUE(NoneOf(text, {"Non-booking", "Customer Payments", "CCMS", "Ezidebit", "Advances"}));
  EXPECT_EQ(Modals().Unexpected(), 0);
}

TEST_F(AccountantsReportTest, ANegativeOpeningCustomerTotalIsRedInTheDebitColumn) {
  SetServerClock(DayNoToLongTime(DebtDay(2024, 11, 20)) + 10 * 3600);
  TNewPayment p;
  p.ParentID = 7;
  p.Amount = Currency::FromDouble(250);
  p.PaymentMethod = 1;
  p.DatePaid = DebtDay(2024, 11, 20);
  Gateway().AddPayment(p);
  SetServerClock(DayNoToLongTime(DebtDay(2025, 1, 15)) + 10 * 3600);

  Modals().Then(EnterRange("01/12/2024", "31/12/2024"));
  SelectReport(45);
  Preview();
  ASSERT_EQ(Previews().size(), 1u);
  // Old owes 80 and Even paid 250 ahead at the end of 30/11; at the end of
  // 31/12 the debt is 285 - 250.
  std::string red;
  const TQRPageList& pages = Previews().front()->PagePrinter->Pages();
  for (int n = 1; n <= pages.PageCount(); ++n) {
    for (const TQRPageItem& item : pages.GetPage(n).Items) {
      if (const auto* text = std::get_if<TQRTextItem>(&item); text && text->Font.Color == kRed) {
        red += text->Text;
      }
    }
  }
  EXPECT_EQ(red, "($170.00)");
  EXPECT_TRUE(InOrder(PreviewText(), {"Balances", "30/11/2024 31/12/2024",
                                      "Asset Customers (Debtor) ($170.00) $35.00"}));
}

TEST_F(AccountantsReportTest, BalancesMoveByThePostingsOfThePeriod) {
  EXPECT_EQ(ExpectBalancesMoveByThePostings(Gateway(), DebtDay(2025, 1, 1), DebtDay(2025, 1, 13)),
            2);
  EXPECT_EQ(ExpectBalancesMoveByThePostings(Gateway(), DebtDay(2024, 12, 1), DebtDay(2025, 1, 7)),
            1);
  EXPECT_EQ(ExpectBalancesMoveByThePostings(Gateway(), DebtDay(2025, 1, 8), DebtDay(2025, 1, 15)),
            2);
}

}  // namespace
}  // namespace qb::test
