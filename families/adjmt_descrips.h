#pragma once
// The adjustment reasons used in the last year, latest first: the choices
// of the adjustment dialog and of the bulk adjustments.

#include <string>

#include "core/sorted_object_list.h"
#include "platform/rtl/date_time.h"

namespace qb {

class TVyDataModule;

class TAdjmtDescrip {
 public:
  std::string Description;  // at most 50 characters
  TDateTime LastUsed = 0;   // the latest adjustment with this description
};

int CompareAdjmtDescrips(const TAdjmtDescrip* a, const TAdjmtDescrip* b);

// Owning, ordered by LastUsed, latest first.
class TAdjmtDescripsList : public TSortedObjectList<TAdjmtDescrip> {
 public:
  TAdjmtDescripsList();
};

// Fills the list with every description last used less than 365 days
// before the server's time now.
void LoadAdjmtDescriptions(TVyDataModule& gateway, TAdjmtDescripsList& list);

}  // namespace qb
