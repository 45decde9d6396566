#pragma once
// The child item of the child item report (template CHILDOTHERREPORTDLG,
// its large-font twin "13"): a sorted drop-down of the text items and
// whether children without a value of the item are listed. OK takes the
// item chosen, if any; Cancel and Escape end with nothing.

#include <cstdint>

class QWidget;

namespace qb {

class TShortStringList;

struct TChildOtherReportParams {
  // The items' names with their OptionID as data; not owned.
  const TShortStringList* Items = nullptr;
  bool OnlyWithValue = false;
  // 0 when no item was chosen.
  int32_t OptionID = 0;
};

// True on OK, with params holding the choice.
bool ShowChildOtherReportDlg(QWidget* owner, int scaleNum, TChildOtherReportParams& params);

}  // namespace qb
