#pragma once
// The dialog that records a family's category from a start date (template
// ADDPARENTCATHISTORYDLG, "Add/Change Parent Category"): the start date
// (103), the category (105), the note (108), "Cancel" (2) and "Save" (107).

#include <cstdint>

class QWidget;

namespace qb {

class TIDNameList;

struct TParentCatParams {
  int32_t StartDate = 0;
  int32_t CatID = 0;
  const TIDNameList* Categories = nullptr;
  int FontScale = 10;
};

// True when "Save" closed the dialog with a date and a category; the record
// then holds them.
bool ShowParentCatDlg(QWidget* owner, TParentCatParams& params);

}  // namespace qb
