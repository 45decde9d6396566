/*
 * Shows one session's attendance list and moves it between sessions, loading records on a worker
 * thread. A button, the combo box or the refresh timer picks a session and calls StartLoad;
 * LoadDone then checks the finished load and posts its result to the page, where WMLoadResult
 * swaps the records and WMShowSession updates the combo box, date and roll mark. RequestedSession
 * is what the user asked for, ShownSession what is on screen, and they differ while a load runs.
 * The records point into Children, so a load must be ended and the list emptied before Children is
 * cleared. Activate has to run before the page can show anything.
 */
#include "sessions/ui/att_list_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/sql_text.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "sessions/ext_chgs_sum_list.h"
#include "sessions/load_att_recs_thread.h"
#include "sessions/locations.h"
#include "sessions/ui/activity_bkgs_dlg.h"
#include "sessions/ui/add_bookings_dlg.h"
#include "sessions/ui/att_list_view.h"
#include "sessions/ui/extra_charges_dlg.h"
#include "sessions/ui/group_lists_form.h"
#include "sessions/ui/month_form.h"
#include "sessions/ui/session_child_notes_form.h"
#include "sessions/ui/waiting_list_form.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// Text numbers for LoadStr. The lockout text is a Format pattern that takes two quoted arguments
// in this order: the user name, then the name of the list.
constexpr int kSessionsExistSql = 64915;
constexpr int kLockoutSql = 64854;
// Activate reads these columns by position, 0 to 3, so their order here must match the reads
// there.
constexpr char kTimingsSql[] =
    "SELECT FeeScales.SessTypeID, FeeScales.EffectiveDate, FeeScales.StartTime, "
    "FeeScales.EndTime\r\nFROM FeeScales;";
constexpr int kNoSessionsText = 345;
constexpr int kNoSessionsCaption = 344;
constexpr int kNoLaterText = 341;
constexpr int kNoLaterCaption = 340;
constexpr int kNoEarlierText = 343;
constexpr int kNoEarlierCaption = 342;
// The timer's interval and the poll limit work together: a tick is skipped once PollCount exceeds
// 120, so at 30 seconds a tick an unchanged session stops being polled after about an hour.
constexpr int kRefreshMs = 30000;
constexpr int kMaxUnchangedPolls = 120;
// The row height at scale 10. SetScale multiplies this constant, not the current height, so
// repeated calls do not compound it.
constexpr int kItemHeight = 16;

// A header column's start width and the widest the user may drag it, both in pixels at scale 10.
struct TSection {
  const char* text;
  int width;
  int maxWidth;  // 0: none
};
constexpr TSection kSections[TAttListFrame::kColumns] = {
    {"Child Name", 210, 320}, {"Type", 60, 100},  {"Status", 60, 80}, {"From", 66, 140},
    {"To", 66, 140},          {"Extra", 66, 150}, {"IS Case", 78, 0}};

QFont ListFont(bool bold) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  font.setBold(bold);
  return font;
}

// Seconds since midnight, rounded to the nearest second: 08:30:00.500 gives 30601, and the last
// half second of the day gives 86400.
int32_t LocalTimeOfDay() {
  return static_cast<int32_t>(std::lround(QTime::currentTime().msecsSinceStartOfDay() / 1000.0));
}

}  // namespace

// Picks the type whose start or end lies closest to the time of day, whichever is nearer; a tie
// keeps the earlier entry. At 32400 (9:00), a type running 25200 to 30600 is 1800 away by its end
// and one running 43200 to 64800 is 10800 away by its start, so the first wins. An empty list
// gives null.
const TSessType* NearestSessType(const std::vector<const TSessType*>& types, int32_t timeOfDay) {
  if (types.empty()) {
    return nullptr;
  }
  // The first type's start gives a starting distance; the loop visits that type again, so its end
  // time is weighed too.
  const TSessType* best = types.front();
  int32_t distance = std::abs(timeOfDay - best->StartTime);
  for (const TSessType* type : types) {
    if (std::abs(timeOfDay - type->StartTime) < distance) {
      best = type;
      distance = std::abs(timeOfDay - type->StartTime);
    }
    if (std::abs(timeOfDay - type->EndTime) < distance) {
      best = type;
      distance = std::abs(timeOfDay - type->EndTime);
    }
  }
  return best;
}

TAttListBox::TAttListBox(QWidget* parent) : QListView(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setUniformItemSizes(true);
  // Scrolling by item makes the scroll bar's value a row number, which SetTopIndex relies on.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The first visible row, or -1 for an empty list; if no item lies at the probe point the answer is
// 0. WMLoadResult restores the position only when it is above 0.
int TAttListBox::TopIndex() const {
  if (!model() || model()->rowCount() == 0) {
    return -1;
  }
  const QModelIndex top = indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TAttListBox::SetTopIndex(int index) {
  verticalScrollBar()->setValue(index);
}

// The selected rows in ascending order. The selection model returns indexes in no useful order and
// may hold several columns of one row, so only column 0 counts, which gives each row once.
std::vector<int> TAttListBox::SelectedRows() const {
  std::vector<int> rows;
  if (!selectionModel()) {
    return rows;
  }
  for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
    if (index.column() == 0) {
      rows.push_back(index.row());
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

bool TAttListBox::Selected(int row) const {
  return selectionModel() && selectionModel()->isSelected(model()->index(row, 0));
}

void TAttListBox::SetSelected(int row, bool selected) {
  selectionModel()->select(model()->index(row, 0),
                           selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

// Builds the controls once. Records exists before BuildList hands the page to the model, and the
// timer may start here because its handler does nothing until a session is shown. Editing stays
// off until Activate has read the user's lockouts.
TAttListFrame::TAttListFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner),
      Records(std::make_unique<TAttendanceRecordList>()),
      TimeOfDay(LocalTimeOfDay),
      gateway_(gateway) {
  setObjectName(QStringLiteral("AttListFrame"));
  Tag = 1;
  lblCaption->setText(QStringLiteral("Attendance List"));
  Records->SetCompare(TAttendanceRecordList::CompareByName);

  pnlNavigation = new QWidget(this);
  pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
  pnlNavigation->setAutoFillBackground(true);
  BuildNavigation(pnlNavigation);
  layout()->addWidget(pnlNavigation);

  auto* body = new QWidget(this);
  auto* columns = new QHBoxLayout(body);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->addWidget(BuildCommands());
  auto* listPanel = new QWidget(body);
  BuildList(listPanel);
  columns->addWidget(listPanel, 1);
  layout()->addWidget(body);
  qobject_cast<QVBoxLayout*>(layout())->setStretchFactor(body, 1);

  tmrRefresh = new QTimer(this);
  tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
  tmrRefresh->setInterval(kRefreshMs);
  connect(tmrRefresh, &QTimer::timeout, this, [this] { Guarded([this] { tmrRefreshTimer(); }); });
  tmrRefresh->start();

  SetEditingEnabled(false);
}

TAttListFrame::~TAttListFrame() {
  Destroying = true;
  // A running load works with Children, so it has to end before the members are destroyed.
  WaitForLoad();
  // The list and its header read Records through the model: they go first.
  delete lbxAttList;
  delete HeaderControl1;
  delete model_;
}

void TAttListFrame::BuildNavigation(QWidget* panel) {
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  cboSessTypes = new QComboBox(panel);
  cboSessTypes->setObjectName(QStringLiteral("cboSessTypes"));
  QFont bold = cboSessTypes->font();
  bold.setBold(true);
  cboSessTypes->setFont(bold);
  cboSessTypes->setMinimumWidth(220);
  cboSessTypes->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  stxtDate = new QLabel(QStringLiteral("(no sessions available)"), panel);
  stxtDate->setObjectName(QStringLiteral("stxtDate"));
  stxtDate->setFont(bold);
  stxtDate->setFrameStyle(QFrame::Box | QFrame::Plain);
  stxtDate->setMinimumWidth(220);
  stxtDate->setAlignment(Qt::AlignCenter);
  btnPrev = new QToolButton(panel);
  btnPrev->setObjectName(QStringLiteral("btnPrev"));
  btnPrev->setArrowType(Qt::LeftArrow);
  btnNext = new QToolButton(panel);
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnNext->setArrowType(Qt::RightArrow);
  btnGoTo = new QPushButton(QStringLiteral("Go To..."), panel);
  btnGoTo->setObjectName(QStringLiteral("btnGoTo"));
  row->addWidget(cboSessTypes);
  row->addWidget(btnPrev);
  row->addWidget(stxtDate);
  row->addWidget(btnNext);
  row->addWidget(btnGoTo);
  row->addStretch();

  // QComboBox emits activated only for a choice by the user, so selecting an entry from code does
  // not start a load.
  connect(cboSessTypes, &QComboBox::activated, this,
          [this](int index) { Guarded([&] { cboSessTypesSelect(index); }); });
  connect(btnPrev, &QToolButton::clicked, this, [this] { Guarded([this] { btnPrevClick(); }); });
  connect(btnNext, &QToolButton::clicked, this, [this] { Guarded([this] { btnNextClick(); }); });
  connect(btnGoTo, &QPushButton::clicked, this, [this] { Guarded([this] { btnGoToClick(); }); });
}

QWidget* TAttListFrame::BuildCommands() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("pnlCommands"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  // Takes the member pointer by reference, so it creates the label and stores it in the page in
  // one step.
  auto countLabel = [&](QLabel*& label, const char* name, const char* text) {
    label = new QLabel(QString::fromLatin1(text), panel);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { background-color: black; color: white; }"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
  };
  countLabel(lblBookingCount, "lblBookingCount", "Bookings: 0");
  countLabel(lblWaitingCount, "lblWaitingCount", "Waiting: 0");

  // Creates a button, stores it in the given member and runs its handler through Guarded, so that
  // an exception does not travel into Qt's event loop. A null handler would give a button without
  // an action.
  auto button = [&](QPushButton*& b, const char* name, const char* text,
                    void (TAttListFrame::*click)()) {
    b = new QPushButton(QString::fromLatin1(text), panel);
    b->setObjectName(QString::fromLatin1(name));
    column->addWidget(b);
    if (click) {
      connect(b, &QPushButton::clicked, this,
              [this, click] { Guarded([&] { (this->*click)(); }); });
    }
  };
  button(btnAddBkgs, "btnAddBkgs", "Add Bookings", &TAttListFrame::btnAddBkgsClick);
  button(btnChangeDetail, "btnChangeDetail", "Edit Bookings", &TAttListFrame::btnChangeDetailClick);
  button(btnDeleteBkgs, "btnDeleteBkgs", "Delete Bkings", &TAttListFrame::btnDeleteBkgsClick);
  column->addSpacing(8);
  button(btnPrintRoll, "btnPrintRoll", "Print Roll", &TAttListFrame::btnPrintRollClick);
  chkRollMarked = new QCheckBox(QStringLiteral("Roll Marked"), panel);
  chkRollMarked->setObjectName(QStringLiteral("chkRollMarked"));
  column->addWidget(chkRollMarked);
  connect(chkRollMarked, &QCheckBox::clicked, this,
          [this] { Guarded([this] { chkRollMarkedClick(); }); });
  auto* printOrView = new QHBoxLayout;
  rbPrint = new QRadioButton(QStringLiteral("Print"), panel);
  rbPrint->setObjectName(QStringLiteral("rbPrint"));
  rbPrint->setProperty("Tag", 0);
  rbPrint->setChecked(true);
  rbView = new QRadioButton(QStringLiteral("View"), panel);
  rbView->setObjectName(QStringLiteral("rbView"));
  rbView->setProperty("Tag", 1);
  // Both choices share one handler, which is told which button was clicked. They have the same
  // parent, so Qt lets only one of them be checked.
  for (QRadioButton* choice : {rbPrint, rbView}) {
    printOrView->addWidget(choice);
    connect(choice, &QRadioButton::clicked, this,
            [this, choice] { Guarded([&] { rbPrintClick(choice); }); });
  }
  column->addLayout(printOrView);
  column->addSpacing(8);
  button(btnExtraChgs, "btnExtraChgs", "Extra Charges", &TAttListFrame::btnExtraChgsClick);
  button(btnActivities, "btnActivities", "Activities", &TAttListFrame::btnActivitiesClick);
  button(btnGroupLists, "btnGroupLists", "Group Lists", &TAttListFrame::btnGroupListsClick);
  button(btnWaitingList, "btnWaitingList", "Waiting List", &TAttListFrame::btnWaitingListClick);
  button(btnChildNotes, "btnChildNotes", "Child Notes", &TAttListFrame::btnChildNotesClick);
  column->addStretch();
  return panel;
}

// Puts a separate header above a list view, which has no header of its own. Both use the same
// model, and ColumnWidths carries the header's section widths over to the list's side.
void TAttListFrame::BuildList(QWidget* parent) {
  auto* column = new QVBoxLayout(parent);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  model_ = new TAttRecordsModel(*this);
  HeaderControl1 = new QHeaderView(Qt::Horizontal, parent);
  HeaderControl1->setObjectName(QStringLiteral("HeaderControl1"));
  HeaderControl1->setFont(ListFont(true));
  // The header has no sections until it has a model, so this must come before the resizeSection
  // calls below.
  HeaderControl1->setModel(model_);
  HeaderControl1->setStretchLastSection(false);
  HeaderControl1->setSectionsClickable(false);
  HeaderControl1->setSectionResizeMode(QHeaderView::Interactive);
  HeaderControl1->setMinimumSectionSize(0);
  HeaderControl1->setFixedHeight(QFontMetrics(ListFont(true)).height() + 6);
  for (int i = 0; i < kColumns; ++i) {
    HeaderControl1->resizeSection(i, kSections[i].width);
    maxWidths_[static_cast<size_t>(i)] = kSections[i].maxWidth;
  }
  lbxAttList = new TAttListBox(parent);
  lbxAttList->setObjectName(QStringLiteral("lbxAttList"));
  lbxAttList->setFont(ListFont(false));
  delegate_ = new TAttListDelegate(*this, lbxAttList);
  delegate_->ItemHeight = kItemHeight;
  lbxAttList->setItemDelegate(delegate_);
  lbxAttList->setModel(model_);
  column->addWidget(HeaderControl1);
  column->addWidget(lbxAttList, 1);
  // The resize signal is not connected yet, so the start widths are copied by hand. From then on
  // HeaderControl1SectionResize keeps them in step.
  for (int i = 0; i < kColumns; ++i) {
    ColumnWidths[static_cast<size_t>(i)] = HeaderControl1->sectionSize(i);
  }

  connect(HeaderControl1, &QHeaderView::sectionResized, this,
          [this](int section, int, int size) { HeaderControl1SectionResize(section, size); });
  connect(lbxAttList, &QListView::doubleClicked, this,
          [this] { Guarded([this] { lbxAttListDblClick(); }); });
}

// The parent for message boxes and dialogs: the window behind the handle OwnerWnd or, if that
// finds no widget, the page's top-level window.
QWidget* TAttListFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// True with two or more locations. Locations is null before Activate and after Deactivate, and the
// answer is then false, so callers may use Locations after a true result.
bool TAttListFrame::Multisite() const {
  return Locations && Locations->CountLocations() >= 2;
}

// With several sites the site's abbreviation goes in front: abbreviation "N" and type "AM" give "N
// - AM". With one site it is just "AM".
std::string TAttListFrame::SessTypeText(const TSessType& type) const {
  return Multisite() ? Locations->SiteAbbrev(type.LocationID) + " - " + type.SessionType
                     : type.SessionType;
}

const std::string& TAttListFrame::ISCaseText(int32_t isCaseDBID) const {
  // The function returns a reference, so the empty text for an unknown ID must outlive the call.
  static const std::string kNone;
  const int index = ISCaseNames.IndexOfID(isCaseDBID);
  return index < 0 ? kNone : ISCaseNames.Name(index);
}

// Asks the server whether there is any session to show. An empty result or a failed query gives
// false; a zero ownerWnd makes the check silent, otherwise the user is told why.
bool TAttListFrame::CanOpen(HWND ownerWnd) {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(ownerWnd));
  bool exist = false;
  try {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(LoadStr(kSessionsExistSql));
    exist = !rs->Eof() && rs->Fields()[0].AsBoolean();
    rs->Close();
  } catch (const std::exception& e) {
    if (ownerWnd != 0) {
      MessageBox(owner, e.what(), "Cannot Open Form", MB_ICONERROR);
    }
    return false;
  }
  if (!exist && ownerWnd != 0) {
    MsgBoxIds(owner, kNoSessionsText, kNoSessionsCaption, MB_ICONINFORMATION);
  }
  return exist;
}

// Reloads the lookup data, chooses the session to open and starts its load. Editing is switched
// off first and comes back only through ApplyLockouts, so when there is no session the early
// return leaves it off.
void TAttListFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  SetEditingEnabled(false);
  Locations = LoadLocations(gateway_);
  SessTypes.Clear();
  SessTypes.Load(gateway_, false);
  ISCaseNames = std::move(*LoadISCases(gateway_));
  Timings.Clear();
  {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kTimingsSql);
    Fields& f = rs->Fields();
    for (; !rs->Eof(); rs->MoveNext()) {
      auto timing = std::make_unique<TSessTimings>();
      timing->SessTypeID = f[0].AsInteger();
      timing->EffectiveDate = f[1].AsInteger();
      // A missing time counts as 0, that is midnight.
      timing->StartTime = f[2].IsNull() ? 0 : f[2].AsInteger();
      timing->EndTime = f[3].IsNull() ? 0 : f[3].AsInteger();
      Timings.Add(std::move(timing));
    }
    rs->Close();
  }
  Timings.SetUnique(true);
  Timings.RemoveRepeats();

  const int32_t today = gateway_.ServerDate();
  std::unique_ptr<TSession> first = gateway_.FirstOfDate();
  if (!first) {
    MsgBoxIds(OwnerWidget(), kNoSessionsText, kNoSessionsCaption, MB_ICONINFORMATION);
    return;
  }
  if (first->SessDate == today) {
    // Today's session nearest the time of day; without a type for today the
    // first session stays.
    std::unique_ptr<TIntegerList> typeIDs = gateway_.GetSessTypesForDate(today);
    // NearestSessType compares start and end times, so the types must first get the times that
    // hold for today.
    ApplySessTimings(today, *typeIDs);
    std::vector<const TSessType*> types;
    for (int i = 0; i < typeIDs->Count(); ++i) {
      // IDs without a loaded session type are left out of the choice.
      if (const TSessType* type = SessTypes.FindByID((*typeIDs)[i])) {
        types.push_back(type);
      }
    }
    if (const TSessType* best = NearestSessType(types, TimeOfDay())) {
      first = gateway_.FindSession(today, best->SessTypeID);
    }
  }
  SetRequestedSession(std::move(first));

  // The running load reads Children, and the records on screen point into
  // it: the load ends and the list empties before it is cleared.
  WaitForLoad();
  // Results already posted but not yet handled hold records that point into the old children. With
  // one such result waiting, discardResults_ becomes 1; event drops that message, counts back to 0
  // and accepts the next.
  discardResults_ = postedResults_;
  {
    const QSignalBlocker blocker(cboSessTypes);
    cboSessTypes->clear();
  }
  // Without this, FillSessTypeCombo could find the date's types unchanged and leave the combo box,
  // just emptied, without entries.
  DateSessTypeIDs.Clear();
  lbxAttList->clearSelection();
  ReplaceRecords(std::make_unique<TAttendanceRecordList>());
  Children.Clear();
  StartLoad(*RequestedSession);
  ApplyLockouts();
}

// Reads which actions are locked for this user and then enables the rest. Actions other than the
// two named here are ignored, and editing is enabled only after every row has been read.
void TAttListFrame::ApplyLockouts() {
  try {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
        Format(LoadStr(kLockoutSql), QuotedStr(gateway_.UserName()), QuotedStr("AttendanceList")));
    for (; !rs->Eof(); rs->MoveNext()) {
      const std::string action =
          rs->Fields()[0].IsNull() ? std::string() : rs->Fields()[0].AsString();
      if (action == "BookingEdits") {
        editBlocked_ = true;
      } else if (action == "AttListDeletions") {
        deleteBlocked_ = true;
      }
    }
    rs->Close();
  } catch (const std::exception& e) {
    // The editing controls stay disabled.
    HandleException(e);
    return;
  }
  SetEditingEnabled(true);
}

// An edit lockout turns off all the editing controls including deletion, while a deletion lockout
// turns off only the delete button. Printing, activities, group lists and child notes are not
// affected.
void TAttListFrame::SetEditingEnabled(bool enabled) {
  const bool edit = enabled && !editBlocked_;
  for (QWidget* control : std::initializer_list<QWidget*>{btnAddBkgs, btnChangeDetail, btnExtraChgs,
                                                          btnWaitingList, chkRollMarked}) {
    control->setEnabled(edit);
  }
  btnDeleteBkgs->setEnabled(edit && !deleteBlocked_);
}

void TAttListFrame::Deactivate() {
  TPageFrame::Deactivate();
  Locations.reset();
}

// The page may not be left while a load is running; the prompt argument makes no difference.
bool TAttListFrame::CanLeave(bool /*prompt*/) {
  return !Loading;
}

// Scales row height and columns by numerator / 10. Widths start from the current sizes, so what
// the user has dragged is kept in proportion, but a second call scales the already scaled widths
// again.
void TAttListFrame::SetScale(int numerator) {
  TPageFrame::SetScale(numerator);
  if (numerator != 10) {
    delegate_->ItemHeight = MulDiv(kItemHeight, numerator, 10);
    for (int i = 0; i < kColumns; ++i) {
      int& max = maxWidths_[static_cast<size_t>(i)];
      // The limit is scaled before the width, because resizeSection runs the handler that enforces
      // it. At numerator 20 Child Name goes from 210 to 420, which the old limit of 320 would cut;
      // the new one is 640. A limit of 0 stays 0, meaning none.
      max = MulDiv(max, numerator, 10);
      HeaderControl1->resizeSection(i, MulDiv(HeaderControl1->sectionSize(i), numerator, 10));
    }
    lbxAttList->doItemsLayout();
    QApplication::processEvents();
  }
  for (int i = 0; i < kColumns; ++i) {
    ColumnWidths[static_cast<size_t>(i)] = HeaderControl1->sectionSize(i);
  }
}

void TAttListFrame::HeaderControl1SectionResize(int section, int width) {
  if (section < 0 || section >= kColumns) {
    return;
  }
  const int max = maxWidths_[static_cast<size_t>(section)];
  if (max > 0 && width > max) {
    // This resize signals again with the width equal to the limit, and that second call stores it.
    // Dragging Status to 95 with a limit of 80 therefore ends with 80 in both the header and
    // ColumnWidths.
    HeaderControl1->resizeSection(section, max);
    return;
  }
  ColumnWidths[static_cast<size_t>(section)] = width;
  lbxAttList->viewport()->update();
}

// Records only what is wanted; callers follow it with StartLoad. While another load is running,
// this value is what makes LoadDone load the newer choice afterwards.
void TAttListFrame::SetRequestedSession(std::unique_ptr<TSession> session) {
  RequestedSession = std::move(session);
}

void TAttListFrame::SetShownSession(std::unique_ptr<TSession> session) {
  ShownSession = std::move(session);
}

// Starts a worker for the session unless one is running. A call during a load returns at once, and
// a new choice is still honoured because LoadDone compares its result with RequestedSession.
void TAttListFrame::StartLoad(const TSession& session) {
  if (Loading) {
    return;
  }
  setCursor(Qt::WaitCursor);
  Loading = true;
  // The thread gets its own session object, since the page may replace ShownSession while it runs.
  // The booked and waiting counts are not copied; WMLoadResult reads them from this object when it
  // comes back.
  auto copy = std::make_unique<TSession>();
  copy->SessDate = session.SessDate;
  copy->SessTypeID = session.SessTypeID;
  copy->LocationID = session.LocationID;
  copy->RollMarked = session.RollMarked;
  copy->RollPrinted = session.RollPrinted;
  copy->SessLastModified = session.SessLastModified;
  loadThread_ = std::make_unique<TLoadAttRecsThread>(gateway_, std::move(copy), Children);
  TLoadAttRecsThread* thread = loadThread_.get();
  // Connected before start so that a quick load is not missed. The pointer check ignores the
  // signal of a thread that WaitForLoad has already dropped.
  connect(thread, &TLoadThread::finished, this, [this, thread] {
    if (loadThread_.get() == thread) {
      Guarded([this] { LoadDone(); });
    }
  });
  thread->start();
}

// Ends a load and throws its result away. With loadThread_ gone LoadDone does not run for it, so
// the Loading flag and the cursor have to be reset here.
void TAttListFrame::WaitForLoad() {
  if (!loadThread_) {
    return;
  }
  loadThread_->Terminate();
  loadThread_.reset();
  Loading = false;
  unsetCursor();
}

// Takes over a finished load in the page's thread. The result is posted only if it is still the
// session asked for; otherwise the requested one is loaded.
void TAttListFrame::LoadDone() {
  // Moving the thread out frees loadThread_ for a possible new load below, while the finished one
  // stays alive until this function returns.
  const std::unique_ptr<TLoadAttRecsThread> done = std::move(loadThread_);
  done->wait();
  unsetCursor();
  // Must be cleared before the StartLoad call at the end, which would otherwise return without
  // doing anything.
  Loading = false;
  // Done before the records are handed on, because they point into Children.
  done->AdoptLoadedChildren(Children);
  const HWND self = WindowHandle(this);
  if (done->Error) {
    // The refresh sets the combo box back to the session still on screen, as the user may have
    // picked another one that failed to load.
    PostMessage(self, WM_ATTLISTREFRESH);
    LastError = done->ErrorText;
    // A text with "Login As" makes the main window reconnect instead of showing an error box.
    if (LastError.find("Login As") != std::string::npos) {
      PostMessage(WindowHandle(window()), WM_RECONNECT);
    } else {
      PostMessage(self, WM_ATTLISTERROR);
    }
    return;
  }
  // Suppose the user picks type 3 and then type 5 while 3 is loading: the finished type 3 fails
  // this check, and type 5 is loaded next.
  if (!done->Stale && RequestedSession && done->Session->SessDate == RequestedSession->SessDate &&
      done->Session->SessTypeID == RequestedSession->SessTypeID) {
    // Counts results on their way through the message queue, so that Activate knows how many to
    // discard.
    ++postedResults_;
    PostMessage(self, WM_ATTLISTBOOKINGS, TPayload(std::move(done->Session)),
                TPayload(std::move(done->Records)));
    return;
  }
  if (RequestedSession) {
    StartLoad(*RequestedSession);
  }
}

// Dispatches the page's posted messages. Exceptions are caught by Guarded, and every such message
// counts as handled, known or not; other events go to the base class.
bool TAttListFrame::event(QEvent* e) {
  if (TWinMsgEvent* message = AsWinMsg(e)) {
    Guarded([&] {
      switch (message->Msg()) {
        case WM_ATTLISTERROR:
          WMLoadError();
          break;
        case WM_ATTLISTBOOKINGS: {
          auto session = message->TakeWObject<TSession>();
          auto records = message->TakeLObject<TAttendanceRecordList>();
          // Counted down whether the result is used or discarded, to match the increment in
          // LoadDone.
          --postedResults_;
          if (discardResults_ > 0) {
            // Read before the page's children were cleared.
            --discardResults_;
            break;
          }
          if (session && records) {
            WMLoadResult(std::move(session), std::move(records));
          }
          break;
        }
        case WM_ATTLISTREFRESH:
          WMShowSession();
          break;
        default:
          break;
      }
    });
    return true;
  }
  return TPageFrame::event(e);
}

void TAttListFrame::WMLoadError() {
  // The message box runs its own event loop, in which the timer can start another load that fails.
  // Its error is dropped while the first box is open.
  if (ErrorShowing) {
    return;
  }
  ErrorShowing = true;
  RestoreDefaultCursor();
  MessageBox(OwnerWidget(), LastError, "Error", MB_ICONERROR);
  ErrorShowing = false;
}

void TAttListFrame::ReplaceRecords(std::unique_ptr<TAttendanceRecordList> records) {
  // The old list lives until the model has let go of its rows.
  std::unique_ptr<TAttendanceRecordList> old = std::move(Records);
  Records = std::move(records);
  model_->Reset();
}

// Swaps in the new records while keeping the user's place. Selection is remembered by ChildID
// because row numbers shift: if child 17 was in row 4 and a new name sorts before it, row 5 is
// selected afterwards. Children no longer listed lose their selection.
void TAttListFrame::WMLoadResult(std::unique_ptr<TSession> session,
                                 std::unique_ptr<TAttendanceRecordList> records) {
  records->SetCompare(TAttendanceRecordList::CompareByName);
  const int top = lbxAttList->TopIndex();
  std::vector<int32_t> selectedIDs;
  for (int row : lbxAttList->SelectedRows()) {
    // Must be read before ReplaceRecords, while the row numbers still belong to the old list.
    selectedIDs.push_back(Records->Items(row)->ChildID);
  }
  lbxAttList->clearSelection();
  ReplaceRecords(std::move(records));
  for (int32_t childID : selectedIDs) {
    for (int row = 0; row < Records->Count(); ++row) {
      if (Records->Items(row)->ChildID == childID) {
        lbxAttList->SetSelected(row, true);
        break;
      }
    }
  }
  if (Records->Count() > 0 && top > 0) {
    lbxAttList->SetTopIndex(top);
  }
  lblBookingCount->setText(QStringLiteral("Bookings: %1").arg(session->BookedCount));
  if (session->WaitingCount < 1) {
    lblWaitingCount->hide();
  } else {
    lblWaitingCount->setText(QStringLiteral("Waiting: %1").arg(session->WaitingCount));
    lblWaitingCount->show();
  }
  SetShownSession(std::move(session));
  // Posted after ShownSession is set, since WMShowSession takes the date, type and roll mark from
  // it.
  PostMessage(WindowHandle(this), WM_ATTLISTREFRESH);
}

// Brings the combo box, date and roll mark in line with ShownSession. A failure other than a
// log-on failure leaves through event's Guarded before the date and roll mark are updated.
void TAttListFrame::WMShowSession() {
  if (!ShownSession) {
    return;
  }
  try {
    FillSessTypeCombo();
  } catch (const std::exception& e) {
    // After a load that sent the main form to log on again, the same
    // failure is not shown twice.
    if (std::string(e.what()).find("Login As") == std::string::npos) {
      throw;
    }
  }
  stxtDate->setText(QString::fromStdString(LongDateText(ShownSession->SessDate)));
  SetRollMarkedBox(ShownSession->RollMarked);
}

void TAttListFrame::SetRollMarkedBox(bool checked) {
  const QSignalBlocker blocker(chkRollMarked);
  chkRollMarked->setChecked(checked);
}

// Lists the session types of the shown date and selects the shown one. When the date has the same
// types as last time, only the selection changes and the entries stay as they are.
void TAttListFrame::FillSessTypeCombo() {
  const int32_t date = ShownSession->SessDate;
  std::unique_ptr<TIntegerList> typeIDs = gateway_.GetSessTypesForDate(date);
  // Comes before the sort below, which orders by the start and end times set here.
  ApplySessTimings(date, *typeIDs);
  const QSignalBlocker blocker(cboSessTypes);
  if (typeIDs->ToVector() == DateSessTypeIDs.ToVector()) {
    const int index = cboSessTypes->findData(ShownSession->SessTypeID);
    if (index >= 0) {
      cboSessTypes->setCurrentIndex(index);
    }
    return;
  }
  DateSessTypeIDs.Clear();
  std::vector<const TSessType*> types;
  for (int i = 0; i < typeIDs->Count(); ++i) {
    // The IDs are kept even if no session type is found for them, so that the comparison above
    // works on the server's full list next time.
    DateSessTypeIDs.Add((*typeIDs)[i]);
    if (const TSessType* type = SessTypes.FindByID((*typeIDs)[i])) {
      types.push_back(type);
    }
  }
  // Groups the types by site and puts each site's types in time order; the ID settles equal times
  // so that the order is the same on each fill.
  std::sort(types.begin(), types.end(), [](const TSessType* a, const TSessType* b) {
    return std::tie(a->LocationID, a->StartTime, a->EndTime, a->SessTypeID) <
           std::tie(b->LocationID, b->StartTime, b->EndTime, b->SessTypeID);
  });
  cboSessTypes->clear();
  for (const TSessType* type : types) {
    cboSessTypes->addItem(QString::fromStdString(SessTypeText(*type)), type->SessTypeID);
  }
  cboSessTypes->setCurrentIndex(cboSessTypes->findData(ShownSession->SessTypeID));
}

// Writes the times valid on the date into the shared session types, so those times belong to the
// date applied last. Types without a timing keep the times they have.
void TAttListFrame::ApplySessTimings(int32_t date, const TIntegerList& typeIDs) {
  for (int i = 0; i < typeIDs.Count(); ++i) {
    const TSessTimings* timing = Timings.FindTimings(typeIDs[i], date);
    TSessType* type = timing ? SessTypes.FindByID(typeIDs[i]) : nullptr;
    if (type) {
      type->StartTime = timing->StartTime;
      type->EndTime = timing->EndTime;
    }
  }
}

// Steps on from the session on screen, not from the one requested, so a second click during a load
// asks for the same next session again.
void TAttListFrame::btnNextClick() {
  if (!ShownSession) {
    return;
  }
  std::unique_ptr<TSession> next =
      gateway_.FindNextSession(ShownSession->SessDate, ShownSession->SessTypeID);
  if (!next) {
    MsgBoxIds(OwnerWidget(), kNoLaterText, kNoLaterCaption, MB_ICONINFORMATION);
    return;
  }
  SetRequestedSession(std::move(next));
  StartLoad(*RequestedSession);
}

void TAttListFrame::btnPrevClick() {
  if (!ShownSession) {
    return;
  }
  std::unique_ptr<TSession> prev =
      gateway_.FindPrevSession(ShownSession->SessDate, ShownSession->SessTypeID);
  if (!prev) {
    MsgBoxIds(OwnerWidget(), kNoEarlierText, kNoEarlierCaption, MB_ICONINFORMATION);
    return;
  }
  SetRequestedSession(std::move(prev));
  StartLoad(*RequestedSession);
}

// Loads another session type on the date on screen; the entry's data holds the SessTypeID.
void TAttListFrame::cboSessTypesSelect(int index) {
  if (!ShownSession || index < 0) {
    return;
  }
  SetRequestedSession(
      gateway_.FindSession(ShownSession->SessDate, cboSessTypes->itemData(index).toInt()));
  StartLoad(*RequestedSession);
}

void TAttListFrame::btnGoToClick() {
  if (!ShownSession) {
    return;
  }
  // A list of pointers of its own, so sorting it leaves the order of SessTypes alone.
  std::vector<const TSessType*> all(SessTypes.begin(), SessTypes.end());
  std::sort(all.begin(), all.end(), [](const TSessType* a, const TSessType* b) {
    return std::tie(a->LocationID, a->SessTypeID) < std::tie(b->LocationID, b->SessTypeID);
  });
  std::vector<TSelectItem> items;
  for (const TSessType* type : all) {
    items.push_back({SessTypeText(*type), type->SessTypeID});
  }
  TDateTime date = ShownSession->SessDate;
  int32_t sessTypeID = ShownSession->SessTypeID;
  bool chosen = false;
  WithDialogOpen(
      [&] { chosen = ShowMonthForm(gateway_, OwnerWidget(), ScaleNum, items, date, sessTypeID); });
  if (chosen) {
    SetRequestedSession(
        gateway_.FindSession(static_cast<int32_t>(std::floor(date + 0.5)), sessTypeID));
    StartLoad(*RequestedSession);
  }
}

// Dialogs run their own event loop, so the refresh timer keeps ticking behind them. The flag makes
// those ticks do nothing, and it is cleared on an exception too, or polling would stop for good.
void TAttListFrame::WithDialogOpen(const std::function<void()>& dialog) {
  DialogOpen = true;
  try {
    dialog();
  } catch (...) {
    DialogOpen = false;
    throw;
  }
  DialogOpen = false;
}

// Asks only for the session's change stamp and reloads when it is newer than the one held. A
// failed request is ignored without being counted, and the next tick tries again.
void TAttListFrame::tmrRefreshTimer() {
  if (DialogOpen || !ShownSession || ShownSession->PollCount > kMaxUnchangedPolls) {
    return;
  }
  int32_t stamp = 0;
  try {
    stamp = gateway_.SessLastModified(ShownSession->SessTypeID, ShownSession->SessDate);
  } catch (const std::exception&) {
    return;
  }
  if (ShownSession->SessLastModified < stamp) {
    // Stored before the load so that the loaded copy carries it. With 100 held and 120 on the
    // server a load starts; at the next tick 120 is not below 120, so only the poll count rises.
    ShownSession->SessLastModified = stamp;
    ShownSession->PollCount = 0;
    StartLoad(*ShownSession);
  } else {
    ++ShownSession->PollCount;
  }
}

void TAttListFrame::btnAddBkgsClick() {
  // A load ending behind the dialog would replace ShownSession, so the dialog does not open until
  // the load is done.
  if (!ShownSession || Loading) {
    return;
  }
  try {
    // If the user check fails, the main window is told to reconnect and the dialog is not opened.
    gateway_.CheckUser();
  } catch (const std::exception&) {
    PostMessage(WindowHandle(window()), WM_RECONNECT);
    return;
  }
  bool added = false;
  WithDialogOpen([&] {
    added = ShowAddBookingsDlg(gateway_, OwnerWidget(), ScaleNum, ShownSession->SessTypeID,
                               ShownSession->SessDate);
  });
  if (added) {
    StartLoad(*ShownSession);
  }
}

void TAttListFrame::btnExtraChgsClick() {
  if (!ShownSession || Loading) {
    return;
  }
  WithDialogOpen([&] {
    ShowExtraChargesDlg(gateway_, ScaleNum, ShownSession->SessTypeID, ShownSession->SessDate);
  });
  RefreshExtraCharges();
}

// Updates only the charge sums in the records on screen, without a reload. A child with no sum
// gets zero, which clears an amount whose charges were removed.
void TAttListFrame::RefreshExtraCharges() {
  TExtChgsSumList sums;
  sums.Load(gateway_, ShownSession->SessDate, ShownSession->SessTypeID);
  for (TAttendanceRecord* record : *Records) {
    const TExtChgsSum* sum = sums.FindChild(record->ChildID);
    record->ExtraCharges = sum ? sum->SumOfAmount : Currency();
  }
  model_->Repaint();
}

void TAttListFrame::btnActivitiesClick() {
  if (IsRepeatClick(btnActivities) || !ShownSession) {
    return;
  }
  WithDialogOpen([&] {
    ShowActivityBkgsDlg(gateway_, ScaleNum, ShownSession->SessTypeID, ShownSession->SessDate);
  });
}

void TAttListFrame::btnGroupListsClick() {
  if (IsRepeatClick(btnGroupLists) || !ShownSession) {
    return;
  }
  WithDialogOpen([&] {
    auto form = std::make_unique<TGroupListsForm>(gateway_, this);
    form->SessionDate = ShownSession->SessDate;
    form->SessTypeID = ShownSession->SessTypeID;
    form->Children = std::make_unique<TChildList>();
    for (const TAttendanceRecord* record : *Records) {
      // Takes children with status 1 or 6 whose child record is known. The lookup keeps a child
      // with several records from being added twice.
      if (record->Child && (record->Status == 1 || record->Status == 6) &&
          !form->Children->FindByChildID(record->ChildID)) {
        // The form gets copies, so it does not depend on the page's own child records.
        form->Children->Add(new TChildListRec(*record->Child));
      }
    }
    form->SetScale(ScaleNum);
    form->LoadChildren();
    form->FormShow();
    form->exec();
  });
}

void TAttListFrame::btnWaitingListClick() {
  if (IsRepeatClick(btnWaitingList) || !ShownSession) {
    return;
  }
  WithDialogOpen([&] {
    ShowWaitingListForm(gateway_, ShownSession->SessDate, ShownSession->SessTypeID, ScaleNum);
  });
  // The form reports no result, so the list is reloaded each time it closes.
  StartLoad(*ShownSession);
}

// Opens the notes with a title built like the combo box entries, but with the site taken from the
// session itself. If the session type is unknown, its part of the title is empty.
void TAttListFrame::btnChildNotesClick() {
  if (IsRepeatClick(btnChildNotes) || !ShownSession) {
    return;
  }
  const TSessType* type = SessTypes.FindByID(ShownSession->SessTypeID);
  std::string title = type ? type->SessionType : std::string();
  if (Multisite()) {
    title = Locations->SiteAbbrev(ShownSession->LocationID) + " - " + title;
  }
  WithDialogOpen([&] {
    ShowSessionChildNotesForm(gateway_, ShownSession->SessDate, ShownSession->SessTypeID, title,
                              ScaleNum, Children);
  });
}

}  // namespace qb
