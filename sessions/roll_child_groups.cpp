#include "sessions/roll_child_groups.h"

#include <algorithm>
#include <map>

#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kGroupNamesSql = 64310;
constexpr char kSessionGroupsSql[] =
    "SELECT ChildStringOptions.ChildID, ChildStringOptions.ValueID\r\nFROM ChildStringOptions "
    "INNER JOIN Bookings ON ChildStringOptions.ChildID = Bookings.ChildID\r\nWHERE "
    "(((Bookings.SessionDate)=%d) AND ((Bookings.SessTypeID)=%d) AND "
    "((ChildStringOptions.OptionID)=3));";
constexpr int kGroupNameMax = 50;
constexpr char kGroupPrefix[] = "Child Group: ";
constexpr char kNotAssigned[] = "<not assigned>";

// Only the letters a to z become capitals.
std::string AsciiUpper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::unique_ptr<TIntegerList> NewIDList() {
  auto list = std::make_unique<TIntegerList>();
  list->SetSorted(true);
  list->SetUnique(true);
  return list;
}

}  // namespace

std::vector<TRollChildGroup> LoadRollChildGroups(TVyDataModule& gateway, int32_t sessionDate,
                                                 int32_t sessTypeID, const TIntegerList& childIDs) {
  std::map<int32_t, std::string> names;
  {
    auto rs = gateway.GetRecordset(LoadStr(kGroupNamesSql));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const Field& value = rs->Fields()["OptionValue"];
      names[rs->Fields()["ValueID"].AsInteger()] =
          value.IsNull() ? std::string() : CutToChars(value.AsString(), kGroupNameMax);
    }
    rs->Close();
  }
  auto remaining = NewIDList();
  for (int32_t id : childIDs.ToVector()) {
    remaining->Add(id);
  }
  std::vector<TRollChildGroup> groups;
  {
    auto rs = gateway.GetRecordset(Format(kSessionGroupsSql, sessionDate, sessTypeID));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      const int32_t childID = rs->Fields()["ChildID"].AsInteger();
      const int at = remaining->IndexOf(childID);
      if (at < 0) {
        continue;
      }
      remaining->Delete(at);
      const int32_t valueID = rs->Fields()["ValueID"].AsInteger();
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const TRollChildGroup& g) { return g.ValueID == valueID; });
      if (group == groups.end()) {
        const auto name = names.find(valueID);
        groups.push_back({valueID,
                          kGroupPrefix + AsciiUpper(name == names.end() ? "" : name->second),
                          NewIDList()});
        group = groups.end() - 1;
      }
      group->ChildIDs->Add(childID);
    }
    rs->Close();
  }
  if (remaining->Count() > 0) {
    groups.insert(groups.begin(), TRollChildGroup{0, std::string(kGroupPrefix) + kNotAssigned,
                                                  std::move(remaining)});
  }
  return groups;
}

}  // namespace qb
