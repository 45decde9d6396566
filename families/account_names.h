#pragma once
// The family texts of the family boxes: "<family name>: <account name>" per
// ParentID, and the worker thread that reads them for the payments page and
// the account tools.

#include <QThread>
#include <cstdint>
#include <memory>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TAccountName {
  int32_t ParentID = 0;
  std::string Name;  // at most 127 characters
};

class TAccountNamesList : public TSortedObjectList<TAccountName> {
 public:
  TAccountNamesList() = default;
  explicit TAccountNamesList(bool ownsObjects) : TSortedObjectList<TAccountName>(ownsObjects) {}

  static int CompareByParentID(const TAccountName* a, const TAccountName* b);
  // By character code (case counts), then by ParentID.
  static int CompareByName(const TAccountName* a, const TAccountName* b);

  // The Name of the family, found by walking the list; empty when none.
  std::string NameOfParent(int32_t parentID) const;
  // Binary search; the list must be sorted by ParentID. -1 when absent.
  int IndexOfParent(int32_t parentID) const;
};

// "%s: %s" of the two names, cut to 127 characters.
std::string AccountNameText(const std::string& familyName, const std::string& accountName);

extern const char* const kSqlActiveAccountNames;
extern const char* const kSqlAllAccountNames;

// Reads the families in the server's order, each name cut to 63 characters
// (a Null name counts as empty).
std::unique_ptr<TAccountNamesList> LoadAccountNames(TVyDataModule& gateway, bool activeOnly);

// Loads the names off the main thread. The creator sets ActiveOnly, connects
// to finished() and then reads Failed and ErrorText or takes Names.
class TAccountNamesThread : public QThread {
 public:
  explicit TAccountNamesThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TAccountNamesThread() override { wait(); }

  bool ActiveOnly = false;

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return errorText_; }
  // The list without compare method; null after a failure or once taken.
  std::unique_ptr<TAccountNamesList> TakeNames() { return std::move(names_); }

 protected:
  void run() override;

 private:
  TVyDataModule& gateway_;
  std::unique_ptr<TAccountNamesList> names_;
  bool failed_ = false;
  std::string errorText_;
};

}  // namespace qb
