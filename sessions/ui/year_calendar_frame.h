#pragma once
// The base of the calendar pages: one year as 52 weeks of Monday-to-Friday
// day boxes in four quarter panels. The user selects days by dragging over
// them (press, move, release) and filters the selection by weekday. What a
// day holds, its colour, whether it may be selected and what the page does
// with the selection are the descendant's.
//
// A descendant's constructor calls CreateCalendar once its own fields exist
// (the boxes are of the descendant's class), assigns OnCanSelect and
// OnSetAddOrDelete, and overrides the three virtual operations.
//
// The pages fill their boxes by background loads: StartLoad runs one, and a
// page's completion handlers end with PostRefresh (the boxes recoloured once
// no load runs) or LoadFailed (the error box, or "Login As" on the main
// form).

#include <QObject>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sessions/day_boxes.h"
#include "sessions/load_thread.h"
#include "sessions/selection_list.h"
#include "shell/page_frame.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QVBoxLayout;

namespace qb {

class TCalendarPanel;
class TTAEdit;
class TUpDown;

class TYearCalendarFrame : public TPageFrame {
  Q_OBJECT

 public:
  static constexpr int kBoxCount = 260;

  using TOnCanSelectEvent = std::function<bool(TBox& box, bool showMsgs)>;

  explicit TYearCalendarFrame(QWidget* owner = nullptr);
  ~TYearCalendarFrame() override;

  QWidget* pnlLegend;
  QWidget* shpLegendBackgnd;
  TTAEdit* edtYear;
  TUpDown* UpDown1;
  QGroupBox* grpMask;  // "Date Range Mask"
  QCheckBox *chkMon, *chkTue, *chkWed, *chkThu, *chkFri;
  // The calendar's group box; descendants add their buttons under the panels.
  QGroupBox* grpCalendar;
  TCalendarPanel *CalendarPanel1, *CalendarPanel2, *CalendarPanel3, *CalendarPanel4;

  TOnCanSelectEvent OnCanSelect;
  // Fired whenever the selection may have changed.
  std::function<void()> OnSetAddOrDelete;

  // The text of the failed load that the posted error message shows.
  std::string ErrorText;
  bool ShowingError = false;
  // The refresh is posted and not handled yet.
  bool RefreshPosted = false;
  // A load of the page runs.
  virtual bool IsLoading() const { return false; }

  void ClearSelection();
  bool HasSelection() const { return Selection.Count() > 0; }
  // First box of the first range (low 16 bits), last box of the last range
  // (high 16 bits); 0 when empty.
  uint32_t SelectionBounds() const;
  int GetYear() const { return Year; }
  int32_t GetFirstMonday() const { return FirstMonday; }
  const std::vector<std::unique_ptr<TBox>>& GetBoxes() const { return Boxes; }
  TCalendarPanel* Panel(int index) const;
  const TSelectionList& GetSelection() const { return Selection; }
  int GetHotBox() const { return HotBox; }
  uint8_t GetWeekdayMask() const { return WeekdayMask; }

  // The first Monday on or after 1 January of the year.
  static int32_t FirstMondayOf(int year);

  // The year arrows: up or down by one year of 52 weeks.
  void UpDown1Click(bool up);
  // The weekday check boxes (tags 0-4).
  void chkMaskClick(QCheckBox* box);

 protected:
  // The page's legend on shpLegendBackgnd: a grid whose entries the page
  // places, each a colour swatch (12 high) and a caption named lblLegend<n>.
  QGridLayout* NewLegendGrid();
  QLabel* NewLegendSwatch(TColor color, int width);
  QLabel* NewLegendCaption(const char* caption, int n);
  // Fills Boxes with 260 boxes of the page's box class.
  virtual void CreateBoxes();
  // The boxes as the page's box class, which CreateBoxes made them.
  template <class Box>
  std::vector<Box*> BoxesAs() const {
    std::vector<Box*> boxes;
    boxes.reserve(Boxes.size());
    for (const auto& box : Boxes) {
      boxes.push_back(static_cast<Box*>(box.get()));
    }
    return boxes;
  }
  // The window the page's boxes belong to: its owner, else the page itself.
  QWidget* OwnerWidget() const;
  // The day's colours from the page's data (base: white, black, none).
  virtual void SetBoxColors(TBox& box);
  // Reloads the data of the shown year.
  virtual void RefreshCalendar();

  // Creates the boxes, links them to the panels and lays out the dates.
  void CreateCalendar();
  bool CanSelectBox(TBox& box, bool showMsgs);
  // The hourglass over the page while it loads.
  void ShowBusy(bool busy);
  // Starts the load held by slot; done runs in the page's thread when it
  // finishes, unless slot holds another load by then.
  template <class Load, class Done>
  void StartLoad(std::unique_ptr<Load>& slot, std::unique_ptr<Load> load, Done done) {
    slot = std::move(load);
    Load* thread = slot.get();
    connect(thread, &TLoadThread::finished, this, [&slot, thread, done] {
      if (slot.get() == thread) {
        done();
      }
    });
    ShowBusy(true);
    thread->start();
  }
  // Tells every load held by the page to stop, then waits for each: the
  // loads hold the boxes and none may outlive them. Telling all first lets
  // them end together. Null entries are skipped.
  static void StopLoads(std::initializer_list<TLoadThread*> loads);
  // A failed load: its text to the main form ("Login As") or to the page's
  // error box.
  void LoadFailed(const std::string& text);
  // Ends the hourglass and posts the refresh, once.
  void PostRefresh();
  bool event(QEvent* event) override;

  int16_t Year = 0;
  int32_t FirstMonday = 0;
  uint8_t WeekdayMask = 0x7F;
  int HotBox = -1;
  bool Dragging = false;
  bool Adding = false;
  int DragStart = 0, DragEnd = 0, LastIndex = 0;
  bool LastAccept = false;
  TSelectionList Selection;
  std::vector<std::unique_ptr<TBox>> Boxes;

  // Dates, day texts and month labels of the shown year.
  void LayoutDates();

  // The rows of the page above the calendar: the first ends with the
  // legend, the second starts with the weekday mask and the year.
  QHBoxLayout* TopRow() const { return topRow_; }
  QHBoxLayout* MaskRow() const { return maskRow_; }
  // Under the panels, inside the calendar's group box.
  QHBoxLayout* CalendarButtonRow() const { return calendarButtons_; }

 private:
  // Colours from the state; applies them and, with paint, repaints the box
  // when they changed.
  void UpdateBox(int index, bool paint);
  void Mark(int a, int b);
  void Unmark(int a, int b);
  void RestoreUnlisted(int a, int b);
  void ReselectListed(int a, int b);
  void DragOverBox(int index, bool& accept);
  // Ends the drag: its range joins or leaves the selection.
  void CommitDrag();
  void SetHotBox(int index);
  // The panel (0-3) and box (0-259) under a point of a panel; -1 for none.
  int BoxUnder(TCalendarPanel& panel, const QPoint& pos) const;
  void WMShowErrorText();
  // Clears the selection unless a load runs again.
  void WMRefreshCalendar();

  void CalendarPanelMouseDown(TCalendarPanel& panel, QMouseEvent& event);
  void CalendarPanelMouseMove(TCalendarPanel& panel, QMouseEvent& event);
  void CalendarPanelMouseUp(TCalendarPanel& panel, QMouseEvent& event);

  QHBoxLayout* topRow_;
  QHBoxLayout* maskRow_;
  QHBoxLayout* calendarButtons_;
  // The pressed button's drag is still alive (a refused start ends it).
  bool pressActive_ = false;
};

}  // namespace qb
