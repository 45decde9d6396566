#pragma once
// A live server holding a small set of families and children around one
// session, for the child-list loaders, the attendance-record load and the
// add-bookings dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "sessions/child_list.h"
#include "support/live_server_fixture.h"

namespace qb::test {

// The session: type 1 ("Before School", site 1, 7:00 AM to 9:00 AM) on
// Monday 6 May 2024. Children (ParentID, site):
//   10 Smith, Amy      parent 1 "Mary", site 1, duplicate name
//   11 Smith, Amy      parent 2 "John", site 1, duplicate name
//   12 Jones, Bob      parent 1, site 2, medical note, booked
//   13 (no surname) Cal parent 3 (no first name), no site, duplicate name
//   14 Brown, Dee      parent 2, site 1, inactive
//   15 smith, eve      parent 3, site 1, duplicate name
//   16 Booked, Fay     parent 2, site 1, booked (Status 2)
// On the same day type 2 ("Early Care", site 2, 8:00 to 10:00 AM) clashes and
// child 10 is booked into it; type 3 ("Late Start", site 1, 9:00 to 11:00 AM)
// only touches the session; type 4 ("Overlap", site 1, 8:30 to 9:30 AM) has
// no session that day.
class SessionChildrenTest : public LiveServerTest {
 protected:
  static constexpr int32_t kDate = 45418;  // Monday 6 May 2024
  static constexpr int32_t kType = 1;

  void SetUp() override;

  // The ChildIDs of a list, in its order.
  static std::vector<int32_t> Ids(const TChildList& list);
  const TChildListRec& Rec(const TChildList& list, int32_t childID);
};

}  // namespace qb::test
