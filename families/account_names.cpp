/*
 * Turns each Parents row into one display text, joined from its family and account names. The
 * query chosen by activeOnly supplies the rows, LoadAccountNames builds the list in that order,
 * and the thread's run() does the same work in the background, leaving either a list or an error
 * text. The list arrives with no ordering, so a caller sets a compare method before it uses the
 * binary search.
 */
#include "families/account_names.h"

#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "server/vy_data_module.h"

namespace qb {

const char* const kSqlActiveAccountNames =
    "SELECT Parents.ParentID, Parents.FamilyName, Parents.AccountName\r\nFROM Parents\r\nWHERE "
    "(((Exists (SELECT * FROM Child WHERE (((Child.ParentID)=(Parents.ParentID)) AND "
    "((Child.Active)=True))))=True));";
const char* const kSqlAllAccountNames =
    "SELECT Parents.ParentID, Parents.FamilyName, Parents.AccountName\r\nFROM Parents;";

namespace {

// Two parts of 63 characters and the ": " between them make 128, so the longest possible text
// loses its last character.
constexpr int kNameMax = 127;
constexpr int kPartMax = 63;

std::string TextOrEmpty(const Field& field) {
  return field.IsNull() ? std::string() : field.AsString();
}

}  // namespace

int TAccountNamesList::CompareByParentID(const TAccountName* a, const TAccountName* b) {
  // Compares rather than subtracts, because a difference of two int32 values can overflow.
  return a->ParentID < b->ParentID ? -1 : (a->ParentID > b->ParentID ? 1 : 0);
}

int TAccountNamesList::CompareByName(const TAccountName* a, const TAccountName* b) {
  const int c = a->Name.compare(b->Name);
  if (c != 0) {
    return c < 0 ? -1 : 1;
  }
  // Families with the same text still get a fixed order.
  return CompareByParentID(a, b);
}

std::string TAccountNamesList::NameOfParent(int32_t parentID) const {
  for (const TAccountName* item : *this) {
    if (item->ParentID == parentID) {
      return item->Name;
    }
  }
  return {};
}

int TAccountNamesList::IndexOfParent(int32_t parentID) const {
  // Only ParentID is filled in, so the search works under CompareByParentID but not under
  // CompareByName.
  TAccountName key{parentID, {}};
  int index = 0;
  return FindValue(&key, index) ? index : -1;
}

std::string AccountNameText(const std::string& familyName, const std::string& accountName) {
  return CutToChars(familyName + ": " + accountName, kNameMax);
}

std::unique_ptr<TAccountNamesList> LoadAccountNames(TVyDataModule& gateway, bool activeOnly) {
  auto names = std::make_unique<TAccountNamesList>();
  std::unique_ptr<Recordset> rs =
      gateway.GetRecordset(activeOnly ? kSqlActiveAccountNames : kSqlAllAccountNames);
  if (rs->RecordCount() == 0) {
    // No rows gives an empty list, not null, so the thread's user can tell it from a failure.
    return names;
  }
  Fields& fields = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    auto item = std::make_unique<TAccountName>();
    item->ParentID = fields[0].AsInteger();
    item->Name = AccountNameText(CutToChars(TextOrEmpty(fields[1]), kPartMax),
                                 CutToChars(TextOrEmpty(fields[2]), kPartMax));
    names->Add(std::move(item));
  }
  return names;
}

void TAccountNamesThread::run() {
  try {
    names_ = LoadAccountNames(gateway_, ActiveOnly);
  } catch (const std::exception& e) {
    // The exception ends here because one leaving run() would terminate the program.
    names_.reset();
    failed_ = true;
    errorText_ = e.what();
  }
}

}  // namespace qb
