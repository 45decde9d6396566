#include "server/enrolment_lists.h"

#include "core/text_helpers.h"
#include "server/vy_data_module.h"
#include "server/wire_texts.h"

namespace qb {

namespace {

int Order(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

constexpr size_t kEnrolmentHistoryRecordSize = 37;
constexpr int kEnrolmentIDLength = 15;
constexpr int kServiceEnrolmentRefLength = 50;

}  // namespace

TEnrolmentsList::TEnrolmentsList() {
  SetCompare(&TEnrolmentsList::CompareEnrolments);
}

int TEnrolmentsList::CompareEnrolments(const TEnrolment* a, const TEnrolment* b) {
  if (const int c = Order(a->StartDate, b->StartDate)) {
    return c;
  }
  if (const int c = Order(a->LocationID, b->LocationID)) {
    return c;
  }
  if (const int c = Order(a->CareType, b->CareType)) {
    return c;
  }
  return Order(a->ChildID, b->ChildID);
}

void TEnrolmentsList::LoadFromSQL(TVyDataModule& gateway, const std::string& sql) {
  const std::unique_ptr<Recordset> rs = gateway.GetRecordset(sql);
  if (rs->Eof()) {
    return;
  }
  Fields& f = rs->Fields();
  const Field& locationID = f["LocationID"];
  const Field& careType = f["CareType"];
  const Field& childID = f["ChildID"];
  const Field& startDate = f["StartDate"];
  const Field& endDate = f["EndDate"];
  const Field& enrolmentID = f["FaCSIAEnrolmentID"];
  const Field& ccbType = f["CCBType"];
  const Field& enrolType = f["EnrolType"];
  const Field& status = f["Status"];
  const Field& parentChildStart = f["CCBParentChildStartDate"];
  const Field& serviceRef = f["ServiceEnrolmentRef"];
  const Field& advanceAmount = f["AdvanceAmount"];
  const Field& advanceRequested = f["AdvanceRequested"];
  const Field& formalisedDate = f["FormalisedDate"];
  const Field& ccrMethodID = f["CCRMethodID"];
  while (!rs->Eof()) {
    auto e = std::make_unique<TEnrolment>();
    e->LocationID = locationID.AsInteger();
    e->CareType = careType.AsInteger();
    e->ChildID = childID.AsInteger();
    e->StartDate = startDate.AsInteger();
    e->CCBType = static_cast<int16_t>(ccbType.AsInteger());
    e->Status = status.AsInteger();
    e->AdvanceRequested = advanceRequested.AsBoolean();
    e->FormalisedDate = formalisedDate.AsInteger();
    e->CCRMethodID = ccrMethodID.AsInteger();
    if (!endDate.IsNull()) {
      e->EndDate = endDate.AsInteger();
    }
    if (!enrolType.IsNull()) {
      e->EnrolType = static_cast<int16_t>(enrolType.AsInteger());
    }
    if (!parentChildStart.IsNull()) {
      e->CCBParentChildStartDate = parentChildStart.AsInteger();
    }
    if (!advanceAmount.IsNull()) {
      e->AdvanceAmount = advanceAmount.AsCurrency();
    }
    if (!enrolmentID.IsNull()) {
      e->FaCSIAEnrolmentID = CutToChars(enrolmentID.AsString(), kEnrolmentIDLength);
    }
    if (!serviceRef.IsNull()) {
      e->ServiceEnrolmentRef = CutToChars(serviceRef.AsString(), kServiceEnrolmentRefLength);
    }
    Add(std::move(e));
    rs->MoveNext();
  }
  rs->Close();
}

TEnrolmentHistoryList::TEnrolmentHistoryList() {
  SetCompare([](const TEnrolmentHistory* a, const TEnrolmentHistory* b) {
    return Order(a->Updated, b->Updated);
  });
}

TEnrolmentHistory ReadEnrolmentHistoryRecord(const TPackedReader& r) {
  TEnrolmentHistory h;
  h.Updated = r.Int32(0);
  h.Action = r.ShortStr(4, 3);
  h.Status = r.Int32(8);
  h.CCBStatus = r.Int32(12);
  h.MaxHrs = r.Single(16);
  h.CCBPct = r.Single(20);
  h.Abs = r.Int32(24);
  h.DeemedExit = r.Int32(28);
  h.CCBUpdated = r.Int32(32);
  h.HasDeemedExit = r.Boolean(36);
  return h;
}

void AddEnrolmentHistoryRecords(std::string_view reply, TEnrolmentHistoryList& list) {
  ReadPackedRecords(reply, kEnrolmentHistoryRecordSize, [&list](const TPackedReader& r) {
    list.Add(std::make_unique<TEnrolmentHistory>(ReadEnrolmentHistoryRecord(r)));
  });
}

void TEnrolmentHistoryList::Load(TVyDataModule& gateway, const TEnrolmentKey& key) {
  gateway.GetEnrolmentHistory(key.LocationID, key.CareType, key.ChildID, key.StartDate, *this);
}

int CompareSessExtChgs(const TSessionExtraCharge* a, const TSessionExtraCharge* b) {
  if (const int c = Order(a->ChildID, b->ChildID)) {
    return c;
  }
  return Order(a->ChargeID, b->ChargeID);
}

void TSessExtChgsList::Load(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID) {
  Clear();
  gateway.LoadSessionExtChgs(sessionDate, sessTypeID, *this);
  SetCompare(CompareSessExtChgs);
}

int CompareExtraChargesByID(const TExtraCharge* a, const TExtraCharge* b) {
  return Order(a->ChargeTypeID, b->ChargeTypeID);
}

int CompareExtraChargesByLastUse(const TExtraCharge* a, const TExtraCharge* b) {
  if (const int c = Order(b->LastUse, a->LastUse)) {
    return c;
  }
  return Order(a->ChargeTypeID, b->ChargeTypeID);
}

void TExtChgsList::Load(TVyDataModule& gateway) {
  Clear();
  gateway.LoadExtraCharges(*this);
  SetCompare(CompareExtraChargesByID);
}

TExtraCharge* TExtChgsList::FindCharge(int32_t chargeTypeID) const {
  for (TExtraCharge* c : *this) {
    if (c->ChargeTypeID == chargeTypeID) {
      return c;
    }
  }
  return nullptr;
}

}  // namespace qb
