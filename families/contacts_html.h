#pragma once
// A family's emergency contacts as the contacts tab shows them: each contact's
// heading and detail lines as an HTML table, the second parent or guardian's
// heading in green and the others in blue.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

// The family's doctor fields, and last its second parent or guardian.
extern const char* const kSqlDoctorDetails;

// One detail line of a contact.
struct TContactDetails {
  int32_t ContactID = 0;
  std::string Description;  // at most 15 characters
  std::string Details;      // at most 50 characters
  uint8_t OrderNo = 0;
};

// One contact's details (not owned), by order number.
class TContactDetailsList : public TSortedObjectList<TContactDetails> {
 public:
  TContactDetailsList();
  static int CompareDetailOrder(const TContactDetails* a, const TContactDetails* b);
};

// Every detail of a family's contacts, in the server's order.
class TParentContactsDetailsList : public TSortedObjectList<TContactDetails> {
 public:
  std::unique_ptr<TContactDetailsList> DetailsOfContact(int32_t contactID) const;
};

// A contact of the family as the server lists them, in precedence order.
struct TContactSummary {
  int32_t ContactID = 0;
  std::string Name;
  std::string Relationship;  // empty when Null
  bool HasRelationship = false;
};

std::vector<TContactSummary> ReadContactSummary(TVyDataModule& gateway, int32_t parentID);

// "Name, Relationship" (the relationship only when it is not Null), cut to
// 63 characters.
std::string ContactHeading(const TContactSummary& contact);

// Appends the contacts' tables; every text from the server is escaped, so
// it shows as typed.
void BuildContactsHtml(TVyDataModule& gateway, int32_t parentID, int32_t parent2ContactID,
                       std::vector<std::string>& lines, int tableWidth);
// The same for the family's contacts as just read.
void BuildContactsHtml(TVyDataModule& gateway, const std::vector<TContactSummary>& contacts,
                       int32_t parentID, int32_t parent2ContactID, std::vector<std::string>& lines,
                       int tableWidth);

}  // namespace qb
