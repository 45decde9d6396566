#pragma once
// The postal addresses of the mail-merge export, one per family, ordered by
// family name (byte by byte); families of the same name are all kept.

#include <string>

#include "core/sorted_object_list.h"

namespace qb {

struct TMailingAddress {
  // Each at most 50 characters; longer values are cut.
  TMailingAddress(std::string_view familyName, std::string_view accountName,
                  std::string_view mAddress1, std::string_view mAddress2);

  std::string FamilyName;
  std::string AccountName;
  std::string MAddress1;
  std::string MAddress2;
};

class TMailingAddressList : public TSortedObjectList<TMailingAddress> {
 public:
  TMailingAddressList();
};

// The mail-merge data file: a header of the four column names, then one
// line per address in list order, each value in double quotes, separated by
// tabs. Windows-1252 with CR LF line ends; a quote inside a value is
// doubled, and a tab or line break inside a value becomes a blank.
std::string MailMergeFileText(const TMailingAddressList& addresses);

}  // namespace qb
