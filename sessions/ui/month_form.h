#pragma once
// "Go To Session": picks a session by session type and date. The days of the
// shown month that have a session of the chosen type are coloured, those
// whose roll is already marked told apart.

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/date_time.h"
#include "sessions/ui/month_panel.h"
#include "shell/controls/select_item_dlg.h"

class QListWidget;
class QPushButton;
class QLabel;

namespace qb {

class TVyDataModule;

class TMonthForm : public QDialog {
  Q_OBJECT

 public:
  // sessTypes: texts with the SessTypeIDs as objects (not copied).
  TMonthForm(TVyDataModule& gateway, QWidget* owner, const std::vector<TSelectItem>& sessTypes,
             TDateTime currentDate, int32_t sessTypeID);

  TDateTime CurrentDate = 0;
  int32_t SessTypeID = 0;

  QListWidget* lbxSessionTypes;
  QLabel* Panel1;
  QPushButton* bbtnPrevMonth;
  QPushButton* bbtnNextMonth;
  TMonthPanel* MonthPanel1;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TDayFlags {
    bool HasSession = false;
    bool RollMarked = false;
  };

  void FormShow();
  void lbxSessionTypesClick();
  void MonthPanel1MonthChange(TDateBoxes& boxes, int firstvisbox, int lastvisbox,
                              TDateTime firstofmonth, TDateTime lastofmonth);
  void MonthPanel1BoxSelect(TDateTime seldate);

  TVyDataModule& gateway_;
  const std::vector<TSelectItem>& sessTypes_;
  std::array<TDayFlags, 37> DayFlags{};
  int FirstBoxShown = 0;
  bool shown_ = false;
};

// Runs the form; on "Go to" copies the chosen date and session type back and
// answers true, otherwise leaves both as they were.
bool ShowMonthForm(TVyDataModule& gateway, QWidget* owner, int scaleNum,
                   const std::vector<TSelectItem>& sessTypes, TDateTime& date, int32_t& sessTypeID);

}  // namespace qb
