/*
 * Defines the orders that keep families and e-mails sorted, and the binary search by which the
 * page finds an e-mail again from its id alone.
 */
#include "reports/email/email_record_lists.h"

#include "platform/rtl/exception.h"

namespace qb {

int CompareEmailCustomers(const TEmailCustomer& a, const TEmailCustomer& b) {
  if (const int byFamily = WideStrCompare(a.FamilyName, b.FamilyName); byFamily != 0) {
    return byFamily;
  }
  if (const int byAccount = WideStrCompare(a.AccountName, b.AccountName); byAccount != 0) {
    return byAccount;
  }
  return a.ParentID < b.ParentID ? -1 : (a.ParentID > b.ParentID ? 1 : 0);
}

int CompareEmails(const TEmailRec& a, const TEmailRec& b) {
  return a.EmailID > b.EmailID ? -1 : (a.EmailID < b.EmailID ? 1 : 0);
}

// Halving works only while the list is sorted by the same routine; with ids 9, 7, 4 a search for 4
// tries 7, then 4, and answers 2.
int TEmailsList::Find(const TEmailRec& record) const {
  const TCompare compare = Compare();
  if (!compare) {
    throw EListError("CompareFunction not set (TEmailsList)");
  }
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int order = compare(Record(SlotAt(middle)), record);
    if (order == 0) {
      return middle;
    }
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

}  // namespace qb
