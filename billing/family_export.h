#pragma once
// Copying one family into another service of the same data server: its own
// details, its children with their details, checklist values and notes, and
// its contacts with their details. Bookings, accounts, enrolments and
// documents stay behind; the copies get new identifiers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"

namespace qb {

class TVyDataModule;

// "Name = 'value'" with the value quoted for SQL; each at most 255
// characters.
std::string FieldAssignStr(const std::string& name, const std::string& value);
std::string FieldAssignInt(const std::string& name, int32_t value);
// "Name = True" or "Name = False".
std::string FieldAssignBool(const std::string& name, bool value);

struct TChildNote {
  int32_t NoteID = 0;
  double NoteDate = 0;
  bool Medical = false;
  bool PriorityNote = false;
  std::string Topic;  // at most 50 characters
  std::string Text;
};

struct TChildFields {
  int32_t ChildID = 0;
  std::string FirstName, LastName;  // 50 characters each
  std::string Sex;                  // 1
  int32_t Birthdate = 0;
  std::string Grade, ChildCRN;  // 10 each
  bool Active = false;
  int32_t IndigenousStatus = 0, Disability = 0, DisabilityDate = 0, SpecialNeeds = 0,
          SpecialNeedsDate = 0;
  int32_t Options[3] = {0, 0, 0};  // the checklist values of options 1 to 3
  std::vector<std::unique_ptr<TChildNote>> Notes;
};

struct TContactFlds {
  int32_t ContactID = 0;
  std::string ContactName;   // 35 characters
  std::string Relationship;  // 20
  // Description (15 characters) to details (50), sorted and unique letter
  // case aside: of two details of one description the first read stays.
  TShortStringList Details{true};
};

// The family's children in the server's order, with their checklist values
// and notes (Null numbers and flags read as 0 and false).
std::vector<std::unique_ptr<TChildFields>> LoadExportChildren(TVyDataModule& gateway,
                                                              int32_t parentID);
// The family's contacts with their details, blank ones left out.
std::vector<std::unique_ptr<TContactFlds>> LoadExportContacts(TVyDataModule& gateway,
                                                              int32_t parentID);
// The child's assignments for its UPDATE.
std::string ChildSetText(const TChildFields& child);

// Selects the service again when the work that switched the gateway leaves,
// however it leaves.
class TServiceGuard {
 public:
  TServiceGuard(TVyDataModule& gateway, std::string dataID)
      : gateway_(gateway), dataID_(std::move(dataID)) {}
  ~TServiceGuard();
  TServiceGuard(const TServiceGuard&) = delete;
  TServiceGuard& operator=(const TServiceGuard&) = delete;

 private:
  TVyDataModule& gateway_;
  std::string dataID_;
};

// Copies the family of the selected service sourceDataID into the service
// targetDataID. Everything is read before anything is written; on return,
// normal or by an exception, the gateway has sourceDataID selected again.
void ExportFamily(TVyDataModule& gateway, int32_t parentID, const std::string& sourceDataID,
                  const std::string& targetDataID);

}  // namespace qb
