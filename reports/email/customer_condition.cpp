/*
 * Writes the SQL condition that picks children by their bookings. DatePart and SessTypePart each
 * give one test, or an empty string for no restriction, and CustomerCondition joins what is there
 * inside an Exists subquery. The subquery refers to Child.ChildID of the outer query, so table
 * Child has to be part of that query. FamiliesOfChildren wraps such a condition into one over
 * families.
 */
#include "reports/email/customer_condition.h"

#include <algorithm>

#include "core/message_table.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kFamiliesOfChildrenSql = 71606;

std::string DatePart(const TCustomerCriteria& criteria) {
  switch (criteria.Period) {
    case TAttendedPeriod::OnOrAfter:
      return Format("((Bookings.SessionDate)>=%d)", criteria.Day);
    case TAttendedPeriod::OnDay:
      return Format("((Bookings.SessionDate)=%d)", criteria.Day);
    case TAttendedPeriod::Any:
      break;
  }
  return {};
}

std::string SessTypePart(const std::vector<int32_t>& ids) {
  if (ids.empty()) {
    return {};
  }
  if (ids.size() == 1) {
    return "((Bookings.SessTypeID)=" + std::to_string(ids.front()) + ")";
  }
  std::string list;
  // Ids after the sixteenth are left out; 3 and 7 give "((Bookings.SessTypeID) In (3,7))".
  const size_t used = std::min(ids.size(), kMaxCriteriaSessTypes);
  for (size_t i = 0; i < used; ++i) {
    list.append(i == 0 ? "" : ",").append(std::to_string(ids[i]));
  }
  return "((Bookings.SessTypeID) In (" + list + "))";
}

}  // namespace

std::string CustomerCondition(const TCustomerCriteria& criteria) {
  // AllActive overrides the period and the session types, which are then not looked at.
  if (criteria.AllActive) {
    return "((Child.Active)=True)";
  }
  const std::string date = DatePart(criteria);
  const std::string types = SessTypePart(criteria.SessTypeIDs);
  if (!date.empty() && !types.empty()) {
    return Format(
        "Exists (SELECT * FROM Bookings WHERE (%s AND %s AND "
        "((Bookings.ChildID)=(Child.ChildID))))",
        date, types);
  }
  if (!date.empty() || !types.empty()) {
    // The case with both tests has returned above, so exactly one of them is filled here.
    return Format(
        "Exists (SELECT * FROM Bookings WHERE (%s AND ((Bookings.ChildID)=(Child.ChildID))))",
        date.empty() ? types : date);
  }
  return "Exists (SELECT * FROM Bookings WHERE ((Bookings.ChildID)=(Child.ChildID)))";
}

std::string FamiliesOfChildren(const std::string& childCondition) {
  return Format(LoadStr(kFamiliesOfChildrenSql), childCondition);
}

}  // namespace qb
