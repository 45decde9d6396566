/*
 * Builds a calendar page on which sessions of one type are added to or deleted from selected days,
 * and session types are created, edited and deleted. Each combo item carries a type id as its
 * data, and SelectedSessType turns that id back into an entry of SessTypes, which
 * FillSessTypeCombo clears and reloads. Activate reads the term ranges, fills the combo and sets
 * CurSessTypeID before it starts the loads through RefreshCalendar. Changes go to the server
 * through gateway_, and the handlers then reload the session dates or reselect a type by a posted
 * message.
 */
#include "sessions/ui/sessions_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <algorithm>

#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/help_topics.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "sessions/session_dates_thread.h"
#include "sessions/term_dates_thread.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/new_sess_type_dlg.h"
#include "sessions/ui/new_sess_type_wizard.h"
#include "sessions/ui/session_props_dlg.h"

namespace qb {

namespace {

constexpr int kSessionsTag = 10;
constexpr int kComboTextChars = 40;
// TLocations::CareGroups bits.
constexpr uint8_t kSchoolAgeGroup = 1;
// The values are single bits, so NewSessionType can OR the groups of several sites into one mask
// and test them separately.
constexpr uint8_t kDayCareGroup = 2;
constexpr uint8_t kRegisteredGroup = 4;
// What NewSessionType runs: the wizard or the day-care dialog.
constexpr int kSchoolAgePath = 1;
constexpr int kDayCarePath = 2;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  return button;
}

// The names, each in double quotes, joined with " and ", then " session" or
// " sessions".
std::string ReplacedNamesText(const std::vector<std::string>& names) {
  // One name AM gives "AM" session, and AM with PM gives "AM" and "PM" sessions. An empty list
  // would give only the plural word, but OfferMoveBookings returns before calling this when
  // nothing is replaced.
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      text += " and ";
    }
    text += "\"" + names[i] + "\"";
  }
  return text + (names.size() == 1 ? " session" : " sessions");
}

}  // namespace

TSessionsFrame::TSessionsFrame(QWidget* owner, TVyDataModule& gateway)
    : TYearCalendarFrame(owner), gateway_(gateway) {
  setObjectName("SessionsFrame");
  Tag = kSessionsTag;
  lblCaption->setText(QStringLiteral("Sessions"));

  grpSessType = new QGroupBox(QStringLiteral("Session Type"), this);
  grpSessType->setObjectName("grpSessType");
  auto* typeLayout = new QHBoxLayout(grpSessType);
  cboSessTypeID = new QComboBox(grpSessType);
  cboSessTypeID->setObjectName("cboSessTypeID");
  // The integer product is taken first: 40 * 2 / 3 is 26 characters. The combo can thus be
  // narrower than its longest text, which FillSessTypeCombo cuts at 40.
  cboSessTypeID->setMinimumContentsLength(kComboTextChars * 2 / 3);
  cboSessTypeID->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  btnDelSessType = MakeButton(grpSessType, "btnDelSessType", "Delete");
  btnNewSessType = MakeButton(grpSessType, "btnNewSessType", "New..");
  btnSessTypeProps = MakeButton(grpSessType, "btnSessTypeProps", "Properties..");
  typeLayout->addWidget(cboSessTypeID, 1);
  typeLayout->addWidget(btnDelSessType);
  typeLayout->addWidget(btnNewSessType);
  typeLayout->addWidget(btnSessTypeProps);
  TopRow()->insertWidget(0, grpSessType, 2);

  btnOpenTermDates = MakeButton(this, "btnOpenTermDates", "Term Dates");
  btnPubHols = MakeButton(this, "btnPubHols", "Public Holidays");
  MaskRow()->addWidget(btnOpenTermDates, 0, Qt::AlignBottom);
  MaskRow()->addWidget(btnPubHols, 0, Qt::AlignBottom);

  btnAddSessions = MakeButton(grpCalendar, "btnAddSessions", "Add Selected Sessions");
  btnDeleteSessions = MakeButton(grpCalendar, "btnDeleteSessions", "Delete Selected Sessions");
  CalendarButtonRow()->addStretch(1);
  CalendarButtonRow()->addWidget(btnAddSessions);
  CalendarButtonRow()->addWidget(btnDeleteSessions);
  // Both buttons start disabled because nothing is selected yet; UpdateButtons decides their state
  // from then on.
  btnAddSessions->setEnabled(false);
  btnDeleteSessions->setEnabled(false);
  AddLegend();

  connect(btnAddSessions, &QPushButton::clicked, this, [this] { btnAddSessionsClick(); });
  connect(btnDeleteSessions, &QPushButton::clicked, this, [this] { btnDeleteSessionsClick(); });
  connect(btnDelSessType, &QPushButton::clicked, this, [this] { btnDelSessTypeClick(); });
  connect(btnNewSessType, &QPushButton::clicked, this, [this] { btnNewSessTypeClick(); });
  connect(btnSessTypeProps, &QPushButton::clicked, this, [this] { btnSessTypePropsClick(); });
  connect(btnOpenTermDates, &QPushButton::clicked, this, [this] { btnOpenTermDatesClick(); });
  connect(btnPubHols, &QPushButton::clicked, this, [this] { btnPubHolsClick(); });
  // QComboBox emits activated only for a choice made by the user. Code that calls setCurrentIndex
  // therefore starts no load and has to ask for one itself.
  connect(cboSessTypeID, &QComboBox::activated, this,
          [this](int index) { cboSessTypeIDSelect(index); });

  // The hooks are set before CreateCalendar, so the calendar never exists without its day rule.
  // CreateCalendar is called in this constructor and not in the base class's, where a virtual call
  // would not yet reach overrides such as CreateBoxes.
  OnCanSelect = [this](TBox& box, bool showMsgs) { return CanSelectDate(box, showMsgs); };
  OnSetAddOrDelete = [this] { UpdateButtons(); };
  CreateCalendar();
}

// The load threads hold raw pointers to this page's boxes and a reference to the gateway, so they
// are stopped before the thread objects are freed and before the boxes go with the page. A load
// that isn't running is passed as null.
TSessionsFrame::~TSessionsFrame() {
  StopLoads({SessionThread.get(), termsThread_.get(), pubHolsThread_.get()});
  SessionThread.reset();
  termsThread_.reset();
  pubHolsThread_.reset();
}

void TSessionsFrame::AddLegend() {
  QGridLayout* legend = NewLegendGrid();
  const struct {
    const char* Caption;
    TColor Color;
  } items[] = {{"Term Breaks", clTermBreak},
               {"Sessions", clSession},
               {"Public Holiday", clPublicHoliday},
               {"Full Session", clFullSession}};
  int row = 0;
  for (const auto& item : items) {
    QLabel* swatch = NewLegendSwatch(item.Color, 24);
    swatch->setObjectName(QStringLiteral("shpLegend%1").arg(row + 1));
    swatch->setFrameShape(QFrame::Box);
    // Items fill two rows, column pair by column pair: items 0 and 1 put their swatches in column
    // 0, rows 0 and 1, and items 2 and 3 in column 2. Each caption takes the column to the right
    // of its swatch.
    legend->addWidget(swatch, row % 2, (row / 2) * 2);
    legend->addWidget(NewLegendCaption(item.Caption, row + 1), row % 2, (row / 2) * 2 + 1);
    ++row;
  }
}

void TSessionsFrame::CreateBoxes() {
  Boxes.clear();
  for (int i = 0; i < kBoxCount; ++i) {
    // Every box must be a TSessionBox: SetBoxColors, CanSelectDate and UpdateButtons cast to it
    // with static_cast, which checks nothing at run time.
    Boxes.push_back(std::make_unique<TSessionBox>());
  }
}

void TSessionsFrame::SetBoxColors(TBox& box) {
  SetSessionBoxColors(static_cast<TSessionBox&>(box), Ranges);
}

// Returns true at once when the query finds a row. Otherwise the user is led through creating
// types, and the page opens only if at least one was made. With no owner window nothing is shown:
// an error or an empty result just gives false.
bool TSessionsFrame::CanOpen(HWND ownerWnd) {
  RestoreDefaultCursor();
  bool hasTypes = false;
  try {
    auto rs = gateway_.GetRecordset(LoadStr(64969));
    hasTypes = !rs->Eof();
    rs->Close();
  } catch (const std::exception& e) {
    if (ownerWnd != 0) {
      MessageBox(qobject_cast<QWidget*>(FindWindowObject(ownerWnd)), e.what(),
                 "Error Opening Sessions Form", MB_ICONERROR);
    }
    return false;
  }
  if (hasTypes) {
    return true;
  }
  if (ownerWnd == 0) {
    return false;
  }
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(ownerWnd));
  MsgBoxIds(owner, 111, 110, MB_ICONINFORMATION | MB_HELP,
            [owner] { ShowHelpTopic(owner, TNewSessTypeWizard::kHelpTopic); });
  // Keeps the first id created, which is the type selected at the end. If types 12 and 13 are made
  // and the third attempt is cancelled, first is 12 and the page still opens.
  int32_t first = 0;
  for (;;) {
    const int32_t id = NewSessionType(ownerWnd);
    if (id == 0) {
      break;
    }
    if (first == 0) {
      first = id;
    }
    if (MsgBoxIds(owner, 59, 58, MB_YESNO | MB_ICONQUESTION) == IDNO) {
      break;
    }
  }
  if (first == 0) {
    return false;
  }
  MsgBoxIds(owner, 113, 112, MB_ICONINFORMATION);
  SelectSessType(first);
  return true;
}

// Picks the wizard or the day-care dialog from the care groups of all sites together. Returns 0
// when there are no groups or the user backs out of the choice; otherwise it returns what the
// chosen dialog gives.
int32_t TSessionsFrame::NewSessionType(HWND ownerWnd) {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(ownerWnd));
  uint8_t groups = 0;
  {
    // The inner block frees the site list before a dialog opens, as only the combined mask is
    // needed afterwards.
    const std::unique_ptr<TLocations> sites = LoadLocations(gateway_);
    for (int i = 0; i < sites->CountLocations(); ++i) {
      groups = static_cast<uint8_t>(groups | sites->CareGroups(i));
    }
  }
  if (groups == 0) {
    MessageBox(owner,
               "Quillaby does not do unfunded care (aka. Registered Care).\r\n\r\nYou must enter "
               "your funding approvals in the Settings form\r\nunder the Tools menu before "
               "creating session types.",
               "No Funding Approvals Found", MB_ICONWARNING);
    return 0;
  }
  // The user is asked only when day care occurs together with another group. A mask of 2 goes
  // straight to the day-care dialog, 3 or 6 asks, and 1, 4 or 5 goes straight to the wizard.
  const bool dayCare = (groups & kDayCareGroup) != 0;
  int path = kDayCarePath;
  if (dayCare && (groups & (kSchoolAgeGroup | kRegisteredGroup)) != 0) {
    path = ChooseFundingType(owner);
    if (path == 0) {
      return 0;
    }
  } else if ((groups & kSchoolAgeGroup) != 0 || !dayCare) {
    path = kSchoolAgePath;
  }
  if (path == kSchoolAgePath) {
    TSessTypeNames names;
    // The wizard gets at the existing names through these callbacks, which capture this page and
    // read SessTypes when they are called.
    names.ListSessTypeNames = [this](std::vector<std::string>& list) { ListSessTypeNames(list); };
    names.NameExists = [this](const std::string& name) { return NameExists(name); };
    return RunNewSessTypeWizard(owner, gateway_, std::move(names));
  }
  return RunNewSessTypeDlg(owner, gateway_, ScaleNum);
}

void TSessionsFrame::btnNewSessTypeClick() {
  if (IsRepeatClick(btnNewSessType)) {
    return;
  }
  const int32_t id = NewSessionType(OwnerWnd);
  // Only a positive id counts as created. The calendar load is requested first, then the combo is
  // refilled so that it contains the new type before the posted message looks for it.
  if (id > 0) {
    LoadSessionDates(id);
    SelectSessType(id);
  }
}

void TSessionsFrame::btnSessTypePropsClick() {
  if (IsRepeatClick(btnSessTypeProps)) {
    return;
  }
  const TSessType* type = SelectedSessType();
  if (!type) {
    return;
  }
  // The id is copied because SelectSessType refills SessTypes, and type points into that list.
  const int32_t id = type->SessTypeID;
  ShowSessionPropsDlg(OwnerWidget(), gateway_, id, ScaleNum >= 13 ? 13 : 10);
  SelectSessType(id);
}

bool TSessionsFrame::NameExists(const std::string& name) const {
  return std::any_of(SessTypes.begin(), SessTypes.end(), [&name](const TSessType* type) {
    return QString::fromStdString(type->SessionType)
               .compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0;
  });
}

void TSessionsFrame::ListSessTypeNames(std::vector<std::string>& list) const {
  for (const TSessType* type : SessTypes) {
    list.push_back(type->SessionType);
  }
}

void TSessionsFrame::Activate(HWND ownerWnd) {
  TYearCalendarFrame::Activate(ownerWnd);
  AusState = gateway_.GetAusState();
  BackdatePass = gateway_.GetBackdatePass();
  // The ranges must be read before the button caption, the preset dates and the day rule, all of
  // which use them.
  LoadTermRanges();

  const bool termsOrBreaks = Ranges.HasTerms || Ranges.HasBreaks;
  // Periods alone give "Period Dates"; periods with terms or breaks, or none of the three, give
  // "Periods/Terms". With terms or breaks but no periods, the constructor's "Term Dates" stays.
  if (Ranges.HasPeriods && !termsOrBreaks) {
    btnOpenTermDates->setText(QStringLiteral("Period Dates"));
  } else if (Ranges.HasPeriods || !termsOrBreaks) {
    btnOpenTermDates->setText(QStringLiteral("Periods/Terms"));
  }

  if (AusState != 0) {
    if (const int32_t earliest = Ranges.EarliestStart(); earliest != 0) {
      gateway_.AddPresetPubHols(AusState, earliest);
    }
    // The gateway gets the latest end dates in a struct, and its values are copied back afterwards
    // so that Ranges agrees with any it changed.
    TMaxPeriodDates dates{Ranges.MaxTermEnd, Ranges.MaxBreakEnd, Ranges.MaxPeriodEnd};
    gateway_.AddPresetPeriods(AusState, dates);
    Ranges.MaxTermEnd = dates.MaxTermDate;
    Ranges.MaxBreakEnd = dates.MaxBreakDate;
    Ranges.MaxPeriodEnd = dates.MaxPeriodDate;
  }

  FillSessTypeCombo();
  // Setting the index here loads nothing, so CurSessTypeID is set by hand for RefreshCalendar to
  // use. An id of 0 stands for no session type.
  if (cboSessTypeID->count() == 0) {
    CurSessTypeID = 0;
    btnDelSessType->setEnabled(false);
  } else {
    cboSessTypeID->setCurrentIndex(0);
    CurSessTypeID = cboSessTypeID->itemData(0).toInt();
  }
  RefreshCalendar();
}

// Starts from empty ranges and expects one row per type letter, since a later row with the same
// letter overwrites the dates. Null dates become 0, and a null, empty or unknown type is ignored.
void TSessionsFrame::LoadTermRanges() {
  Ranges = TTermRanges();
  auto rs = gateway_.GetRecordset(LoadStr(64964));
  for (; !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const std::string type = f[0].IsNull() ? std::string() : f[0].AsString();
    const int32_t start = f[1].IsNull() ? 0 : f[1].AsInteger();
    const int32_t end = f[2].IsNull() ? 0 : f[2].AsInteger();
    switch (type.empty() ? '\0' : type[0]) {
      case 'T':
        Ranges.HasTerms = true;
        Ranges.MinTermStart = start;
        Ranges.MaxTermEnd = end;
        break;
      case 'B':
        Ranges.HasBreaks = true;
        Ranges.MinBreakStart = start;
        Ranges.MaxBreakEnd = end;
        break;
      case 'P':
        Ranges.HasPeriods = true;
        Ranges.MinPeriodStart = start;
        Ranges.MaxPeriodEnd = end;
        break;
      default:
        break;
    }
  }
  rs->Close();
}

// Reloads SessTypes and the combo together and leaves no item selected. Pointers taken from
// SessTypes earlier must not be used after this call.
void TSessionsFrame::FillSessTypeCombo() {
  const QSignalBlocker blocker(cboSessTypeID);
  SessTypes.Clear();
  cboSessTypeID->clear();
  const bool multi = gateway_.IsMultisite();
  // Loaded only for several sites; sites stays null otherwise and is used only under the same
  // multi test.
  std::unique_ptr<TLocations> sites;
  if (multi) {
    sites = LoadLocations(gateway_);
  }
  SessTypes.Load(gateway_, true);
  SessTypes.SetCompare(TSessTypeList::CompareBySite);
  for (const TSessType* type : SessTypes) {
    std::string text = type->SessionType;
    if (multi) {
      text = Format("%s - %s", sites->SiteAbbrev(type->LocationID), type->SessionType);
    }
    QString shown = QString::fromStdString(text).left(kComboTextChars);
    cboSessTypeID->addItem(shown, type->SessTypeID);
  }
  // Sorts by the text shown, which begins with the site's abbreviation when there are several
  // sites. The ids are item data and move with their items, so an index can't be used to address
  // SessTypes.
  cboSessTypeID->model()->sort(0);
  cboSessTypeID->setCurrentIndex(-1);
}

// The combo has no selection until the posted message reaches WMSelectSessType, so
// SelectedSessType gives null in between.
void TSessionsFrame::SelectSessType(int32_t sessTypeID) {
  FillSessTypeCombo();
  PostMessage(WindowHandle(this), WM_SELECTSESSTYPE, static_cast<WPARAM>(sessTypeID));
}

TSessType* TSessionsFrame::SelectedSessType() {
  const int index = cboSessTypeID->currentIndex();
  if (index < 0) {
    return nullptr;
  }
  return SessTypes.FindByID(cboSessTypeID->itemData(index).toInt());
}

// The rule is given a null type when none is selected. Its reason is shown only if showMsgs is
// set, so a caller can test a day silently.
bool TSessionsFrame::CanSelectDate(TBox& box, bool showMsgs) {
  const TDayVerdict verdict = CanSelectSessionDate(
      SelectedSessType(), static_cast<const TSessionBox&>(box), Ranges, BackdatePass);
  if (!verdict.Allowed && showMsgs) {
    MessageBox(this, verdict.Text, verdict.Caption, MB_ICONWARNING);
  }
  return verdict.Allowed;
}

void TSessionsFrame::UpdateButtons() {
  if (!HasSelection()) {
    btnAddSessions->setEnabled(false);
    btnDeleteSessions->setEnabled(false);
    return;
  }
  // One selected day with a session is enough to offer Delete and withhold Add. Of three selected
  // days with one session among them, Delete is enabled and Add is not.
  const bool anySession = std::any_of(Boxes.begin(), Boxes.end(), [](const auto& box) {
    return box->Selected && static_cast<const TSessionBox&>(*box).HasSession;
  });
  btnDeleteSessions->setEnabled(anySession);
  btnAddSessions->setEnabled(!anySession);
}

// Marks the selected days as having sessions, then sends the server only the days that had none.
void TSessionsFrame::btnAddSessionsClick() {
  if (IsRepeatClick(btnAddSessions)) {
    return;
  }
  const TSessType* type = SelectedSessType();
  if (!type) {
    MsgBoxIds(this, 23, 22, MB_ICONWARNING);
    return;
  }
  TIntegerList dates;
  int32_t first = 0;
  int32_t last = 0;
  for (TSessionBox* box : SessionBoxes()) {
    if (!box->Selected) {
      continue;
    }
    if (!box->HasSession) {
      dates.Add(box->Date);
      // 0 means no day has been taken yet. With a single new day first and last are equal, which
      // is the test below for offering to move bookings.
      if (first == 0) {
        first = box->Date;
      }
      last = box->Date;
    }
    box->HasSession = true;
  }
  if (dates.Count() == 0) {
    return;
  }
  dates.SetSorted(true);
  dates.SetUnique(true);
  try {
    gateway_.AddNewSessions(type->SessTypeID, dates);
  } catch (const std::exception&) {
    // The boxes were marked as having sessions: show what the server holds.
    LoadSessionDates(CurSessTypeID);
    // Rethrowing skips the offer and leaves the selection as it was.
    throw;
  }
  if (first == last) {
    OfferMoveBookings(*type, first);
  }
  ClearSelection();
}

void TSessionsFrame::OfferMoveBookings(const TSessType& type, int32_t date) {
  const std::unique_ptr<TIntegerList> replaced = gateway_.GetReplacedSessions(
      date, type.SessTypeID, type.LocationID, type.StartTime, type.EndTime);
  if (replaced->Count() == 0) {
    return;
  }
  std::vector<std::string> names;
  for (int i = 0; i < replaced->Count(); ++i) {
    const TSessType* other = SessTypes.FindByID(replaced->GetItem(i));
    // An id not found in SessTypes still adds an empty name, so the count, and with it the
    // singular or plural, stays right.
    names.push_back(other ? other->SessionType : std::string());
  }
  const std::string text =
      Format(LoadStr(64), type.SessionType, ReplacedNamesText(names), SessionDateText(date));
  if (MessageBox(this, text, LoadStr(63), MB_ICONQUESTION | MB_YESNO) != IDYES) {
    return;
  }
  const int32_t moved = gateway_.MoveBookings(date, type.SessTypeID, *replaced);
  MessageBox(this, Format(LoadStr(70), moved, type.SessionType), LoadStr(69), MB_ICONINFORMATION);
}

void TSessionsFrame::btnDeleteSessionsClick() {
  if (IsRepeatClick(btnDeleteSessions)) {
    return;
  }
  const TSessType* type = SelectedSessType();
  if (!type) {
    MsgBoxIds(this, 213, 22, MB_ICONWARNING);
    return;
  }
  TIntegerList dates;
  // Selected days without a session are sent too. The message below relies on the number the
  // server returns, not on the number of days selected.
  for (const TSessionBox* box : SessionBoxes()) {
    if (box->Selected) {
      dates.Add(box->Date);
    }
  }
  dates.SetSorted(true);
  dates.SetUnique(true);
  const int32_t deleted = gateway_.DeleteSessions(type->SessTypeID, dates);
  LoadSessionDates(CurSessTypeID);
  std::string text;
  if (deleted == 0) {
    text = LoadStr(75);
  } else if (deleted == 1) {
    text = LoadStr(76);
  } else {
    text = Format(LoadStr(77), deleted);
  }
  MessageBox(this, text, LoadStr(78), MB_ICONINFORMATION);
}

void TSessionsFrame::btnDelSessTypeClick() {
  if (IsRepeatClick(btnDelSessType)) {
    return;
  }
  const TSessType* type = SelectedSessType();
  if (!type) {
    return;
  }
  // The button asks with No as the default. If the statement fails, the error is shown and the
  // combo and calendar stay unchanged.
  const int32_t id = type->SessTypeID;
  if (MsgBoxCaptionId(this, Format(LoadStr(64963), type->SessionType), 350,
                      MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDNO) {
    return;
  }
  try {
    gateway_.ExecuteSQL(Format(LoadStr(64696), id));
  } catch (const std::exception& e) {
    MessageBox(this, Format(LoadStr(81), e.what()), LoadStr(114), MB_ICONERROR);
    return;
  }
  cboSessTypeID->setCurrentIndex(-1);
  cboSessTypeID->setFocus();
  btnDelSessType->setEnabled(false);
  CurSessTypeID = 0;
  FillSessTypeCombo();
  // Loading type 0 replaces the deleted type's dates in the calendar.
  LoadSessionDates(0);
}

void TSessionsFrame::cboSessTypeIDSelect(int index) {
  if (index >= 0) {
    LoadSessionDates(cboSessTypeID->itemData(index).toInt());
  }
}

}  // namespace qb
