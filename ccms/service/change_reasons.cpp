/*
 * Loads the change reasons and the pairs of status and reason, and picks out the reasons one
 * status allows. The pairs hold only ids, so ReasonsForStatus looks each one up in the reasons
 * list given to the constructor. The lists it answers borrow their reasons from there, so that
 * list must outlive them.
 */
#include "ccms/service/change_reasons.h"

#include "ccms/service/recordset_rows.h"
#include "core/text_helpers.h"

namespace qb {

namespace {

const char kChangeReasonsSql[] = "SELECT ChangeReasonID, ChangeReason FROM ChangeReasons;";
const char kAllowedReasonsSql[] =
    "SELECT AllowedChangeReasons.OperationalStatusID, AllowedChangeReasons.ChangeReasonID\r\n"
    "FROM AllowedChangeReasons;";
constexpr int kReasonChars = 30;

// Compares instead of subtracting, as the difference of two int32_t values can overflow.
int Order(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

TChangeReasonsList::TChangeReasonsList(bool ownsObjects)
    : TSortedObjectList<TChangeReason>(ownsObjects), probe_(std::make_unique<TChangeReason>()) {
  SetCompare([](const TChangeReason* a, const TChangeReason* b) {
    return Order(a->ChangeReasonID, b->ChangeReasonID);
  });
}

// Searches by filling in the probe's id, the only field the comparison reads. The probe is shared
// by all calls, so although const, Find must not run on two threads at once.
TChangeReason* TChangeReasonsList::Find(int32_t changeReasonID) const {
  probe_->ChangeReasonID = changeReasonID;
  const int index = IndexOfValue(probe_.get());
  return index < 0 ? nullptr : Items(index);
}

TAllowedReasonsList::TAllowedReasonsList(const TChangeReasonsList& reasons)
    : TSortedObjectList<TAllowedChangeReason>(true), reasons_(reasons) {}

void TAllowedReasonsList::SortByStatus() {
  SetCompare([](const TAllowedChangeReason* a, const TAllowedChangeReason* b) {
    const int byStatus = Order(a->OperationalStatusID, b->OperationalStatusID);
    return byStatus != 0 ? byStatus : Order(a->ChangeReasonID, b->ChangeReasonID);
  });
}

// Scans all the pairs, so it works before SortByStatus too. A pair whose reason is not in the
// reasons list is left out, and a status without pairs gives an empty list, not null.
std::unique_ptr<TChangeReasonsList> TAllowedReasonsList::ReasonsForStatus(
    int32_t operationalStatusID) const {
  auto allowed = std::make_unique<TChangeReasonsList>(false);
  for (const TAllowedChangeReason* item : *this) {
    if (item->OperationalStatusID == operationalStatusID) {
      if (TChangeReason* reason = reasons_.Find(item->ChangeReasonID)) {
        allowed->Add(reason);
      }
    }
  }
  return allowed;
}

void LoadChangeReasons(TChangeReasonsList& reasons, TAllowedReasonsList& allowed,
                       TVyDataModule& gateway) {
  ForEachRow(gateway, kChangeReasonsSql, [&reasons](Fields& f) {
    // Columns are read by position here, so the order in the SELECT matters.
    reasons.Add(std::make_unique<TChangeReason>(
        TChangeReason{NumberOrZero(f[0]),
                      f[1].IsNull() ? std::string() : CutToChars(f[1].AsString(), kReasonChars)}));
  });
  ForEachRow(gateway, kAllowedReasonsSql, [&allowed](Fields& f) {
    allowed.Add(std::make_unique<TAllowedChangeReason>(TAllowedChangeReason{
        NumberOrZero(f["OperationalStatusID"]), NumberOrZero(f["ChangeReasonID"])}));
  });
  allowed.SortByStatus();
}

}  // namespace qb
