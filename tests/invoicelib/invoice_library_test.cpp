// The invoice report library on its own: loaded by full path, fed by
// scripted loaders, its prepared pages read back as text.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QProcess>

#include <algorithm>
#include <sstream>

#include "core/day_numbers.h"
#include "invoice_library_host.h"
#include "platform/report/quick_rep.h"
#include "platform/rtl/format.h"

namespace qb {
namespace {

using namespace InvHistList;

const int32_t kClose = EncodeDayNo(2026, 3, 8);
const int32_t kMonday = kClose + 1;

class InvoiceLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<test::InvoiceLibraryHost>();
    Exec(
        "UPDATE [User Details] SET ServiceName = 'Little Gumnut', Address = '5 Bark Rd', Phone "
        "= '02 9999 0000', ABN = '51824753556', BSB = '062-000', AccountNo = '1234', DueWeek = "
        "1, DueDay = 6, PaymentOptions = 9, ServiceEmail = 'care@gumnut.example', BPAYBiller = "
        "'98765'");
    Exec("INSERT INTO Funding (LocationID, CareType, CCBApprovalId) VALUES (1, 4, 'LDC-APP-1')");
    Exec(
        "INSERT INTO SessionTypes (SessTypeID, SessionType, AbbrevName, LocationID, CareType) "
        "VALUES (1, 'Long Day', 'LD', 1, 4)");
    Exec(
        "INSERT INTO ChargeTypes (ChargeID, ChgDesc) VALUES (0, 'Session fee'), (3, "
        "'Excursion to the zoo and back')");
    Exec(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName, MAddress1, UseDirectDebit, "
        "BPAYCustRef) VALUES (1, 'Lee', 'Jo Lee', '1 High St', 0, '7001'), (2, 'Ng', NULL, "
        "'2 Low St', -1, '7002')");
    host_->Script().children[1] = {"Amy=10"};
  }

  void Exec(const std::string& sql) { host_->Db().Execute(sql); }

  void AddInvoice(int invoiceNo, int parentID, int32_t issueDay, double closeBal, double estFees) {
    Exec(
        Format("INSERT INTO Invoices (InvoiceNo, ParentID, IssueDT, CloseDate, CloseBal, EstFees, "
               "Printed, Cancelled) VALUES (%d, %d, #%s#, %d, %s, %s, False, False)",
               invoiceNo, parentID, FormatDateTimeLiteral(issueDay), kClose, FloatText(closeBal),
               FloatText(estFees)));
  }

  static std::string FloatText(double v) { return Format("%.2f", v); }
  static std::string FormatDateTimeLiteral(int32_t day) {
    int y = 0, m = 0, d = 0;
    DecodeDayNo(day, y, m, d);
    return Format("%d/%d/%d 10:00:00", m, d, y);
  }

  // A report of the invoices, prepared; one text per page.
  std::vector<std::string> Pages(const std::string& where, int32_t slip = 1, bool bpayCC = false,
                                 bool extended = false) {
    QObject owner;
    IInvoiceReport* report = host_->Create(&owner, slip, bpayCC, extended);
    test::InvoiceLibraryHost::SetLoaders(*report);
    report->LoadRecordset(("SELECT * FROM Invoices WHERE " + where + ";").c_str());
    report->SetSort("InvoiceNo");
    std::vector<std::string> pages = test::InvoiceLibraryHost::PageTexts(*report);
    report->ReleaseReport();
    report->Release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pages;
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    return lines;
  }
  static bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  std::unique_ptr<test::InvoiceLibraryHost> host_;
};

TEST_F(InvoiceLibraryTest, ExportsExactlyTheThreeFunctions) {
  QProcess nm;
  nm.start("nm", {"-D", "--defined-only", QB_INVOICE_LIBRARY});
  ASSERT_TRUE(nm.waitForFinished());
  std::vector<std::string> functions;
  for (const std::string& line : Lines(nm.readAllStandardOutput().toStdString())) {
    std::istringstream in(line);
    std::string address, type, name;
    in >> address >> type >> name;
    if (type == "T" || type == "W" || type == "i") {
      functions.push_back(name);
    }
  }
  std::sort(functions.begin(), functions.end());
  EXPECT_EQ(functions, (std::vector<std::string>{"CreateInvoiceReport", "FinaliseInvoiceDLL",
                                                 "InitInvoiceDLL"}));
}

TEST_F(InvoiceLibraryTest, SlipOptionAndFlagsChooseTheClass) {
  struct Case {
    bool extended;
    int32_t slip;
    bool bpayCC;
    const char* cls;
  };
  const Case cases[] = {
      {true, 2, false, "TInvoiceReportExtendCC"},   {true, 3, true, "TInvoiceReportExtend"},
      {false, 2, true, "TInvoiceReportCreditCard"}, {false, 3, true, "TInvoiceReportBPAYCC"},
      {false, 3, false, "TInvoiceReportBPAY"},      {false, 1, true, "TInvoiceReportStandard"},
  };
  QObject owner;
  for (const Case& c : cases) {
    IInvoiceReport* report = host_->Create(&owner, c.slip, c.bpayCC, c.extended);
    EXPECT_EQ(report->GetQuickRep()->ClassName(), c.cls) << c.slip;
    report->ReleaseReport();
    report->Release();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(owner.children().isEmpty());
}

TEST_F(InvoiceLibraryTest, LoadersStartUnsetAndTheFormOutlivesTheLastReference) {
  QObject owner;
  IInvoiceReport* report = host_->Create(&owner);
  EXPECT_EQ(report->GetLocationsLoader(), nullptr);
  EXPECT_EQ(report->GetRecordsetLoader(), nullptr);
  EXPECT_EQ(report->GetInvoiceMessageLoader(), nullptr);
  EXPECT_EQ(report->GetChildrenLoader(), nullptr);
  EXPECT_EQ(report->GetFundingUsedLoader(), nullptr);
  EXPECT_EQ(report->GetHistoryLoader(), nullptr);
  test::InvoiceLibraryHost::SetLoaders(*report);
  EXPECT_NE(report->GetHistoryLoader(), nullptr);

  TQuickRep* rep = report->GetQuickRep();
  report->AddRef();
  EXPECT_EQ(report->Release(), 1);
  EXPECT_EQ(report->Release(), 0);
  // The form is still there and still the owner's.
  ASSERT_EQ(owner.children().size(), 1);
  EXPECT_EQ(rep->Name, "QuickRep1");
  QPointer<QObject> form = owner.children().first();

  IInvoiceReport* second = host_->Create(&owner);
  second->ReleaseReport();
  EXPECT_EQ(owner.children().size(), 2);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(owner.children().size(), 1);
  EXPECT_FALSE(form.isNull());
  second->Release();
}

TEST_F(InvoiceLibraryTest, InvoicePrintsAmountsHistoryEstimatesMessageAndNote) {
  AddInvoice(101, 1, kMonday, 100, 50);
  host_->Script().fundings[101] = "260";
  host_->Script().message = "Happy Easter from all of us";
  const int32_t t = DayNoToLongTime(kMonday) + 3600;
  host_->Script().history[101] = [t](TInvHistList& list) {
    auto opening = std::make_unique<TInvHistItem>();
    opening->Kind = kOpeningBalanceItem;
    opening->EntryLT = t - 86400 * 7;
    opening->Amount = Currency::FromInt(20);
    list.Add(std::move(opening));
    for (int32_t weekEnd : {kClose + 7, kClose}) {
      auto w = std::make_unique<TWklyChgItem>();
      w->Kind = kWeeklyChargeItem;
      w->EntryLT = t;
      w->WeekEnd = weekEnd;
      w->ChildID = 10;
      w->CareType = 4;
      w->Days = 2;
      w->ChgHrs = 22;
      w->Total = Currency::FromInt(weekEnd == kClose ? 70 : 60);
      w->Amount = w->Total;
      w->ChargeKind = weekEnd == kClose ? 1 : 2;
      w->CCBPct = 50;
      w->PctFactor2 = 100;
      w->PctFactor3 = 85;
      w->ChildText1 = "LDC";
      w->ChildText2 = "EN1";
      list.Add(std::move(w));
    }
    auto pay = std::make_unique<TPaymtItem>();
    pay->Kind = kPaymentItem;
    pay->EntryLT = t + 10;
    pay->Amount = Currency::FromInt(50);
    pay->DatePaid = kMonday;
    pay->PaymentMethod = 5;
    list.Add(std::move(pay));
    auto deposit = std::make_unique<TPaymtItem>();
    deposit->Kind = kDepositItem;
    deposit->EntryLT = t + 20;
    deposit->Amount = Currency::FromInt(30);
    deposit->DatePaid = kMonday;
    deposit->PaymentMethod = 1;
    list.Add(std::move(deposit));
    auto release = std::make_unique<TReleaseItem>();
    release->Kind = kReleaseItem;
    release->EntryLT = t + 30;
    release->Amount = Currency::FromInt(30);
    release->ReleaseDate = kMonday;
    list.Add(std::move(release));
  };
  // Estimates: Monday, Wednesday and a Saturday session, and a second
  // charge on the Monday.
  const int32_t m = kClose + 8;
  Exec("INSERT INTO UnresolvedAttendances VALUES (101, 1000000001)");
  Exec(
      Format("INSERT INTO BookingCharges (AttRecNo, SessionDate, SessTypeID, ChildID, Status) "
             "VALUES (1000000001, %d, 1, 10, 1), (1000000001, %d, 1, 10, 1), (1000000001, %d, "
             "1, 10, 1)",
             m, m + 2, m + 5));
  Exec(
      Format("INSERT INTO Charges VALUES (1000000001, %d, 1, 10, 0, 100), (1000000001, %d, 1, "
             "10, 0, 100), (1000000001, %d, 1, 10, 0, 40), (1000000001, %d, 1, 10, 3, 15)",
             m, m + 2, m + 5, m));
  Exec("INSERT INTO AbsencesUsed VALUES (101, 10, 3)");
  Exec("INSERT INTO InvoiceNotes VALUES (1, 'Gate code 1234')");

  const std::vector<std::string> pages = Pages("InvoiceNo = 101");
  ASSERT_EQ(pages.size(), 1u);
  const std::string& p = pages[0];
  for (const char* line : {"Little Gumnut",
                           "INVOICE/STATEMENT",
                           "ABN: 51 824 753 556",
                           "101",
                           "Issue Date: 9-Mar-26",
                           "Approval ID:",
                           "LDC: LDC-APP-1",
                           "Jo Lee",
                           "1 High St",
                           "8/03/2026",
                           "Current Due",
                           "$100.00",
                           "$50.00",
                           "$150.00",
                           "Please Pay",
                           "Payment due by 13-Mar-26",
                           "Previous Outstanding Debt  2/03/2026",
                           "Amy LDC w/e 8/03/26",
                           "Amy LDC w/e 15/03/26",
                           "50.00 X 85.00",
                           "Reversal",
                           "Payment by BPAY on 9/03/2026",
                           "Deposit paid by CASH on 9/03/2026",
                           "Release of deposit paid 9/03/2026",
                           "Outstanding Debt",
                           "Week Ending 22-Mar-26",
                           "Amy",
                           "LD",
                           "Session fee",
                           "Excursion to the zoo",
                           "$240.00",
                           "Total for week:",
                           "$115.00",
                           "$255.00",
                           "Please pay $120.00",
                           "Happy Easter from all of us",
                           "YTD Absence Days",
                           "Amy - 3",
                           "------ Customer Note ---------------",
                           "Gate code 1234",
                           "Lee: Jo Lee",
                           "Cash",
                           "Card"}) {
    EXPECT_TRUE(HasLine(p, line)) << line << "\n" << p;
  }
  // The week ending 8 March prints before the one ending 15 March, entered
  // at the same time; the balance walks 20, 90, 150, 100, 100, 70.
  EXPECT_LT(p.find("w/e 8/03/26"), p.find("w/e 15/03/26"));
  for (const char* balance : {"$90.00", "$70.00"}) {
    EXPECT_TRUE(HasLine(p, balance)) << balance;
  }
  // Saturday's $40.00 sits in the Friday column; the enrolment id is
  // listed once.
  EXPECT_TRUE(HasLine(p, "$40.00"));
  size_t ids = 0;
  for (size_t at = p.find("EN1"); at != std::string::npos; at = p.find("EN1", at + 1)) {
    ++ids;
  }
  EXPECT_EQ(ids, 1u);
  EXPECT_FALSE(HasLine(p, "EFT"));
  EXPECT_FALSE(HasLine(p, "Customer Ref No:"));
}

TEST_F(InvoiceLibraryTest, CreditInvoiceOfAFamilyWithoutChildren) {
  AddInvoice(102, 2, kMonday, -20, 30);
  Exec("INSERT INTO UnresolvedAttendances VALUES (102, 1000000002)");
  host_->Script().history[102] = [](TInvHistList& list) {
    auto opening = std::make_unique<TInvHistItem>();
    opening->Kind = kOpeningBalanceItem;
    opening->EntryLT = DayNoToLongTime(kClose - 7);
    opening->Amount = Currency::FromInt(-50);
    list.Add(std::move(opening));
  };
  const std::string p = Pages("InvoiceNo = 102").at(0);
  for (const char* line :
       {"Past Credit", "Please Pay", "$10.00", "Credit Balance from invoice 1/03/2026",
        "Estimated Fees", "Total Estimated Fees:", "No payment necessary", "Credit Balance",
        "Ng: "}) {
    EXPECT_TRUE(HasLine(p, line)) << line << "\n" << p;
  }
  EXPECT_FALSE(HasLine(p, "Total for week:"));
  EXPECT_FALSE(HasLine(p, "YTD Absence Days"));

  Exec("UPDATE Invoices SET EstFees = 0 WHERE InvoiceNo = 102");
  const std::string credit = Pages("InvoiceNo = 102").at(0);
  EXPECT_TRUE(HasLine(credit, "Net Credit"));
  EXPECT_TRUE(HasLine(credit, "A/c in credit. No payment necessary."));
}

TEST_F(InvoiceLibraryTest, DueDatesCountDueWeekdaysAfterTheIssueDay) {
  // Issued on a Monday, a Friday and a Saturday; due on Fridays.
  AddInvoice(201, 1, kMonday, 10, 0);
  AddInvoice(202, 1, kMonday + 4, 10, 0);
  AddInvoice(203, 1, kMonday + 5, 10, 0);
  struct Case {
    int dueWeek;
    const char* due[3];
  };
  const Case cases[] = {
      {1, {"Payment due by 13-Mar-26", "Payment due by 20-Mar-26", "Payment due by 20-Mar-26"}},
      {2, {"Payment due by 20-Mar-26", "Payment due by 27-Mar-26", "Payment due by 27-Mar-26"}},
  };
  for (const Case& c : cases) {
    Exec(Format("UPDATE [User Details] SET DueWeek = %d", c.dueWeek));
    const auto pages = Pages("InvoiceNo In (201, 202, 203)");
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(HasLine(pages[static_cast<size_t>(i)], c.due[i])) << c.dueWeek << " " << i;
    }
  }
  Exec("UPDATE [User Details] SET DueWeek = 0");
  EXPECT_EQ(Pages("InvoiceNo = 201").at(0).find("Payment due by"), std::string::npos);
  // A direct-debit family without a debit date for the close date gets no
  // instruction at all.
  AddInvoice(204, 2, kMonday, 10, 0);
  Exec("UPDATE [User Details] SET DueWeek = 1");
  const std::string debit = Pages("InvoiceNo = 204").at(0);
  EXPECT_EQ(debit.find("Payment due by"), std::string::npos);
  Exec(Format("INSERT INTO InvoiceDebitDates VALUES (%d, %d)", kClose, kClose + 12));
  EXPECT_TRUE(HasLine(Pages("InvoiceNo = 204").at(0), "Amount will be debited on 20-Mar-26"));
}

TEST_F(InvoiceLibraryTest, SlipTickBoxesPackByPaymentOptionsAndClass) {
  AddInvoice(301, 1, kMonday, 10, 0);
  struct Case {
    int32_t slip;
    int options;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {1, 1 | 8, {"Cash", "Card"}},
      {1, 2 | 4, {"Cheque", "EFT"}},
      {3, 0, {"BPAY"}},
      {3, 15, {"Cash", "Cheque", "BPAY", "Card"}},
      {2, 15, {"Cash", "Cheque", "Credit Card", "EFT"}},
  };
  const std::vector<std::string> captions = {"Cash", "Cheque", "EFT",
                                             "Card", "BPAY",   "Credit Card"};
  for (const Case& c : cases) {
    Exec(Format("UPDATE [User Details] SET PaymentOptions = %d", c.options));
    std::vector<std::string> shown;
    for (const std::string& line : Lines(Pages("InvoiceNo = 301", c.slip).at(0))) {
      if (std::find(captions.begin(), captions.end(), line) != captions.end()) {
        shown.push_back(line);
      }
    }
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected = c.boxes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.slip << " " << c.options;
  }
  // A report prepared again packs the boxes afresh.
  {
    QObject owner;
    IInvoiceReport* report = host_->Create(&owner);
    test::InvoiceLibraryHost::SetLoaders(*report);
    report->LoadRecordset("SELECT * FROM Invoices WHERE InvoiceNo = 301;");
    Exec("UPDATE [User Details] SET PaymentOptions = 6");
    const std::string first = test::InvoiceLibraryHost::PageTexts(*report).at(0);
    EXPECT_TRUE(HasLine(first, "EFT"));
    Exec("UPDATE [User Details] SET PaymentOptions = 3");
    const std::string again = test::InvoiceLibraryHost::PageTexts(*report).at(0);
    EXPECT_TRUE(HasLine(again, "Cash"));
    EXPECT_TRUE(HasLine(again, "Cheque"));
    EXPECT_FALSE(HasLine(again, "EFT"));
    report->ReleaseReport();
    report->Release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Exec("UPDATE [User Details] SET PaymentOptions = 4");
  EXPECT_TRUE(HasLine(Pages("InvoiceNo = 301").at(0),
                      "Direct Credit payments may be made to BSB 062-000 A/C 1234"));
  Exec("UPDATE [User Details] SET AccountNo = NULL");
  const std::string noAccount = Pages("InvoiceNo = 301").at(0);
  EXPECT_EQ(noAccount.find("Direct Credit"), std::string::npos);
  EXPECT_TRUE(HasLine(noAccount, "Customer Ref No:"));
  const std::string bpay = Pages("InvoiceNo = 301", 3).at(0);
  EXPECT_TRUE(HasLine(bpay, "98765"));
  EXPECT_TRUE(HasLine(bpay, "7001"));
  EXPECT_TRUE(HasLine(Pages("InvoiceNo = 301", 1, false, true).at(0), "New Charges"));
}

}  // namespace
}  // namespace qb
