/*
 * Finds the children whose birthday falls in a range of days and lists them by birthday. Loading
 * takes two statements: the first brings the birth dates, which are filtered here, and the second
 * brings names for the children that remain. The list is ordered by child id while names are
 * matched to it, and is switched to birthday order only as the last step.
 */
#include "reports/birthdays_list.h"

#include <memory>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/variant.h"
#include "server/vy_data_module.h"

namespace qb {

namespace {

constexpr int kBirthdatesSql = 71023;
constexpr int kBirthdayNamesSql = 71024;
constexpr int kNameMax = 127;

// Compares instead of subtracting, so that distant ids cannot overflow.
int CompareByChildID(const TBirthday* a, const TBirthday* b) {
  return a->ChildID < b->ChildID ? -1 : a->ChildID > b->ChildID ? 1 : 0;
}

int CompareByBirthday(const TBirthday* a, const TBirthday* b) {
  return a->Birthday < b->Birthday ? -1 : a->Birthday > b->Birthday ? 1 : 0;
}

// Takes only the year from dayInYear, and the month and day from the birth date.
int32_t BirthdayInYear(int32_t birthDate, int32_t dayInYear) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(birthDate, year, month, day);
  return EncodeDayNo(YearOfDayNo(dayInYear), month, day);
}

}  // namespace

TBirthdaysList::TBirthdaysList() {
  SetCompare(CompareByChildID);
  SetUnique(true);
}

// The search key has only its ChildID set, so this works only while the list is ordered by id,
// before OrderByBirthday.
TBirthday* TBirthdaysList::FindByChildID(int32_t childID) const {
  TBirthday key;
  key.ChildID = childID;
  int index = 0;
  return FindValue(&key, index) ? Items(index) : nullptr;
}

// Uniqueness has to go because children may share a birthday, and the new comparison treats them
// as equal.
void TBirthdaysList::OrderByBirthday() {
  SetUnique(false);
  SetCompare(CompareByBirthday);
}

int32_t BirthdayInRange(int32_t birthDate, int32_t firstDay, int32_t lastDay) {
  if (birthDate <= 0) {
    return 0;
  }
  // Two years are tried because a range can cross New Year. For 20 December to 10 January and a
  // birth on 5 January, the first year's birthday lies before the range and the second year's lies
  // inside it.
  for (const int32_t dayInYear : {firstDay, lastDay}) {
    const int32_t birthday = BirthdayInYear(birthDate, dayInYear);
    if (birthday >= firstDay && birthday <= lastDay) {
      return birthday;
    }
  }
  return 0;
}

void LoadBirthdays(TVyDataModule& gateway, int32_t firstDay, int32_t lastDay,
                   TBirthdaysList& list) {
  list.Clear();
  TIntegerList childIDs;
  std::unique_ptr<Recordset> dates = gateway.GetRecordset(LoadStr(kBirthdatesSql));
  for (; !dates->Eof(); dates->MoveNext()) {
    const int32_t birthDate = dates->Fields()["Birthdate"].AsInteger();
    const int32_t birthday = BirthdayInRange(birthDate, firstDay, lastDay);
    if (birthday != 0) {
      auto item = std::make_unique<TBirthday>();
      item->ChildID = dates->Fields()["ChildID"].AsInteger();
      item->Birthday = birthday;
      item->Birthdate = birthDate;
      childIDs.Add(item->ChildID);
      list.Add(std::move(item));
    }
  }
  dates->Close();
  // Without this the names statement would be built with an empty list of ids.
  if (list.Empty()) {
    return;
  }
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  std::unique_ptr<Recordset> names =
      gateway.GetRecordset(Format(LoadStr(kBirthdayNamesSql), childIDs.GetCommaText()));
  for (; !names->Eof(); names->MoveNext()) {
    // Rows for ids not in the list are ignored, and a child without a row keeps an empty name.
    if (TBirthday* item = list.FindByChildID(names->Fields()["ChildID"].AsInteger())) {
      // A child without a last name keeps its first name and the blank.
      item->Name = CutToChars(VarToStr(names->Fields()["FirstName"].Value()) + " " +
                                  VarToStr(names->Fields()["LastName"].Value()),
                              kNameMax);
    }
  }
  names->Close();
  list.OrderByBirthday();
}

}  // namespace qb
