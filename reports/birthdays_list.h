#pragma once
// The active children whose birthday falls in a date range: found by id,
// named, then listed in birthday order.

#include <cstdint>
#include <string>

#include "core/sorted_object_list.h"

namespace qb {

class TVyDataModule;

struct TBirthday {
  int32_t ChildID = 0;
  // First name, a space, last name; at most 127 characters.
  std::string Name;
  // The birthday inside the range.
  int32_t Birthday = 0;
  int32_t Birthdate = 0;
};

// Owning; unique and ordered by ChildID until OrderByBirthday.
class TBirthdaysList : public TSortedObjectList<TBirthday> {
 public:
  TBirthdaysList();
  TBirthday* FindByChildID(int32_t childID) const;
  // Non-unique, ordered by Birthday.
  void OrderByBirthday();
};

// The birthday of a child born on birthDate that lies in firstDay..lastDay
// (both included): the one in firstDay's year, else the one in lastDay's
// year; 29 February is 1 March in a common year. 0 when neither lies in
// the range, or when there is no birth date (0).
int32_t BirthdayInRange(int32_t birthDate, int32_t firstDay, int32_t lastDay);

// Fills the list (emptied first) with the active children's birthdays in
// the range, named and ordered by birthday.
void LoadBirthdays(TVyDataModule& gateway, int32_t firstDay, int32_t lastDay, TBirthdaysList& list);

}  // namespace qb
