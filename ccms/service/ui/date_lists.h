#pragma once
// The dates-of-effect lists of the profile and fee set sub-frames: one item
// per stored profile or fee set, its date as text, tagged (Qt::UserRole)
// with its id; a date being entered is an untagged item.

#include <cstdint>
#include <string>

namespace qb {

class TRListBox;
class TVyDataModule;

// The queries read ids (column 0) and dates (column 1) in date order.

// Empties the list and fills it from the query; the row of the item tagged
// selectID (selected), or -1 when there is none.
int FillDateList(TRListBox* listBox, TVyDataModule& gateway, const std::string& sql,
                 int32_t selectID);

// Empties the list and fills it from the query; the last item dated on or
// before the day is selected and its tag answered (0 when none is).
int32_t FillDateListUpTo(TRListBox* listBox, TVyDataModule& gateway, const std::string& sql,
                         int32_t day);

// Selects the item showing the day's date, appending it untagged when the
// list has none.
void SelectDateItem(TRListBox* listBox, int32_t day);

// The tag of the list's selected item, 0 when none is selected.
int32_t SelectedDateTag(const TRListBox* listBox);

}  // namespace qb
