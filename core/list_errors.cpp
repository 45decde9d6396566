/*
 * Throws the sorted lists' misuse errors as EListError with a formatted message, so none of these
 * functions returns to its caller.
 */
#include "core/sorted_object_list.h"
#include "platform/rtl/convert.h"

namespace qb {

void RaiseListIndexError(int index) {
  throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

void RaiseNoCompareFunction() {
  throw EListError("Cannot use FindValue. No Compare function set.");
}

void RaiseExtractFromNonOwningList() {
  throw EListError("Cannot extract from a list that does not own its objects.");
}

}  // namespace qb

#include "core/sorted_list.h"

namespace qb {

void RaiseListDuplicate(uint64_t value) {
  throw EListError("List does not allow duplicates ($0" + IntToHex(value) + ")");
}

// The setting goes into the message as its plain number.
void RaiseRemoveDuplicatesWithAccept(int duplicates) {
  throw EListError("RemoveDuplicates should not be called\r\nwith Duplicates property set to " +
                   IntToStr(duplicates));
}

}  // namespace qb
