#include <gtest/gtest.h>

#include <QBuffer>

#include "dataserver/payload.h"
#include "packed_record.h"
#include "server/contracts/backup.h"
#include "server/contracts/ccms_services.h"
#include "server/contracts/downloader.h"
#include "server/contracts/report_services.h"
#include "server/domain_lists.h"
#include "server/inv_hist_list.h"
#include "server/enrolment_lists.h"
#include "server/service_records.h"
#include "service_ops_fixture.h"

namespace qb {
namespace {

using test::Money;
using test::NamePayload;
using test::ServiceOpsFixture;
namespace c = contracts;

const c::IReportServices& R() {
  return c::IReportServices::Get();
}
const c::ICCMSServices& C() {
  return c::ICCMSServices::Get();
}

TEST(ReportOpsTest, FiguresRecordsetsAndTotals) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().ReportLock);
  f.On("GetInvFundingUsed", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(R().GetInvFundingUsed.ReadArguments(r)), 812);
    return R().GetInvFundingUsed.WriteReply("CCB 40 hours");
  });
  f.On("GetDebtRecSums", [](const soap::Request& r) {
    const auto [from, to] = R().GetDebtRecSums.ReadArguments(r);
    return R().GetDebtRecSums.WriteReply(from == 0 ? c::DebtRecSums{}
                                                   : c::DebtRecSums{"0.05", "-120.5", "", "7"});
  });
  f.On("GetWklyChgsSummary", [](const soap::Request& r) {
    EXPECT_EQ(R().GetWklyChgsSummary.ReadArguments(r), std::make_tuple(3, 45000, 45100));
    return R().GetWklyChgsSummary.WriteReply(NamePayload("summary"));
  });
  f.On("GetLatestInvoices", [](const soap::Request&) {
    return R().GetLatestInvoices.WriteReply(NamePayload("latest"));
  });
  f.On("GetPaymentBatchTotals", [](const soap::Request& r) {
    EXPECT_EQ(R().GetPaymentBatchTotals.ReadArguments(r), std::make_tuple(100, 200));
    return R().GetPaymentBatchTotals.WriteReply(NamePayload("batches"));
  });
  f.On("GetUnpaidAttRecsAsAt", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(R().GetUnpaidAttRecsAsAt.ReadArguments(r)), 45000);
    return R().GetUnpaidAttRecsAsAt.WriteReply(NamePayload("unpaid"));
  });
  f.On("GetUnpaidAttRecsTotals", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(R().GetUnpaidAttRecsTotals.ReadArguments(r)), 45000);
    return R().GetUnpaidAttRecsTotals.WriteReply(c::VyUnpaidUnmatchedAttRecsTotals{
        {{2, 4, "10", "1.5"}, {1, 4, "3", "0"}, {2, 1, "-2", "4"}, {2, 4, "99", "99"}}});
  });

  TVyDataModule& gw = f.Gateway();
  EXPECT_EQ(gw.GetInvFundingUsed(812), "CCB 40 hours");
  TDebtRecSums sums;
  gw.GetDebtRecSums(1, 2, sums);
  EXPECT_EQ(sums.SumOfRounding, Money(0.05));
  EXPECT_EQ(sums.SumOfPayments, Money(-120.5));
  EXPECT_EQ(sums.SumOfArcDebt, Currency());
  EXPECT_EQ(sums.SumOfReleased, Money(7));
  gw.GetDebtRecSums(0, 0, sums);  // all four empty: zeros
  EXPECT_EQ(sums.SumOfPayments, Currency());
  EXPECT_EQ(sums.SumOfReleased, Currency());
  EXPECT_EQ(gw.GetWklyChgsSummary(3, 45000, 45100)->Fields()["Name"].AsString(), "summary");
  EXPECT_EQ(gw.GetLatestInvoices()->Fields()["Name"].AsString(), "latest");
  EXPECT_EQ(gw.GetPaymentBatchTotals(100, 200)->Fields()["Name"].AsString(), "batches");
  EXPECT_EQ(gw.GetUnpaidAttRecsAsAt(45000)->Fields()["Name"].AsString(), "unpaid");
  const auto totals = gw.GetUnpaidAttRecsTotals(45000);
  ASSERT_EQ(totals->Count(), 3);
  EXPECT_EQ(std::make_pair(totals->GetItem(0)->LocationID, totals->GetItem(0)->CareType),
            std::make_pair(1, 4));
  EXPECT_EQ(std::make_pair(totals->GetItem(1)->LocationID, totals->GetItem(1)->CareType),
            std::make_pair(2, 1));
  EXPECT_EQ(totals->GetItem(2)->Unpaid, Money(10));
  EXPECT_EQ(totals->GetItem(2)->Unmatched, Money(1.5));
  for (const auto& call : f.Calls()) {
    EXPECT_EQ(call.path, "/soap/IReportServices");
  }
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(ReportOpsTest, InvoiceHistoryRecordsByKind) {
  ServiceOpsFixture f;
  f.On("GetInvHistItems", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(R().GetInvHistItems.ReadArguments(r)), 812);
    auto head = [](int32_t kind, double amount) {
      test::PackedRecord rec(128);
      rec.Curr(0, Money(amount)).Int32(8, 1000 + kind).Int32(12, kind);
      return rec;
    };
    std::string bytes = head(1, 50).Bytes();
    bytes += head(2, 80)
                 .Int32(16, 45007)
                 .Int32(20, 9)
                 .Int32(24, 11)
                 .Int32(28, 4)
                 .Single(32, 85)
                 .Single(36, 100)
                 .Single(40, 50)
                 .Single(44, 40)
                 .Int32(48, 12)
                 .Single(52, 38.5f)
                 .Curr(56, Money(120))
                 .Curr(64, Money(30))
                 .Curr(72, Money(5))
                 .Curr(80, Money(5))
                 .Int32(88, 2)
                 .Int16(92, 1)
                 .Int16(94, 5)
                 .ShortStr(96, "(Amy)")
                 .ShortStr(112, "Room 2")
                 .Bytes();
    bytes += head(3, 30).Int32(16, 45008).Int32(20, 4).Bytes();
    bytes += head(4, -2).ShortStr(16, "Sibling discount").Bytes();
    bytes += head(0, 1).Bytes();  // skipped
    bytes += head(6, 20).Int32(16, 45009).Bytes();
    bytes += head(7, 1).Bytes();  // skipped
    return R().GetInvHistItems.WriteReply(CompressedPayload(bytes));
  });
  InvHistList::TInvHistItemList list;
  f.Gateway().GetInvHistItems(812, list);
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list[0]->Kind, 1);
  EXPECT_EQ(list[0]->Amount, Money(50));
  EXPECT_EQ(list[0]->EntryLT, 1001);
  auto* w = dynamic_cast<InvHistList::TWklyChgItem*>(list[1]);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->WeekEnd, 45007);
  EXPECT_EQ(w->ChildID, 9);
  EXPECT_EQ(w->Opaque24, 11);
  EXPECT_EQ(w->CareType, 4);
  EXPECT_FLOAT_EQ(w->CCBPct, 85);
  EXPECT_FLOAT_EQ(w->PctFactor2, 100);
  EXPECT_FLOAT_EQ(w->PctFactor3, 50);
  EXPECT_FLOAT_EQ(w->CCBHrs, 40);
  EXPECT_EQ(w->Opaque48, 12);
  EXPECT_FLOAT_EQ(w->ChgHrs, 38.5f);
  EXPECT_EQ(w->Total, Money(120));
  EXPECT_EQ(w->CCB, Money(30));
  EXPECT_EQ(w->JFA, Money(5));
  EXPECT_EQ(w->CCR, Money(5));
  EXPECT_EQ(w->ChargeKind, 2);
  EXPECT_EQ(w->AbsPaid, 1);
  EXPECT_EQ(w->Days, 5);
  EXPECT_EQ(w->ChildText1, "(Amy)");
  EXPECT_EQ(w->ChildText2, "Room 2");
  auto* p = dynamic_cast<InvHistList::TPaymtItem*>(list[2]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->DatePaid, 45008);
  EXPECT_EQ(p->PaymentMethod, 4);
  auto* a = dynamic_cast<InvHistList::TAdjmtItem*>(list[3]);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Description, "Sibling discount");
  auto* d = dynamic_cast<InvHistList::TReleaseItem*>(list[4]);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->ReleaseDate, 45009);
}

TEST(CCMSOpsTest, EnrolmentsQueriesAndJobs) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().CCMSLock);
  f.On("CreateEnrolment", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().CreateEnrolment.ReadArguments(r)),
              (c::VyNewEnrolment{2, 4, 9, 45000, 1, 45300, 0, 0}));
    return C().CreateEnrolment.WriteReply(71);
  });
  f.On("CreateAMEPEnrolment", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().CreateAMEPEnrolment.ReadArguments(r)),
              (c::VyNewEnrolment{2, 4, 9, 45000, 1, 45300, 0, 43000}));
    return C().CreateAMEPEnrolment.WriteReply(72);
  });
  f.On("QueryEnrolments", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryEnrolments.ReadArguments(r)),
              (c::VyEnrolmentQuery{{2, 4, 9, 45000}, 3, 1, 2, 5, 6, 7, true, 8, 9, true, "E-1"}));
    return C().QueryEnrolments.WriteReply(true);
  });
  f.On("FormaliseEnrolment", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().FormaliseEnrolment.ReadArguments(r)),
              (c::VyEnrolKey{2, 4, 9, 45000}));
    return C().FormaliseEnrolment.WriteReply(true);
  });
  f.On("CancelEnrolment",
       [](const soap::Request&) { return C().CancelEnrolment.WriteReply(false); });
  f.On("UpdateEnrolment", [](const soap::Request& r) {
    c::VyEnrolmentUpdate expected;
    expected.LocationID = 2;
    expected.CareType = 4;
    expected.ChildID = 9;
    expected.StartDate = 45000;
    expected.ParentDOB = 30000;
    expected.ChildDOB = 43000;
    expected.ClearEndDate = true;
    expected.NewStartDate = 45001;
    expected.ParentCRN = "123456789A";
    expected.ChildCRN = "987654321B";
    expected.UpdateCRN = true;
    EXPECT_EQ(std::get<0>(C().UpdateEnrolment.ReadArguments(r)), expected);
    return C().UpdateEnrolment.WriteReply(true);
  });
  f.On("SetEnrolmentEndDate", [](const soap::Request& r) {
    EXPECT_EQ(C().SetEnrolmentEndDate.ReadArguments(r),
              std::make_tuple(c::VyEnrolKey{2, 4, 9, 45000}, 45400));
    return C().SetEnrolmentEndDate.WriteReply({});
  });
  f.On("DoQueryEnrolmentJob", [](const soap::Request& r) {
    EXPECT_EQ(C().DoQueryEnrolmentJob.ReadArguments(r), std::make_tuple(2, 4, 9, 45000, 600));
    return C().DoQueryEnrolmentJob.WriteReply(true);
  });
  f.On("DoUpdateEnrolmentJob",
       [](const soap::Request&) { return C().DoUpdateEnrolmentJob.WriteReply(true); });
  f.On("RetrieveMessages", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().RetrieveMessages.ReadArguments(r)),
              (c::VyMessageCriteria{2, 4, true, 45000, 45100}));
    return C().RetrieveMessages.WriteReply(true);
  });
  f.On("QueryRemittances", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryRemittances.ReadArguments(r)),
              (c::VyRemittanceQuery{"CN1", "AP1", 1, 2, 3, "PL1", "EN1", "AT1"}));
    return C().QueryRemittances.WriteReply(5);
  });
  f.On("QueryPayments", [](const soap::Request&) { return C().QueryPayments.WriteReply(6); });
  f.On("QueryAttendances", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryAttendances.ReadArguments(r)),
              (c::VyAttendanceQuery{2, 4, 9, 45000, 45007, "AT-9"}));
    return C().QueryAttendances.WriteReply(true);
  });
  f.On("CreateAttendance", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().CreateAttendance.ReadArguments(r)), 300);
    return C().CreateAttendance.WriteReply(301);
  });

  TVyDataModule& gw = f.Gateway();
  TNewEnrolmentRec rec{2, 4, 9, 45000, 1, 45300, 43000};
  EXPECT_EQ(gw.CreateEnrolment(rec), 71);  // no dates of birth sent
  EXPECT_EQ(gw.CreateAMEPEnrolment(rec), 72);
  TEnrolmentQueryRec query{2, 4, 9, 45000, 3, 1, 2, 5, 6, 7, true, 8, 9, true, "E-1"};
  EXPECT_TRUE(gw.QueryEnrolments(query));
  const TEnrolmentKey key{2, 4, 9, 45000};
  EXPECT_TRUE(gw.FormaliseEnrolment(key));
  EXPECT_FALSE(gw.CancelEnrolment(key));
  TEnrolmentUpdateRec update;
  update.LocationID = 2;
  update.CareType = 4;
  update.ChildID = 9;
  update.StartDate = 45000;
  update.ParentDOB = 30000;
  update.ChildDOB = 43000;
  update.ClearEndDate = true;
  update.NewStartDate = 45001;
  update.ParentCRN = "123456789A";
  update.ChildCRN = "987654321B";
  update.UpdateCRN = true;
  EXPECT_TRUE(gw.UpdateEnrolment(update));
  gw.SetEnrolmentEndDate(key, 45400);
  EXPECT_TRUE(gw.DoQueryEnrolmentJob(2, 4, 9, 45000, 600));
  EXPECT_TRUE(gw.DoUpdateEnrolmentJob(2, 4, 9, 45000, 600));
  EXPECT_TRUE(gw.RetrieveMessages(TMessageCriteria{2, 4, true, 45000, 45100}));
  const TRemittanceQueryRec remittance{"CN1", "AP1", 1, 2, 3, "PL1", "EN1", "AT1"};
  EXPECT_EQ(gw.QueryRemittances(remittance), 5);
  EXPECT_EQ(gw.QueryPayments(remittance), 6);
  EXPECT_TRUE(gw.QueryAttendances(TAttendanceQueryRec{2, 4, 9, 45000, 45007, "AT-9"}));
  EXPECT_EQ(gw.CreateAttendance(300), 301);
  for (const auto& call : f.Calls()) {
    EXPECT_EQ(call.path, "/soap/ICCMSServices");
    EXPECT_EQ(call.header.SessionID, 501);
    EXPECT_EQ(call.header.DataID, "DEMOA");
  }
  EXPECT_EQ(f.Calls().size(), 14u);
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(CCMSOpsTest, VacanciesClaimsFeesAndCases) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().CCMSLock);
  std::vector<c::VyCareVacanciesUpdate> vacancies;
  f.On("UpdateCareVacancies", [&](const soap::Request& r) {
    vacancies.push_back(std::get<0>(C().UpdateCareVacancies.ReadArguments(r)));
    return C().UpdateCareVacancies.WriteReply({});
  });
  std::vector<std::string> hours;
  f.On("CreateISCaseClaim", [&](const soap::Request& r) {
    const c::VyNewISCaseClaim claim = std::get<0>(C().CreateISCaseClaim.ReadArguments(r));
    EXPECT_EQ(claim.ServiceProvisionID, 6);
    hours.push_back(claim.HoursClaimed);
    return C().CreateISCaseClaim.WriteReply(90);
  });
  f.On("UpdateFees", [](const soap::Request& r) {
    const auto [location, care, fees] = C().UpdateFees.ReadArguments(r);
    EXPECT_EQ(location, 2);
    EXPECT_EQ(care, 4);
    EXPECT_EQ(fees.DoE, 45000);
    EXPECT_EQ(fees.LevyAmount, "12.5");
    EXPECT_EQ(fees.AdditionalComments, "Levy for excursions");
    EXPECT_EQ(fees.Website, "example.org");
    EXPECT_EQ(fees.ListOfUpdateFees,
              (c::VyUpdateFeesArray{{1, 2, "98.25", true, false, true, false, false, true}}));
    return C().UpdateFees.WriteReply(17);
  });
  f.On("CreateCPOFR", [](const soap::Request& r) {
    EXPECT_EQ(C().CreateCPOFR.ReadArguments(r), std::make_tuple(300, std::string("-4.1")));
    return C().CreateCPOFR.WriteReply(18);
  });
  f.On("QueryISInnovativeCase", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryISInnovativeCase.ReadArguments(r)),
              (c::VyISInnovativeCaseQuery{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, true, 12}));
    return C().QueryISInnovativeCase.WriteReply(true);
  });
  f.On("QueryISCases", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryISCases.ReadArguments(r)),
              (c::VyISCaseQuery{1, 2, 3, 4, 5, 6, 7, true, 9, 10, 11}));
    return C().QueryISCases.WriteReply(true);
  });
  f.On("UpdateServiceDetails", [](const soap::Request& r) {
    const auto [location, care, details] = C().UpdateServiceDetails.ReadArguments(r);
    EXPECT_EQ(location, 2);
    EXPECT_EQ(details.PhoneNumber, "07 3000 0000");
    EXPECT_EQ(details.PostalPostcode, "4001");
    return C().UpdateServiceDetails.WriteReply({});
  });

  TVyDataModule& gw = f.Gateway();
  TCareVacanciesUpdate update;
  update.LocationID = 2;
  update.CareType = 4;
  update.WeekEnd = 45007;
  update.TotalVacancies = 3;
  update.Vacancies.push_back(
      TVacancy{45003, true, false, false, false, true, false, true, false, false, 3});
  gw.UpdateCareVacancies(update);  // not operational: no vacancies
  update.Operational = true;
  gw.UpdateCareVacancies(update);
  update.TotalVacancies = 0;
  gw.UpdateCareVacancies(update);
  ASSERT_EQ(vacancies.size(), 3u);
  EXPECT_TRUE(vacancies[0].Vacancies.empty());
  EXPECT_EQ(vacancies[0].TotalVacancies, 3);
  ASSERT_EQ(vacancies[1].Vacancies.size(), 1u);
  EXPECT_EQ(vacancies[1].Vacancies[0],
            (c::VyVacancy{45003, true, false, false, false, true, false, true, false, false, 3}));
  EXPECT_TRUE(vacancies[2].Vacancies.empty());

  TNewISCaseClaim claim{2, 4, 50, 1, 45007, 6, 0};
  EXPECT_EQ(gw.CreateISCaseClaim(claim), 90);
  claim.HoursClaimed = 7.5f;
  gw.CreateISCaseClaim(claim);
  EXPECT_EQ(hours, (std::vector<std::string>{"", "007:30"}));

  TUpdateFeesHeader fees;
  fees.LocationID = 2;
  fees.CareType = 4;
  fees.DoE = 45000;
  fees.AdditionalComments = "Levy for excursions";
  fees.LevyAmount = Money(12.5);
  fees.Website = "example.org";
  fees.Rows.push_back(TUpdateFees{1, 2, Money(98.25), true, false, true, false, false, true});
  EXPECT_EQ(gw.UpdateFees(fees), 17);
  EXPECT_EQ(gw.CreateCPOFR(300, Money(-4.1)), 18);
  TInnovativeCaseQueryRec inno{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, true, 11, 12};
  EXPECT_TRUE(gw.QueryISInnovativeCase(inno));  // the 11 is not sent
  EXPECT_TRUE(gw.QueryISCases(TQueryISCase{1, 2, 3, 4, 5, 6, 7, true, 9, 10, 11}));
  TServiceDetailsRec details;
  details.PhoneNumber = "07 3000 0000";
  details.PostalPostcode = "4001";
  gw.UpdateServiceDetails(2, 4, details);
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(CCMSOpsTest, PlainIdOperations) {
  ServiceOpsFixture f;
  f.ExpectLock(&f.Gateway().CCMSLock);
  f.On("CancelAttendance",
       [](const soap::Request&) { return C().CancelAttendance.WriteReply(true); });
  f.On("DoQueryAttendanceJob",
       [](const soap::Request&) { return C().DoQueryAttendanceJob.WriteReply(false); });
  f.On("DoUpdateVacanciesJob", [](const soap::Request& r) {
    EXPECT_EQ(C().DoUpdateVacanciesJob.ReadArguments(r), std::make_tuple(2, 4, 45007));
    return C().DoUpdateVacanciesJob.WriteReply(44);
  });
  f.On("IsOperational", [](const soap::Request&) { return C().IsOperational.WriteReply(true); });
  f.On("SetFundingEndDate", [](const soap::Request& r) {
    EXPECT_EQ(C().SetFundingEndDate.ReadArguments(r), std::make_tuple(2, 4, 45400));
    return C().SetFundingEndDate.WriteReply({});
  });
  f.On("QueryISCaseClaim", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryISCaseClaim.ReadArguments(r)),
              (c::VyISCaseClaimQuery{1, 2, 3, 4, 5, 6, 7, 8}));
    return C().QueryISCaseClaim.WriteReply(true);
  });
  f.On("CancelISCaseClaim",
       [](const soap::Request&) { return C().CancelISCaseClaim.WriteReply(true); });
  f.On("QueryISCaseClaimDBID",
       [](const soap::Request&) { return C().QueryISCaseClaimDBID.WriteReply(false); });
  f.On("QueryCCBApproval", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryCCBApproval.ReadArguments(r)),
              (c::VyApprovalQuery{2, 4, 45000, true, false}));
    return C().QueryCCBApproval.WriteReply(true);
  });
  f.On("QueryISInnovativeCaseClaim", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryISInnovativeCaseClaim.ReadArguments(r)),
              (c::VyISInnovativeCaseClaimQuery{1, 2, 3, 4, 5, 6}));
    return C().QueryISInnovativeCaseClaim.WriteReply(true);
  });
  f.On("UpdateOperationalProfiles",
       [](const soap::Request&) { return C().UpdateOperationalProfiles.WriteReply(true); });
  f.On("UpdatePersonnel", [](const soap::Request& r) {
    EXPECT_EQ(C().UpdatePersonnel.ReadArguments(r), std::make_tuple(2, 4, 77));
    return C().UpdatePersonnel.WriteReply(3);
  });
  f.On("QueryCPOFR", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().QueryCPOFR.ReadArguments(r)),
              (c::VyCPOFRQuery{1, 2, 3, 4, 5, 6, 7, 8}));
    return C().QueryCPOFR.WriteReply({});
  });
  f.On("CancelCPOFR", [](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(C().CancelCPOFR.ReadArguments(r)), 61);
    return C().CancelCPOFR.WriteReply({});
  });
  f.On("TestCCMSCredentials",
       [](const soap::Request&) { return C().TestCCMSCredentials.WriteReply(-1); });
  TVyDataModule& gw = f.Gateway();
  EXPECT_TRUE(gw.CancelAttendance(300));
  EXPECT_FALSE(gw.DoQueryAttendanceJob(300));
  EXPECT_EQ(gw.DoUpdateVacanciesJob(2, 4, 45007), 44);
  EXPECT_TRUE(gw.IsOperational(2, 4, 45007));
  gw.SetFundingEndDate(2, 4, 45400);
  EXPECT_TRUE(gw.QueryISCaseClaim(TQueryISCaseClaim{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(gw.CancelISCaseClaim(5));
  EXPECT_FALSE(gw.QueryISCaseClaimDBID(5));
  EXPECT_TRUE(gw.QueryCCBApproval(TQueryApproval{2, 4, 45000, true, false}));
  EXPECT_TRUE(gw.QueryISInnovativeCaseClaim(TInnovativeCaseClaimQueryRec{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(gw.UpdateOperationalProfiles(2, 4));
  EXPECT_EQ(gw.UpdatePersonnel(2, 4, 77), 3);
  gw.QueryCPOFR(TCPOFRQueryRec{1, 2, 3, 4, 5, 6, 7, 8});
  gw.CancelCPOFR(61);
  EXPECT_EQ(gw.TestCCMSCredentials(2, 4), -1);
  EXPECT_EQ(f.Calls().size(), 15u);
  EXPECT_EQ(f.LockFaults(), 0);
}

TEST(BackupDownloaderOpsTest, BackupResultAndUpgradeChunks) {
  ServiceOpsFixture f;
  const auto& backup = c::IBackup::Get();
  const auto& downloader = c::IDownloader::Get();
  int32_t started = 1;
  bool inProgress = true;
  f.On("Backup", [&](const soap::Request&) { return backup.Backup.WriteReply(started); });
  f.On("GetBackupResult", [&](const soap::Request&) {
    return backup.GetBackupResult.WriteReply(c::BackupResult{inProgress, false, "Disk full"});
  });
  f.On("GetQuillabyDetails", [&](const soap::Request& r) {
    EXPECT_EQ(std::get<0>(downloader.GetQuillabyDetails.ReadArguments(r)), 2);
    return downloader.GetQuillabyDetails.WriteReply(c::UpgradeDetails{"7.1.0.12", 2048});
  });
  f.On("GetQuillabyVersChunk", [&](const soap::Request& r) {
    const auto [chunk, version, edition] = downloader.GetQuillabyVersChunk.ReadArguments(r);
    EXPECT_EQ(version, "7.1.0.12");
    EXPECT_EQ(edition, 2);
    if (chunk == 9) {
      return downloader.GetQuillabyVersChunk.WriteReply(c::Chunk{false, ""});
    }
    const QByteArray data = QByteArray("chunk-") + QByteArray::number(chunk);
    return downloader.GetQuillabyVersChunk.WriteReply(
        c::Chunk{true, data.toBase64().toStdString()});
  });
  TVyDataModule& gw = f.Gateway();
  EXPECT_TRUE(gw.Backup());
  started = 0;
  EXPECT_FALSE(gw.Backup());
  TBackupResultRec result{true, "untouched"};
  EXPECT_TRUE(gw.GetBackupResult(result));
  EXPECT_EQ(result.BackupErrorMessage, "untouched");
  inProgress = false;
  EXPECT_FALSE(gw.GetBackupResult(result));
  EXPECT_FALSE(result.FinishedOK);
  EXPECT_EQ(result.BackupErrorMessage, "Disk full");

  TUpgradeDetailsRec details;
  gw.GetQuillabyDetails(details);
  EXPECT_EQ(details.Version, "7.1.0.12");
  EXPECT_EQ(details.Size, 2048);
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  stream.write("head:");
  EXPECT_TRUE(gw.GetQuillabyVersChunk(3, "7.1.0.12", stream));
  EXPECT_FALSE(gw.GetQuillabyVersChunk(9, "7.1.0.12", stream));
  EXPECT_TRUE(gw.GetQuillabyVersChunk(4, "7.1.0.12", stream));
  EXPECT_EQ(stream.data(), QByteArray("head:chunk-3chunk-4"));

  const auto calls = f.Calls();
  EXPECT_EQ(calls[0].path, "/soap/IBackup");
  EXPECT_EQ(calls[0].header.SessionID, 501);
  EXPECT_EQ(calls.back().path, "/soap/IDownloader");
  EXPECT_EQ(calls.back().header.kind, soap::HeaderKind::None);
}

}  // namespace
}  // namespace qb
