/*
 * Runs the block bookings page, a year of date boxes for one child in one session type, where
 * selected dates are booked or cancelled together. Choosing a child or a type starts loads that
 * fill the boxes, and Add and Delete stay disabled while a load runs or waits. Both first change
 * the boxes, then send the dates to the server as sorted lists and reload the session dates; after
 * a failure they restore the counts, reload the bookings too and pass the error on. Activate has
 * to run first, since it fills the lists and flags the handlers read.
 */
#include "sessions/ui/bookings_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/sql_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/child_loads.h"
#include "sessions/locations.h"
#include "sessions/session_dates_thread.h"
#include "sessions/ui/booking_timings_dlg.h"
#include "sessions/ui/calendar_panel.h"

namespace qb {

namespace {

constexpr int kBookingsTag = 2;
constexpr int kComboTextChars = 40;
constexpr int kMaxShortStays = 5;

// The low byte of a TColor is red and the high one blue, the reverse of the order in the remarks:
// 0xC08000 is red 0, green 128, blue 192.
constexpr TColor clWaiting = 0xBF00BF;    // 191, 0, 191
constexpr TColor clPermanent = 0x408040;  // 64, 128, 64
constexpr TColor clCasual = 0xC08000;     // 0, 128, 192
constexpr TColor clFull = 0x9999FF;       // 255, 153, 153
constexpr TColor clSession = 0x99FFFF;    // 255, 255, 153

// These number texts that LoadStr fetches. A text given to Format must have placeholders that fit
// the arguments in that call, so the two have to be changed together.
constexpr int kSessionsExistSql = 64915;
constexpr int kLockoutSql = 64854;
constexpr int kNoPromptShortStaySql = 64980;
constexpr int kPastBookingText = 64594;
constexpr int kPastBookingCaption = 64595;
constexpr int kClashText = 96;
constexpr int kWaitingUsedText = 64356;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  return button;
}

// With the order kept, the first and last entries of a date list are its earliest and latest
// dates, and two lists with the same content compare equal.
void SortUnique(TIntegerList& list) {
  list.SetSorted(true);
  list.SetUnique(true);
}

}  // namespace

bool SessionFull(const TBookingBox& box) {
  // A limit of 0 means no limit: a MaxAttend of 0 is never reached, while with 20 the session is
  // full at 20 booked and open at 19. A date with somebody waiting counts as full even when a
  // place is free. AddedCount is this page's additions less its deletions, set against Places.
  return box.HasWaiting || (box.MaxAttend > 0 && box.BookedCount >= box.MaxAttend) ||
         box.FundingReached || (box.Places > 0 && box.AddedCount >= box.Places);
}

TColor BookingBoxColor(const TBookingBox& box) {
  // The child's own booking comes before the state of the session, so a booked date in a full
  // session keeps its booking colour. A BkgType other than 0 and 1 is drawn as casual.
  if (box.Booked) {
    switch (box.BkgType) {
      case 0:
        return clWaiting;
      case 1:
        return clPermanent;
      default:
        return clCasual;
    }
  }
  if (!box.HasSession) {
    return clWhite;
  }
  return SessionFull(box) ? clFull : clSession;
}

TBookingsFrame::TBookingsFrame(QWidget* owner, TVyDataModule& gateway)
    : TYearCalendarFrame(owner), gateway_(gateway) {
  setObjectName("BookingsFrame");
  Tag = kBookingsTag;
  lblCaption->setText(QStringLiteral("Block Bookings"));

  gbxSelectChild = new QGroupBox(QStringLiteral("Select Child"), this);
  gbxSelectChild->setObjectName("gbxSelectChild");
  cboChild = new QComboBox(gbxSelectChild);
  cboChild->setObjectName("cboChild");
  cboChild->setEditable(true);
  cboChild->setInsertPolicy(QComboBox::NoInsert);
  cboChild->setMinimumContentsLength(kComboTextChars / 2);
  cboChild->installEventFilter(this);
  auto* childLayout = new QVBoxLayout(gbxSelectChild);
  childLayout->addWidget(cboChild);
  TopRow()->insertWidget(0, gbxSelectChild, 1);

  gbxSessType = new QGroupBox(QStringLiteral("Session Type"), this);
  gbxSessType->setObjectName("gbxSessType");
  cboSessTypeID = new QComboBox(gbxSessType);
  cboSessTypeID->setObjectName("cboSessTypeID");
  cboSessTypeID->setMinimumContentsLength(kComboTextChars / 2);
  chkAllSessTypes = new QCheckBox(QStringLiteral("Session types at all locations"), gbxSessType);
  chkAllSessTypes->setObjectName("chkAllSessTypes");
  auto* typeLayout = new QVBoxLayout(gbxSessType);
  typeLayout->addWidget(cboSessTypeID);
  typeLayout->addWidget(chkAllSessTypes);
  TopRow()->insertWidget(1, gbxSessType, 1);

  rbPermnt = new QRadioButton(QStringLiteral("Permnt"), grpMask);
  rbPermnt->setObjectName("rbPermnt");
  rbPermnt->setChecked(true);
  rbCasual = new QRadioButton(QStringLiteral("Casual"), grpMask);
  rbCasual->setObjectName("rbCasual");
  btnAddBkgs = MakeButton(grpMask, "btnAddBkgs", "Add");
  btnDelBkgs = MakeButton(grpMask, "btnDelBkgs", "Delete");
  btnAddBkgs->setEnabled(false);
  btnDelBkgs->setEnabled(false);
  // Relies on the base class having given grpMask a grid layout; the cast does not check it.
  auto* mask = static_cast<QGridLayout*>(grpMask->layout());
  mask->addWidget(rbPermnt, 0, 5);
  mask->addWidget(rbCasual, 1, 5);
  mask->addWidget(btnAddBkgs, 0, 6);
  mask->addWidget(btnDelBkgs, 1, 6);
  AddLegend();

  // Qt sends activated and textEdited only for what the user does, so setting the box from code
  // starts no load.
  connect(cboChild, &QComboBox::activated, this, [this](int index) { cboChildSelect(index); });
  connect(cboChild->lineEdit(), &QLineEdit::textEdited, this, [this] { cboChildChange(); });
  connect(cboSessTypeID, &QComboBox::activated, this,
          [this](int index) { cboSessTypeIDSelect(index); });
  connect(chkAllSessTypes, &QCheckBox::clicked, this, [this] { chkAllSessTypesClick(); });
  connect(btnAddBkgs, &QPushButton::clicked, this, [this] { btnAddBkgsClick(); });
  connect(btnDelBkgs, &QPushButton::clicked, this, [this] { btnDelBkgsClick(); });

  OnCanSelect = [this](TBox& box, bool showMsgs) { return CanSelectDate(box, showMsgs); };
  OnSetAddOrDelete = [this] { UpdateButtons(); };
  SortUnique(ShownLocations);
  // Comes last, when the widgets, the callbacks and ShownLocations are ready.
  CreateCalendar();
}

TBookingsFrame::~TBookingsFrame() {
  // The loads are stopped together before the first is released, and all are released here, before
  // the boxes and lists of this page are destroyed.
  StopLoads({ParamsThread.get(), DatesThread.get(), BookingsThread.get()});
  ParamsThread.reset();
  DatesThread.reset();
  BookingsThread.reset();
}

void TBookingsFrame::AddLegend() {
  QGridLayout* legend = NewLegendGrid();
  const struct {
    const char* Caption;
    TColor Color;
    TColor Second;
  } items[] = {{"Sessions/Full", clSession, clFull},
               {"Permnt Booking", clPermanent, clPermanent},
               {"Casual Booking", clCasual, clCasual},
               {"Waiting", clWaiting, clWaiting}};
  int row = 0;
  for (const auto& item : items) {
    auto* swatches = new QHBoxLayout;
    swatches->setSpacing(0);
    for (TColor color : {item.Color, item.Second}) {
      swatches->addWidget(NewLegendSwatch(color, 12));
    }
    // The entries fill two rows and then move right, each taking a swatch column and a caption
    // column. The last one, row = 3, lands in grid row 1, with its swatch in column 2 and its
    // caption in column 3.
    legend->addLayout(swatches, row % 2, (row / 2) * 2);
    legend->addWidget(NewLegendCaption(item.Caption, row + 1), row % 2, (row / 2) * 2 + 1);
    ++row;
  }
}

void TBookingsFrame::CreateBoxes() {
  Boxes.clear();
  for (int i = 0; i < kBoxCount; ++i) {
    // The boxes must be TBookingBox objects, because SetBoxColors and CanSelectDate cast to that
    // type without a check.
    Boxes.push_back(std::make_unique<TBookingBox>());
  }
}

void TBookingsFrame::SetBoxColors(TBox& box) {
  box.BackColor = BookingBoxColor(static_cast<const TBookingBox&>(box));
  box.TextColor = clBlack;
}

void TBookingsFrame::RefreshCalendar() {
  // The session dates are requested before the child's bookings, the order kept wherever this page
  // reloads both.
  LoadSessionDates(SessTypeID);
  LoadChildBookings();
}

bool TBookingsFrame::CanOpen(HWND ownerWnd) {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(ownerWnd));
  bool exist = false;
  try {
    auto rs = gateway_.GetRecordset(LoadStr(kSessionsExistSql));
    // No row, a Null and a False all mean that there are no sessions.
    exist = !rs->Eof() && !rs->Fields()[0].IsNull() && rs->Fields()[0].AsBoolean();
    rs->Close();
  } catch (const std::exception& e) {
    // An owner window of 0 asks quietly: the answer is the same, without a message. A server
    // failure also counts as no, and the exception ends here.
    if (ownerWnd != 0) {
      MessageBox(owner, e.what(), "Error Opening Bookings Form", MB_ICONERROR);
    }
    return false;
  }
  if (!exist && ownerWnd != 0) {
    MsgBoxIds(owner, 345, 344, MB_ICONINFORMATION);
  }
  return exist;
}

void TBookingsFrame::Activate(HWND ownerWnd) {
  TYearCalendarFrame::Activate(ownerWnd);
  // The old lists and ids are emptied first, so nothing from the last visit stays in the boxes.
  // What follows depends on order: the children come before the search for the current one, and
  // the session types before the fill posted at the end.
  SessTypes.Clear();
  SessTypeID = 0;
  cboSessTypeID->clear();
  ShownLocations.Clear();
  LoadSessionDates(0);
  ChildID = 0;
  Children.Clear();
  cboChild->clear();
  LoadChildBookings();

  BackdatePass = gateway_.GetBackdatePass();
  auto rs = gateway_.GetRecordset(
      Format(LoadStr(kLockoutSql), QuotedStr(gateway_.UserName()), QuotedStr("BlockBookings")));
  // One row is enough to lock the user out. UpdateButtons then keeps Add and Delete disabled,
  // while the calendar can still be viewed.
  LockedOut = !rs->Eof();
  rs->Close();

  LoadActiveChildRecords(gateway_, Children, 0);
  {
    const QSignalBlocker blocker(cboChild);
    for (const TChildRecord* child : Children) {
      cboChild->addItem(QString::fromStdString(child->Name), child->ChildID);
    }
    // Sorting moves the rows, but each keeps its child id as item data, so a child is found with
    // findData and not by its place in Children.
    cboChild->model()->sort(0);
    cboChild->setCurrentIndex(-1);
  }
  ShowAllSessTypes =
      TSettingsFile(SettingsFileName()).ReadBool("Settings", "ShowAllSessTypes", false);

  const int32_t current = gateway_.CurrChild.load();
  // The current child comes from the gateway and may not be among the active children loaded here;
  // it then counts as no child.
  ChildID = FindChildRecord(Children, current) ? current : 0;
  if (ChildID != 0) {
    const QSignalBlocker blocker(cboChild);
    cboChild->setCurrentIndex(cboChild->findData(ChildID));
  }

  IsMultisite = gateway_.IsMultisite();
  if (IsMultisite) {
    Locations = LoadLocations(gateway_);
  } else {
    // With a single site there is nothing to narrow down. The flag is forced on for this visit
    // only, without writing it to the settings.
    ShowAllSessTypes = true;
  }
  chkAllSessTypes->setVisible(IsMultisite);
  chkAllSessTypes->setChecked(ShowAllSessTypes);

  SessTypes.Load(gateway_, true);
  SessTypes.SetCompare(TSessTypeList::CompareBySite);

  LoadChildParams(ChildID);
  LoadChildBookings();
  PostFillSessTypes();
}

void TBookingsFrame::PublishCurrentChild() {
  // With no child chosen here, the gateway keeps the child it has, so passing through this page
  // does not lose it.
  if (ChildID == 0) {
    return;
  }
  gateway_.CurrChild.store(ChildID);
  if (const TChildRecord* child = FindChildRecord(Children, ChildID)) {
    gateway_.CurrParent.store(child->ParentID);
  }
}

void TBookingsFrame::Deactivate() {
  if (IsMultisite) {
    Locations.reset();
  }
  PublishCurrentChild();
  TYearCalendarFrame::Deactivate();
}

bool TBookingsFrame::CanLeave(bool) {
  // The page cannot be left while a load runs or waits.
  return !IsBusy();
}

void TBookingsFrame::PageShowing(bool showing) {
  TYearCalendarFrame::PageShowing(showing);
  // Hiding the page hands its child to the gateway, and showing it takes over the gateway's child.
  // If that is 0, the page keeps its own child and reloads nothing.
  if (!showing) {
    PublishCurrentChild();
    return;
  }
  const int32_t current = gateway_.CurrChild.load();
  if (current == 0) {
    return;
  }
  // The child's parameters are loaded again only for a different child, but the bookings below
  // each time, even for the same one.
  if (current != ChildID) {
    const QSignalBlocker blocker(cboChild);
    if (FindChildRecord(Children, current)) {
      ChildID = current;
      cboChild->setCurrentIndex(cboChild->findData(ChildID));
    } else {
      ChildID = 0;
      cboChild->setCurrentIndex(-1);
    }
    LoadChildParams(ChildID);
  }
  LoadChildBookings();
}

// Tells whether the chosen session type is held at one of the given sites. No type, or one missing
// from SessTypes, counts as not held there.
bool TBookingsFrame::SessTypeAtChildLocation(const TIntegerList& sites) {
  if (SessTypeID == 0) {
    return false;
  }
  const TSessType* type = SessTypes.FindByID(SessTypeID);
  return type && sites.IndexOf(type->LocationID) >= 0;
}

// The checks go from the missing choices to the date itself, so the first message names what the
// user has to do first. With showMsgs off the answer is the same without a message.
bool TBookingsFrame::CanSelectDate(TBox& base, bool showMsgs) {
  const auto& box = static_cast<const TBookingBox&>(base);
  QWidget* owner = this;
  if (SessTypeID == 0) {
    if (showMsgs) {
      MsgBoxIds(owner, 32, 22, MB_ICONWARNING);
    }
    return false;
  }
  if (ChildID == 0) {
    if (showMsgs) {
      MsgBoxIds(owner, 34, 33, MB_ICONWARNING);
    }
    return false;
  }
  if (!box.HasSession) {
    if (showMsgs) {
      MsgBoxIds(owner, 21, 37, MB_ICONWARNING);
    }
    return false;
  }
  // Refuses without a message even when showMsgs is on.
  if (Children.Empty() || SessTypes.Empty()) {
    return false;
  }
  const TSessType* type = SessTypes.FindByID(SessTypeID);
  if (!type) {
    return false;
  }
  // Dates after MaxMarkedWeek need no pass; earlier ones need a pass that reaches back far enough.
  // With MaxMarkedWeek at day 100 and a pass of 90, day 101 and day 95 are allowed and day 89 is
  // refused. A pass of 0 means there is none.
  if (box.Date > type->MaxMarkedWeek) {
    return true;
  }
  if (BackdatePass != 0 && box.Date >= BackdatePass) {
    return true;
  }
  if (showMsgs) {
    MessageBox(owner,
               Format(LoadStr(kPastBookingText),
                      DateToShortText(static_cast<TDateTime>(type->MaxMarkedWeek))),
               LoadStr(kPastBookingCaption), MB_ICONWARNING);
  }
  return false;
}

void TBookingsFrame::UpdateButtons() {
  // Add and Delete change the boxes the loads fill: never while one runs or
  // waits to run.
  if (LockedOut || !HasSelection() || IsBusy()) {
    btnAddBkgs->setEnabled(false);
    btnDelBkgs->setEnabled(false);
    return;
  }
  btnAddBkgs->setEnabled(true);
  const auto boxes = BookingBoxes();
  // Delete needs a selected date that is booked or waiting. Any selection is enough for Add, which
  // can also change the type of a booking that exists.
  btnDelBkgs->setEnabled(std::any_of(boxes.begin(), boxes.end(), [](const TBookingBox* box) {
    return box->Selected && box->Booked;
  }));
}

void TBookingsFrame::ResetAddedCounts() {
  for (TBookingBox* box : BookingBoxes()) {
    box->AddedCount = 0;
  }
}

void TBookingsFrame::cboChildSelect(int index) {
  // The id comes from the item, not from its position, as the box is sorted by name. No item gives
  // 0, meaning no child.
  LoadChildParams(index < 0 ? 0 : cboChild->itemData(index).toInt());
  LoadChildBookings();
}

void TBookingsFrame::cboChildChange() {
  // Typed text no longer stands for the child chosen before, so the first keystroke drops the id.
  // The page then has no child until an item is picked from the list.
  ChildID = 0;
  LoadChildParams(0);
  LoadChildBookings();
}

bool TBookingsFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cboChild && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter moves on to the session type. Returning true swallows the key, so the box does not act
    // on it as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cboSessTypeID->setFocus();
      return true;
    }
  }
  return TYearCalendarFrame::eventFilter(watched, event);
}

void TBookingsFrame::cboSessTypeIDSelect(int index) {
  LoadSessionDates(index < 0 ? 0 : cboSessTypeID->itemData(index).toInt());
  LoadChildBookings();
}

void TBookingsFrame::chkAllSessTypesClick() {
  ShowAllSessTypes = chkAllSessTypes->isChecked();
  WriteSettingBool("Settings", "ShowAllSessTypes", ShowAllSessTypes, false);
  // Narrowing the list drops the chosen type only if it is held at none of the child's sites. The
  // test reads SessTypeID, so it must come before that is set to 0.
  if (!ShowAllSessTypes && ChildID != 0 && SessTypeID != 0) {
    const TChildRecord* child = FindChildRecord(Children, ChildID);
    if (child && !SessTypeAtChildLocation(child->Locations)) {
      SessTypeID = 0;
      LoadSessionDates(0);
      LoadChildBookings();
    }
  }
  PostFillSessTypes();
}

void TBookingsFrame::PostFillSessTypes() {
  // The flag merges several requests into one posted message. The fill then runs from the message
  // queue, after the handler that asked for it has returned.
  if (!FillSessTypesPosted) {
    FillSessTypesPosted = true;
    PostMessage(WindowHandle(this), WM_SELECTSESSTYPE);
  }
}

void TBookingsFrame::WMFillSessTypes() {
  // Cleared before the work, so that a request made during the fill posts a new message.
  FillSessTypesPosted = false;
  TIntegerList sites;
  // Without the flag and without a known child no site is collected, and the box ends up empty.
  if (ShowAllSessTypes) {
    for (const TSessType* type : SessTypes) {
      sites.Add(type->LocationID);
    }
  } else if (const TChildRecord* child = FindChildRecord(Children, ChildID)) {
    for (int i = 0; i < child->Locations.Count(); ++i) {
      sites.Add(child->Locations[i]);
    }
  }
  SortUnique(sites);
  const QSignalBlocker blocker(cboSessTypeID);
  // The box is refilled only when the set of sites has changed. Both lists are sorted without
  // duplicates, so equal sets compare equal whatever order they were gathered in. Activate empties
  // ShownLocations together with the box, so that the next fill does not take the old content as
  // still there.
  if (sites.ToVector() != ShownLocations.ToVector()) {
    ShownLocations.Clear();
    for (int i = 0; i < sites.Count(); ++i) {
      ShownLocations.Add(sites[i]);
    }
    cboSessTypeID->clear();
    for (const TSessType* type : SessTypes) {
      if (sites.IndexOf(type->LocationID) < 0) {
        continue;
      }
      std::string text = type->SessionType;
      if (IsMultisite && Locations) {
        text = Format("%s - %s", Locations->SiteAbbrev(type->LocationID), type->SessionType);
      }
      cboSessTypeID->addItem(QString::fromStdString(text).left(kComboTextChars), type->SessTypeID);
    }
  }
  // The type a load is fetching is the one the boxes will show.
  const int32_t shown = DatesLoading || DatesPending ? PendingSessTypeID : SessTypeID;
  // findData gives -1 for a type the box does not list, which leaves it with no choice shown.
  cboSessTypeID->setCurrentIndex(cboSessTypeID->findData(shown));
}

void TBookingsFrame::btnAddBkgsClick() {
  // The buttons are disabled during a load, but the test is repeated here because the code below
  // changes the boxes that a load fills.
  if (IsRepeatClick(btnAddBkgs) || IsBusy()) {
    return;
  }
  cboChild->setFocus();
  if (SessTypeID == 0) {
    MsgBoxIds(this, 32, 22, MB_ICONWARNING);
    return;
  }
  if (ChildID == 0) {
    MsgBoxIds(this, 34, 33, MB_ICONWARNING);
    return;
  }
  TSessType* type = SessTypes.FindByID(SessTypeID);
  if (!type) {
    return;
  }
  // Times of day in seconds. The booking covers the whole session unless the dialog below shortens
  // it.
  int32_t startTime = type->StartTime;
  int32_t finishTime = type->EndTime;
  const std::vector<TBookingBox*> boxes = BookingBoxes();
  {
    TWaitCursor wait;
    TIntegerList dates;
    for (const TBookingBox* box : boxes) {
      if (box->Selected) {
        dates.Add(box->Date);
      }
    }
    SortUnique(dates);
    if (dates.Count() == 0) {
      return;
    }
    TSessionKey clash;
    // The check uses the session's full times and runs before the dialog, so a clash is reported
    // even if a shorter stay would have been chosen. A SessTypeID of 0 in clash means there is
    // none.
    gateway_.GetClashingSessionsForChild(ChildID, SessTypeID, type->StartTime, type->EndTime, dates,
                                         clash);
    if (clash.SessTypeID != 0) {
      // The wait cursor is still in scope, so the normal one is put back before a message or
      // dialog waits for the user.
      RestoreDefaultCursor();
      const TSessType* other = SessTypes.FindByID(clash.SessTypeID);
      MsgBoxCaptionId(this,
                      Format(LoadStr(kClashText), other ? other->SessionType : std::string(),
                             DayNoToText(clash.SessionDate)),
                      108, MB_ICONWARNING);
      return;
    }
    if (type->PromptShortStay) {
      // The list is sorted, so its two ends are the first and last date to be booked.
      const std::unique_ptr<TIntegerList> minutes =
          gateway_.GetShortStayDurations(SessTypeID, dates[0], dates[dates.Count() - 1]);
      if (minutes->Count() > 0) {
        // The server counts short stays in whole minutes; the dialog takes
        // fractions of a day.
        TBkgTimings timings;
        timings.Start = type->StartTime / 86400.0;
        timings.Finish = type->EndTime / 86400.0;
        // Durations has room for five, so further stays are left out.
        timings.Count = std::min(minutes->Count(), kMaxShortStays);
        for (int k = 0; k < timings.Count; ++k) {
          // A day has 1440 minutes, so a stay of 180 becomes 0.125, just as a start of 32400
          // seconds became 0.375.
          timings.Durations[k] = static_cast<float>((*minutes)[k] / 1440.0);
        }
        RestoreDefaultCursor();
        if (ShowBkgTimingsDlg(this, ScaleNum > 12, timings) != TBkgTimingsDlg::kContinue) {
          return;
        }
        if (!timings.PromptShortStay) {
          // The server is told first. If that fails, the loaded type keeps its flag and the dialog
          // is shown again next time.
          gateway_.ExecuteSQL(Format(LoadStr(kNoPromptShortStaySql), SessTypeID));
          type->PromptShortStay = false;
        }
        // A fraction of a day may fall just short of a whole second, so it is rounded and not cut.
        startTime = static_cast<int32_t>(std::lround(timings.Start * 86400.0));
        finishTime = static_cast<int32_t>(std::lround(timings.Finish * 86400.0));
      }
    }
  }

  TWaitCursor wait;
  const uint8_t bkgType = rbPermnt->isChecked() ? 1 : 2;
  // The loop sorts each selected date into these lists and changes its box to match, so the page
  // shows the result before the server has it.
  TIntegerList addBkgs, updateBkgs, addWaiting, delWaiting;
  bool waitingUsed = false;
  // Entry i belongs to boxes[i]. It is filled for unselected boxes too, which keeps the two in
  // step.
  std::vector<int16_t> addedBefore;
  for (TBookingBox* box : boxes) {
    addedBefore.push_back(box->AddedCount);
    if (!box->Selected) {
      continue;
    }
    box->Selected = false;
    // The child already has a place here. With Casual chosen, a permanent booking goes to
    // updateBkgs, while a casual one is only deselected. The counts stay, as no place is taken or
    // freed.
    if (box->Booked && box->BkgType != 0) {
      if (box->BkgType != bkgType) {
        updateBkgs.Add(box->Date);
        box->BkgType = bkgType;
      }
      continue;
    }
    // A new date in a full session becomes a waiting entry. It takes no place, so BookedCount
    // stays, but HasWaiting makes the date count as full from now on.
    if (!box->Booked && SessionFull(*box)) {
      addWaiting.Add(box->Date);
      box->Booked = true;
      box->BkgType = 0;
      box->HasWaiting = true;
      waitingUsed = true;
      continue;
    }
    addBkgs.Add(box->Date);
    // The date is either free or a waiting entry that becomes a booking; the latter goes into both
    // addBkgs and delWaiting. This must be tested before Booked is set below, or each new date
    // would look like a waiting one.
    if (box->Booked) {
      delWaiting.Add(box->Date);
    }
    box->Booked = true;
    box->BkgType = bkgType;
    ++box->BookedCount;
    ++box->AddedCount;
  }
  for (TIntegerList* list : {&addBkgs, &updateBkgs, &addWaiting, &delWaiting}) {
    SortUnique(*list);
  }
  try {
    gateway_.AddChildBookings(ChildID, SessTypeID, startTime, finishTime, bkgType,
                              {&addBkgs, &updateBkgs, &addWaiting, &delWaiting});
  } catch (const std::exception&) {
    // AddedCount is put back from the saved values, while the other changes to the boxes are left
    // to the reload. The exception then goes on to the caller.
    for (size_t i = 0; i < boxes.size(); ++i) {
      boxes[i]->AddedCount = addedBefore[i];
    }
    ReloadAfterFailure();
    throw;
  }
  // Only the session dates are fetched again; the child's own bookings already stand in the boxes
  // as they were sent.
  LoadSessionDates(SessTypeID);
  if (waitingUsed) {
    RestoreDefaultCursor();
    MsgBoxCaptionId(this, Format(LoadStr(kWaitingUsedText), static_cast<int>(type->MaxAttend)), 106,
                    MB_ICONINFORMATION);
  }
}

void TBookingsFrame::btnDelBkgsClick() {
  if (IsRepeatClick(btnDelBkgs) || IsBusy()) {
    return;
  }
  cboChild->setFocus();
  if (SessTypeID == 0) {
    MsgBoxIds(this, 39, 22, MB_ICONWARNING);
    return;
  }
  if (ChildID == 0) {
    MsgBoxIds(this, 40, 33, MB_ICONWARNING);
    return;
  }
  TWaitCursor wait;
  const std::vector<TBookingBox*> boxes = BookingBoxes();
  TIntegerList delBkgs, delWaiting;
  std::vector<int16_t> addedBefore;
  for (TBookingBox* box : boxes) {
    addedBefore.push_back(box->AddedCount);
    // A selected date without a booking is passed over and stays selected.
    if (!box->Selected || !box->Booked) {
      continue;
    }
    if (box->BkgType == 0) {
      delWaiting.Add(box->Date);
    } else {
      delBkgs.Add(box->Date);
      // Only a real booking holds a place, so a waiting entry lowers no count. AddedCount can fall
      // below 0 when the booking was not added on this page: with Places at 2, a count of -1
      // leaves room for three more.
      --box->BookedCount;
      --box->AddedCount;
    }
    box->Booked = false;
    box->Selected = false;
  }
  SortUnique(delBkgs);
  SortUnique(delWaiting);
  try {
    gateway_.DeleteChildBookings(ChildID, SessTypeID, delBkgs, delWaiting);
  } catch (const std::exception&) {
    // Restores the counts the loop lowered, as btnAddBkgsClick does after a failure.
    for (size_t i = 0; i < boxes.size(); ++i) {
      boxes[i]->AddedCount = addedBefore[i];
    }
    ReloadAfterFailure();
    throw;
  }
  LoadSessionDates(SessTypeID);
}

void TBookingsFrame::ReloadAfterFailure() {
  // The caller throws on after this, so the normal cursor is put back first. Child and type are
  // unchanged, and both loads fetch again what the boxes showed before the attempt.
  RestoreDefaultCursor();
  LoadSessionDates(SessTypeID);
  LoadChildBookings();
}

}  // namespace qb
