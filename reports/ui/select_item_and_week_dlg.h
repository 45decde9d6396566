#pragma once
// The week and session type of the children booked in week reports
// (template SELECTITEMANDWEEKDLG, its large-font twin "13"): the week moves
// by "<" and ">", the list offers the session types with bookings that
// week, and a tick box chooses every session type instead. OK is enabled
// once an entry is chosen, or with the box ticked and the list not empty.

#include <cstdint>

#include "shell/controls/template_dialog.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qb {

class TIDNameList;
class TVyDataModule;

struct TSelectItemAndWeek {
  // The session types' texts with their SessTypeID; not owned.
  const TIDNameList* Items = nullptr;
  // 0: every session type.
  int32_t SessTypeID = 0;
  // The Sunday ending the week.
  int32_t WeekEnd = 0;
};

class TSelectItemAndWeekDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxItemText = 63;

  TSelectItemAndWeekDlg(QWidget* owner, bool largeFont, TVyDataModule& gateway,
                        TSelectItemAndWeek& selection);

  QLabel* WeekText;
  QListWidget* List;
  QCheckBox* AllTypes;
  QPushButton* OkButton;

 private:
  void ShowWeek();
  void MoveWeek(int days);
  void EntrySelected();
  void AllTypesClicked();
  void OkClick();
  // The list's entry of the selected session type, else none.
  void SelectStored();
  void EnableOk();

  TVyDataModule& gateway_;
  TSelectItemAndWeek& selection_;
};

// True when OK was pressed.
bool ShowSelectItemAndWeekDlg(QWidget* owner, bool largeFont, TVyDataModule& gateway,
                              TSelectItemAndWeek& selection);

}  // namespace qb
