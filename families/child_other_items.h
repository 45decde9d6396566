#pragma once
// A child's other items: named texts shared by name across children, one
// value per child; the item "ChildGroup" is the child's school or group.
// The load of one child's items, the value suggestions, and what the
// children tab lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "families/child_group_thread.h"

namespace qb {

class TVyDataModule;

extern const char* const kSqlChildOtherItems;
extern const char* const kSqlOtherItemValues;

// The item that holds the school or group, and the longest name or value.
inline constexpr const char* kChildGroupName = "ChildGroup";
constexpr int kOtherItemTextMax = 50;

// The child's items in a name-value list (names sorted, unique ignoring
// case: of two names differing only in case the first read stays).
class TChildOtherThread : public TChildGroupLoad<TShortStringList> {
 public:
  using TChildGroupLoad::TChildGroupLoad;

 protected:
  void Load() override;
};

struct TOtherItemRow {
  std::string Name;
  std::string Value;
};

// The school or group of the items, empty when there is none.
std::string ChildGroupOf(const TShortStringList& items);
// The items listed beside the group box: those whose name, cut to 50
// characters, is not exactly "ChildGroup".
std::vector<TOtherItemRow> ListedOtherItems(const TShortStringList& items);

// Every value ever given to the named item, in the server's order.
std::vector<std::string> LoadOtherItemValues(TVyDataModule& gateway, const std::string& name);
// The item names the add dialog offers: the server's, without "ChildGroup".
std::vector<std::string> OtherItemNamesToAdd(TVyDataModule& gateway);

// Trimmed and cut to 50 characters, as a name or value is stored.
std::string OtherItemText(const std::string& text);

}  // namespace qb
