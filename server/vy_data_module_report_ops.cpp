// The gateway's operations on IReportServices.

#include "server/contracts/report_services.h"
#include "server/domain_lists.h"
#include "server/inv_hist_list.h"
#include "server/payloads.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "server/wire_texts.h"

namespace qb {

namespace {

const contracts::IReportServices& Reports() {
  return contracts::IReportServices::Get();
}

constexpr size_t kInvHistRecordSize = 128;

using namespace InvHistList;

// The item a 128-byte record stands for; nullptr for an unknown kind.
std::unique_ptr<TInvHistItem> ReadInvHistRecord(const TPackedReader& r) {
  const int32_t kind = r.Int32(12);
  std::unique_ptr<TInvHistItem> item;
  switch (kind) {
    case 1:
      item = std::make_unique<TInvHistItem>();
      break;
    case 2: {
      auto w = std::make_unique<TWklyChgItem>();
      w->WeekEnd = r.Int32(16);
      w->ChildID = r.Int32(20);
      w->Opaque24 = r.Int32(24);
      w->CareType = r.Int32(28);
      w->CCBPct = r.Single(32);
      w->PctFactor2 = r.Single(36);
      w->PctFactor3 = r.Single(40);
      w->CCBHrs = r.Single(44);
      w->Opaque48 = r.Int32(48);
      w->ChgHrs = r.Single(52);
      w->Total = r.Curr(56);
      w->CCB = r.Curr(64);
      w->JFA = r.Curr(72);
      w->CCR = r.Curr(80);
      w->ChargeKind = r.Int32(88);
      w->AbsPaid = r.Int16(92);
      w->Days = r.Int16(94);
      w->ChildText1 = r.ShortStr(96, 15);
      w->ChildText2 = r.ShortStr(112, 15);
      item = std::move(w);
      break;
    }
    case 3:
    case 5: {
      auto p = std::make_unique<TPaymtItem>();
      p->DatePaid = r.Int32(16);
      p->PaymentMethod = r.Int32(20);
      item = std::move(p);
      break;
    }
    case 4: {
      auto a = std::make_unique<TAdjmtItem>();
      a->Description = r.ShortStr(16, 50);
      item = std::move(a);
      break;
    }
    case 6: {
      auto d = std::make_unique<TReleaseItem>();
      d->ReleaseDate = r.Int32(16);
      item = std::move(d);
      break;
    }
    default:
      return nullptr;
  }
  item->Amount = r.Curr(0);
  item->EntryLT = r.Int32(8);
  item->Kind = kind;
  return item;
}

}  // namespace

std::string TVyDataModule::GetInvFundingUsed(int32_t invoiceNo) {
  std::lock_guard<std::mutex> lock(ReportLock);
  return GetIReportServices().Call(Reports().GetInvFundingUsed, invoiceNo);
}

void TVyDataModule::GetInvHistItems(int32_t invoiceNo, TSortedObjectList<TInvHistItem>& list) {
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(ReportLock);
    reply = GetIReportServices().Call(Reports().GetInvHistItems, invoiceNo);
  }
  ReadPackedRecords(reply, kInvHistRecordSize, [&list](const TPackedReader& r) {
    if (auto item = ReadInvHistRecord(r)) {
      list.Add(std::move(item));
    }
  });
}

void TVyDataModule::GetDebtRecSums(int32_t fromLT, int32_t toLT, TDebtRecSums& sums) {
  contracts::DebtRecSums reply;
  {
    std::lock_guard<std::mutex> lock(ReportLock);
    reply = GetIReportServices().Call(Reports().GetDebtRecSums, fromLT, toLT);
  }
  sums.SumOfRounding = MoneyFromText(reply.SumOfRounding);
  sums.SumOfPayments = MoneyFromText(reply.SumOfPayments);
  sums.SumOfArcDebt = MoneyFromText(reply.SumOfArcDebt);
  sums.SumOfReleased = MoneyFromText(reply.SumOfReleased);
}

std::unique_ptr<Recordset> TVyDataModule::GetWklyChgsSummary(int32_t parentID, int32_t fromWeekEnd,
                                                             int32_t toWeekEnd) {
  std::lock_guard<std::mutex> lock(ReportLock);
  return LoadRecordsetPayload(
      GetIReportServices().Call(Reports().GetWklyChgsSummary, parentID, fromWeekEnd, toWeekEnd));
}

std::unique_ptr<Recordset> TVyDataModule::GetLatestInvoices() {
  std::lock_guard<std::mutex> lock(ReportLock);
  return LoadRecordsetPayload(GetIReportServices().Call(Reports().GetLatestInvoices));
}

std::unique_ptr<Recordset> TVyDataModule::GetPaymentBatchTotals(int32_t fromLT, int32_t toLT) {
  std::lock_guard<std::mutex> lock(ReportLock);
  return LoadRecordsetPayload(
      GetIReportServices().Call(Reports().GetPaymentBatchTotals, fromLT, toLT));
}

std::unique_ptr<Recordset> TVyDataModule::GetUnpaidAttRecsAsAt(int32_t asAtDate) {
  std::lock_guard<std::mutex> lock(ReportLock);
  return LoadRecordsetPayload(GetIReportServices().Call(Reports().GetUnpaidAttRecsAsAt, asAtDate));
}

std::unique_ptr<TUnpaidUnmatchedAttRecsTotalsList> TVyDataModule::GetUnpaidAttRecsTotals(
    int32_t asAtDate) {
  contracts::VyUnpaidUnmatchedAttRecsTotals reply;
  {
    std::lock_guard<std::mutex> lock(ReportLock);
    reply = GetIReportServices().Call(Reports().GetUnpaidAttRecsTotals, asAtDate);
  }
  auto list = std::make_unique<TUnpaidUnmatchedAttRecsTotalsList>();
  for (const contracts::UnpaidUnmatchedAttRecsTotal& t : reply.Totals) {
    list->Add(std::make_unique<TUnpaidUnmatchedAttRecsTotal>(TUnpaidUnmatchedAttRecsTotal{
        t.LocationID, t.CareType, MoneyFromText(t.Unpaid), MoneyFromText(t.Unmatched)}));
  }
  return list;
}

}  // namespace qb
