#pragma once
// The reasons an operational profile may give for a change
// (ChangeReasons), and which of them each operational status allows
// (AllowedChangeReasons).

#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TChangeReason {
  int32_t ChangeReasonID = 0;
  std::string ChangeReason;  // 30
};

// Ordered by ChangeReasonID; owns its items only when made owning.
class TChangeReasonsList : public TSortedObjectList<TChangeReason> {
 public:
  explicit TChangeReasonsList(bool ownsObjects);

  // The reason with that id, or null.
  TChangeReason* Find(int32_t changeReasonID) const;

 private:
  std::unique_ptr<TChangeReason> probe_;
};

struct TAllowedChangeReason {
  int32_t OperationalStatusID = 0;
  int32_t ChangeReasonID = 0;
};

// Owning; in load order until SortByStatus, then by status and reason. It
// names the reasons from a list it does not own.
class TAllowedReasonsList : public TSortedObjectList<TAllowedChangeReason> {
 public:
  explicit TAllowedReasonsList(const TChangeReasonsList& reasons);

  void SortByStatus();
  // A new list, not owning, of the named reasons the status allows, by id.
  std::unique_ptr<TChangeReasonsList> ReasonsForStatus(int32_t operationalStatusID) const;

 private:
  const TChangeReasonsList& reasons_;
};

// Fills the reasons, then the allowed pairs (sorted once read).
void LoadChangeReasons(TChangeReasonsList& reasons, TAllowedReasonsList& allowed,
                       TVyDataModule& gateway);

}  // namespace qb
