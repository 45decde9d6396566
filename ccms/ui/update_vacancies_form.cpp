/*
 * Shows one week of vacancies for a chosen approval in an editable grid and turns the grid back
 * into an update on submit. Choosing an approval or week starts a report load; when a report is
 * found, its data is posted to the window and a second load fetches the status text. Loads are
 * never cancelled, so results are compared with the current choice both when a load ends and when
 * its message arrives, and are dropped if they no longer match. Submitting stores the entries in
 * Update and accepts the dialog. Grid columns and rows count from 1 in Cell and SetCell, with the
 * days first and the whole week in the last column.
 */
#include "ccms/ui/update_vacancies_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <string_view>

#include "ccms/vacancy_week_loads.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/post_message.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_messages.h"
#include "server/service_records.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/status_bar_pro.h"

namespace qb {

namespace {

constexpr int kWeeksOffered = 10;
constexpr int kLabelChars = 16;
// Design sizes in pixels, at scale 10.
constexpr int kRowHeight = 20;
constexpr int kColumnWidth = 45;
constexpr int kCaptionColumnWidth = 140;
constexpr int kWeekColumnWidth = 90;

// The position fixes the day: Monday is grid column 1, and the date arithmetic on loading and
// submitting relies on that.
const char* const kColumnTitles[] = {"Mon", "Tue", "Wed", "Thu",
                                     "Fri", "Sat", "Sun", "Care in Week"};
const char* const kRowTitles[] = {
    "Total Vacancies",      "0-24 mths vacancies", "2yo vacancies",    "3+yo (non-school)",
    "School age vacancies", "Permanent Vacancies", "Casual Vacancies", "Full Day vacancies",
    "Half Day vacancies",   "Other Periods"};

// btnSubmitClick compares the cells with this same "Y", so the letters must be changed in both
// places.
QString FlagText(bool flag) {
  return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

int32_t FundingKey(int32_t locationID, int32_t careType) {
  // Packs both numbers into one, for the combo box data and the message parameters. Location 12
  // with care type 3 gives 12 * 256 + 3 = 3075; dividing by 256 gives 12 back and the remainder is
  // 3. This holds only for care types from 0 to 255.
  return locationID * 256 + careType;
}

// The nine flags of a day, in grid rows 2-10.
std::array<bool*, 9> DayFlags(TVacancy& d) {
  // The pointers lead into the caller's record, so one table serves for showing and for storing.
  // They are good only while that record stays where it is, and their order must follow kRowTitles
  // from its second entry.
  return {&d.Vacancy0_1,      &d.Vacancy2yo, &d.Vacancy3up, &d.VacancySchool, &d.PermntVacancies,
          &d.CasualVacancies, &d.FullDay,    &d.HalfDay,    &d.OtherPeriod};
}

// The nine flags of the week, in grid rows 2-10 of the week column.
std::array<bool*, 9> WeekFlags(TCareVacanciesUpdate& u) {
  return {&u.CareProv0_1, &u.CareProv2yo, &u.CareProv3up, &u.CareProvSchool, &u.PermntCare,
          &u.CasualCare,  &u.FullDay,     &u.HalfDay,     &u.OtherPeriod};
}

std::string WeekEndText(int32_t sunday) {
  int year = 0, month = 0, day = 0;
  DecodeDayNo(sunday, year, month, day);
  // "Sun" is fixed text, so the day passed must be a Sunday. The day is padded to two digits, 5
  // giving "05", and the month is lowered by one because the names count from 0.
  return Format("Sun %2.2d-%s-%d", day,
                FormatSettings().ShortMonthNames[static_cast<size_t>(month - 1)], year);
}

}  // namespace

TUpdateVacanciesForm::TUpdateVacanciesForm(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), Update(std::make_unique<TCareVacanciesUpdate>()), gateway_(gateway) {
  setObjectName(QStringLiteral("UpdateVacanciesForm"));
  setWindowTitle(QStringLiteral("Update Vacancies"));

  cboApprovalID = new QComboBox(this);
  cboApprovalID->setObjectName(QStringLiteral("cboApprovalID"));
  cboWeekEnd = new QComboBox(this);
  cboWeekEnd->setObjectName(QStringLiteral("cboWeekEnd"));
  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(QStringLiteral(" ApprovalId:"), this));
  top->addWidget(cboApprovalID);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("Week Ending:"), this));
  top->addWidget(cboWeekEnd);
  top->addSpacing(12);
  top->addWidget(
      new QLabel(QStringLiteral("(Leave columns blank for days where no care provided)"), this));
  top->addStretch();

  StringGrid1 = new QTableWidget(kGridRows, kWeekColumn, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  for (int c = 0; c < kWeekColumn; ++c) {
    StringGrid1->setHorizontalHeaderItem(c, new QTableWidgetItem(QLatin1String(kColumnTitles[c])));
  }
  for (int r = 0; r < kGridRows; ++r) {
    StringGrid1->setVerticalHeaderItem(r, new QTableWidgetItem(QLatin1String(kRowTitles[r])));
    for (int c = 0; c < kWeekColumn; ++c) {
      // A table widget has no item in a cell until one is set, and item() then returns null. Cell
      // and SetCell use it untested, so each cell gets one here.
      StringGrid1->setItem(r, c, new QTableWidgetItem());
    }
  }
  StringGrid1->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (QHeaderView* header : {StringGrid1->horizontalHeader(), StringGrid1->verticalHeader()}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    // Keeps the style's own minimum from making sections larger than the sizes SetGridScale gives.
    header->setMinimumSectionSize(1);
    header->setSectionsClickable(false);
  }
  // The cell editor opens wherever the current cell moves; Tab moves on.
  StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
  StringGrid1->setTabKeyNavigation(true);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  chkOperational = new QCheckBox(QStringLiteral("Service Operational"), this);
  chkOperational->setObjectName(QStringLiteral("chkOperational"));
  chkOperational->setChecked(true);
  btnSubmit = new QPushButton(QStringLiteral("Submit"), this);
  btnSubmit->setObjectName(QStringLiteral("btnSubmit"));
  // Buttons in a dialog are otherwise pressed by Enter, which here would submit while the user is
  // still typing in the grid.
  btnSubmit->setAutoDefault(false);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(chkOperational);
  bottom->addStretch();
  bottom->addWidget(btnSubmit);

  StatusBarPro1 = new TStatusBarPro(this);
  StatusBarPro1->setObjectName(QStringLiteral("StatusBarPro1"));
  StatusBarPro1->SetSizeGrip(false);
  // The caption is panel 0 and the text panel 1; SetStatus and StatusText address the second by
  // that number.
  TStatusPanelPro* caption = StatusBarPro1->Panels().Add();
  caption->SetText(QStringLiteral("Status:"));
  caption->SetAutoWidth(true);
  TStatusPanelPro* status = StatusBarPro1->Panels().Add();
  QFont bold = StatusBarPro1->font();
  bold.setBold(true);
  status->SetFont(bold);
  status->SetAutoSize(true);

  auto* layout = new QVBoxLayout(this);
  // The dialog takes its size from its contents and follows the grid when SetGridScale changes it;
  // the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(StringGrid1);
  layout->addLayout(bottom);
  layout->addWidget(StatusBarPro1);

  // The activated signal comes only from the user. Setting an index in code loads nothing, which
  // is why SelectFunding calls the handler itself.
  connect(cboApprovalID, &QComboBox::activated, this,
          [this] { Guarded([this] { cboApprovalIDSelect(); }); });
  connect(cboWeekEnd, &QComboBox::activated, this,
          [this] { Guarded([this] { cboWeekEndSelect(); }); });
  connect(btnSubmit, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnSubmitClick(); }); });

  // Needs the grid and its headers to exist. A numerator of 10 gives the design sizes.
  SetGridScale(10);
  FillApprovals();
  SetStatus(QString());
}

TUpdateVacanciesForm::~TUpdateVacanciesForm() = default;

void TUpdateVacanciesForm::FillApprovals() {
  const std::unique_ptr<TLocations> locations = LoadLocations(gateway_);
  for (int i = 0; i < kMaxLocations; ++i) {
    const TLocationRec* site = locations->GetLocation(i);
    if (!site) {
      // The first empty position ends the list, so locations are taken to lie without gaps from 0.
      break;
    }
    // Care types count from 1, and a site gets one entry for each type whose slot is not 0.
    for (int careType = 1; careType < kCareTypeCount; ++careType) {
      if (site->CareTypes[careType] != 0) {
        cboApprovalID->addItem(
            QString::fromStdString(
                CutToChars(locations->CareTypeLabel(site->LocationID, careType), kLabelChars)),
            FundingKey(site->LocationID, careType));
      }
    }
  }
  // Undoes the first item's automatic selection, so that no approval counts as chosen at the
  // start.
  cboApprovalID->setCurrentIndex(-1);
}

void TUpdateVacanciesForm::SetGridScale(int numerator) {
  // The scale is in tenths: at 12 a row of 20 pixels becomes 20 * 12 / 10 = 24.
  const int rowHeight = MulDiv(kRowHeight, numerator, 10);
  QHeaderView* columns = StringGrid1->horizontalHeader();
  QHeaderView* rows = StringGrid1->verticalHeader();
  rows->setDefaultSectionSize(rowHeight);
  columns->setDefaultSectionSize(MulDiv(kColumnWidth, numerator, 10));
  columns->setFixedHeight(rowHeight);
  rows->setFixedWidth(MulDiv(kCaptionColumnWidth, numerator, 10));
  // Has to follow setDefaultSectionSize, which resizes the existing sections too and would take
  // the wider week column back to the day width.
  StringGrid1->setColumnWidth(kWeekColumn - 1, MulDiv(kWeekColumnWidth, numerator, 10));
  // No scroll bars: the grid shows every cell.
  int width = rows->width() + 2 * StringGrid1->frameWidth();
  // At scale 10 the captions, seven days and the week column make 140 + 7 * 45 + 90 = 545 pixels,
  // plus the frame on both sides.
  for (int c = 0; c < kWeekColumn; ++c) {
    width += StringGrid1->columnWidth(c);
  }
  StringGrid1->setFixedSize(
      width, columns->height() + kGridRows * rowHeight + 2 * StringGrid1->frameWidth());
}

// Takes the day number of a Sunday and offers it with the nine that follow, a week apart.
// FirstWeekEnd and the list must change together, as ChosenWeekEnd works out the date from both.
// No load is started.
void TUpdateVacanciesForm::FillWeekEnds(int32_t firstWeekEnd) {
  FirstWeekEnd = firstWeekEnd;
  cboWeekEnd->clear();
  for (int i = 0; i < kWeeksOffered; ++i) {
    const int32_t sunday = firstWeekEnd + 7 * i;
    cboWeekEnd->addItem(QString::fromStdString(WeekEndText(sunday)), sunday);
  }
  cboWeekEnd->setCurrentIndex(0);
}

void TUpdateVacanciesForm::SelectFunding(int32_t key) {
  // A key that is not in the list leaves the present choice alone.
  const int index = cboApprovalID->findData(key);
  if (index < 0) {
    return;
  }
  cboApprovalID->setCurrentIndex(index);
  cboApprovalIDSelect();
}

void TUpdateVacanciesForm::cboApprovalIDSelect() {
  const int index = cboApprovalID->currentIndex();
  if (index < 0) {
    // Location 0 means that nothing is chosen; IsCurrentChoice then turns away the results of
    // loads still running.
    LocationID = 0;
    CareType = 0;
    return;
  }
  const int32_t key = cboApprovalID->itemData(index).toInt();
  // Takes the FundingKey apart again.
  LocationID = key / 256;
  CareType = key % 256;
  StartVacanciesLoad();
}

void TUpdateVacanciesForm::cboWeekEndSelect() {
  // Without an approval there is nothing to load; the week is picked up later, when an approval is
  // chosen.
  if (cboApprovalID->currentIndex() >= 0) {
    StartVacanciesLoad();
  }
}

int32_t TUpdateVacanciesForm::ChosenWeekEnd() const {
  const int index = cboWeekEnd->currentIndex();
  // The third entry, index 2, is FirstWeekEnd + 14; 0 means that no week is listed.
  return index < 0 ? 0 : FirstWeekEnd + 7 * index;
}

bool TUpdateVacanciesForm::IsCurrentChoice(int32_t locationID, int32_t careType,
                                           int32_t weekEnd) const {
  // All three parts must match, since a result for the same approval but another week is just as
  // outdated.
  return LocationID != 0 && locationID == LocationID && careType == CareType &&
         weekEnd == ChosenWeekEnd();
}

QString TUpdateVacanciesForm::Cell(int column, int row) const {
  // Turns the form's count from 1 into the table's count from 0.
  return StringGrid1->item(row - 1, column - 1)->text();
}

void TUpdateVacanciesForm::SetCell(int column, int row, const QString& text) {
  StringGrid1->item(row - 1, column - 1)->setText(text);
}

QString TUpdateVacanciesForm::StatusText() const {
  return StatusBarPro1->Panels().Items(1)->Text();
}

void TUpdateVacanciesForm::SetStatus(const QString& text) {
  StatusBarPro1->Panels().Items(1)->SetText(text);
}

template <class Load>
void TUpdateVacanciesForm::Start(std::unique_ptr<Load> load,
                                 void (TUpdateVacanciesForm::*done)(Load*)) {
  // The plain pointer remains usable after ownership has moved to loads_. It also keeps the load's
  // own type, which the finished signal does not carry and the done method needs.
  Load* raw = load.get();
  // Connected before the start so that the end cannot be missed, and queued so that the done
  // method runs in the window's thread.
  connect(
      raw, &TLoadThread::finished, this,
      [this, raw, done] { Guarded([&] { (this->*done)(raw); }); }, Qt::QueuedConnection);
  loads_.push_back(std::move(load));
  raw->start();
}

std::unique_ptr<TLoadThread> TUpdateVacanciesForm::TakeLoad(TLoadThread* thread) {
  const auto it = std::find_if(loads_.begin(), loads_.end(),
                               [thread](const auto& load) { return load.get() == thread; });
  // A thread that is not in the list, such as one taken earlier, gives null and the callers then
  // do nothing.
  if (it == loads_.end()) {
    return nullptr;
  }
  std::unique_ptr<TLoadThread> load = std::move(*it);
  loads_.erase(it);
  // The finished signal is sent shortly before the thread has really ended, and destroying a
  // QThread that still runs aborts the program. Waiting here lets the caller free it at once.
  load->wait();
  return load;
}

void TUpdateVacanciesForm::StartVacanciesLoad() {
  auto update = std::make_unique<TCareVacanciesUpdate>();
  // The choice is copied into the load, so the result can later be compared with what is chosen by
  // then. Earlier loads keep running.
  update->LocationID = LocationID;
  update->CareType = CareType;
  update->WeekEnd = ChosenWeekEnd();
  Start(std::make_unique<TGetVacanciesReportThread>(gateway_, std::move(update)),
        &TUpdateVacanciesForm::VacanciesReportDone);
  SetStatus(QString());
}

void TUpdateVacanciesForm::VacanciesReportDone(TGetVacanciesReportThread* thread) {
  // Holds the thread until this method returns and frees it on every way out, so whatever is
  // needed later must be copied or moved first.
  const std::unique_ptr<TLoadThread> load = TakeLoad(thread);
  if (!load) {
    return;
  }
  const TCareVacanciesUpdate& u = *thread->Update;
  if (!IsCurrentChoice(u.LocationID, u.CareType, u.WeekEnd)) {
    return;
  }
  const HWND self = WindowHandle(this);
  // The key and week travel with the messages that have no payload, so that the event handler can
  // check the choice again.
  const WPARAM key = static_cast<WPARAM>(FundingKey(u.LocationID, u.CareType));
  if (thread->Error) {
    ErrorText = thread->ErrorText;
    PostMessage(self, WM_VACTHREADFAILED, key, u.WeekEnd);
    return;
  }
  if (thread->NotFound) {
    PostMessage(self, WM_VACREPORTNOTFOUND, key, u.WeekEnd);
    return;
  }
  // The status is asked for only once a report was found. This must come before the next line,
  // because u refers into thread->Update, which is moved away there.
  Start(std::make_unique<TGetVacanciesResultThread>(gateway_, u.LocationID, u.CareType, u.WeekEnd),
        &TUpdateVacanciesForm::VacanciesResultDone);
  PostMessage(self, WM_VACREPORTLOADED, TPayload(std::move(thread->Update)), TPayload());
}

void TUpdateVacanciesForm::VacanciesResultDone(TGetVacanciesResultThread* thread) {
  const std::unique_ptr<TLoadThread> load = TakeLoad(thread);
  if (!load) {
    return;
  }
  const TVacancyStatus& r = thread->Result;
  if (!IsCurrentChoice(r.LocationID, r.CareType, r.WeekEnd)) {
    return;
  }
  const HWND self = WindowHandle(this);
  if (thread->Error) {
    ErrorText = thread->ErrorText;
    PostMessage(self, WM_VACTHREADFAILED, static_cast<WPARAM>(FundingKey(r.LocationID, r.CareType)),
                r.WeekEnd);
    return;
  }
  // A copy is posted, because the result belongs to the thread and is freed with it on return.
  PostMessage(self, WM_VACSTATUSTEXT, TPayload(std::make_unique<TVacancyStatus>(r)), TPayload());
}

bool TUpdateVacanciesForm::event(QEvent* event) {
  TWinMsgEvent* message = AsWinMsg(event);
  if (!message) {
    return QDialog::event(event);
  }
  // A message for an approval or week no longer chosen is dropped.
  const auto isCurrentKey = [&] {
    const auto key = static_cast<int32_t>(message->WParam());
    return IsCurrentChoice(key / 256, key % 256, static_cast<int32_t>(message->LParam()));
  };
  Guarded([&] {
    switch (message->Msg()) {
      case WM_VACREPORTNOTFOUND:
        if (isCurrentKey()) {
          WMVacanciesNotFound();
        }
        break;
      case WM_VACTHREADFAILED:
        if (isCurrentKey()) {
          ShowLoadError();
        }
        break;
      case WM_VACREPORTLOADED:
        // A payload names its own location, care type and week, so these messages need no key in
        // their parameters.
        if (const auto u = message->TakeWObject<TCareVacanciesUpdate>();
            u && IsCurrentChoice(u->LocationID, u->CareType, u->WeekEnd)) {
          WMVacanciesLoaded(*u);
        }
        break;
      case WM_VACSTATUSTEXT:
        if (const auto s = message->TakeWObject<TVacancyStatus>();
            s && IsCurrentChoice(s->LocationID, s->CareType, s->WeekEnd)) {
          WMVacancyStatus(s->StatusText);
        }
        break;
      default:
        break;
    }
  });
  // Window messages count as handled whether or not one of the cases took them.
  return true;
}

void TUpdateVacanciesForm::WMVacanciesNotFound() {
  // Empties the week column too, so nothing of the week shown before remains; the operational box
  // keeps its state.
  for (int column = 1; column <= kWeekColumn; ++column) {
    for (int row = 1; row <= kGridRows; ++row) {
      SetCell(column, row, QString());
    }
  }
  SetStatus(QString());
}

void TUpdateVacanciesForm::WMVacanciesLoaded(const TCareVacanciesUpdate& update) {
  // A working copy, because WeekFlags and DayFlags hand out writable pointers and the argument is
  // const.
  TCareVacanciesUpdate week = update;
  SetCell(kWeekColumn, 1, QString::number(week.TotalVacancies));
  const std::array<bool*, 9> weekFlags = WeekFlags(week);
  for (int i = 0; i < 9; ++i) {
    SetCell(kWeekColumn, i + 2, FlagText(*weekFlags[i]));
  }
  chkOperational->setChecked(week.Operational);
  for (int column = 1; column <= kDayColumns; ++column) {
    // WeekEnd is the Sunday, so column 1 gives WeekEnd - 6, the Monday, and column 7 gives WeekEnd
    // itself.
    const int32_t date = week.WeekEnd - 7 + column;
    const auto day = std::find_if(week.Vacancies.begin(), week.Vacancies.end(),
                                  [date](const TVacancy& v) { return v.Date == date; });
    // A day without a record is left blank rather than filled with "N", in line with the hint
    // above the grid, and is left out again on submitting.
    if (day == week.Vacancies.end()) {
      for (int row = 1; row <= kGridRows; ++row) {
        SetCell(column, row, QString());
      }
      continue;
    }
    SetCell(column, 1, QString::number(day->NumberOfVacancies));
    const std::array<bool*, 9> dayFlags = DayFlags(*day);
    for (int i = 0; i < 9; ++i) {
      SetCell(column, i + 2, FlagText(*dayFlags[i]));
    }
  }
}

void TUpdateVacanciesForm::WMVacancyStatus(const std::string& text) {
  SetStatus(QString::fromStdString(text));
}

void TUpdateVacanciesForm::ShowLoadError() {
  MessageBox(this, ErrorText, "Error", MB_ICONERROR);
}

void TUpdateVacanciesForm::CommitGridEdit() {
  // An open cell editor is a direct child of the viewport. Hidden ones are passed over, as they
  // are no longer being edited.
  for (QWidget* editor :
       StringGrid1->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (editor->isVisible()) {
      // Called by name because commitData is a protected slot of the view.
      QMetaObject::invokeMethod(StringGrid1, "commitData", Q_ARG(QWidget*, editor));
    }
  }
}

void TUpdateVacanciesForm::btnSubmitClick() {
  // Comes first, because a value still being typed is in the editor and not yet in the item that
  // Cell reads.
  CommitGridEdit();
  if (LocationID == 0 || CareType == 0) {
    MessageBox(this, "No Funding Selected", "No Funding Selected", MB_ICONWARNING);
    return;
  }
  TCareVacanciesUpdate u;
  u.LocationID = LocationID;
  u.CareType = CareType;
  u.WeekEnd = ChosenWeekEnd();
  u.Operational = chkOperational->isChecked();
  u.IHC = false;
  // A service that is not operational is submitted without reading the grid, so the list of days
  // stays empty.
  if (u.Operational) {
    // Only a capital "Y" counts as set; a blank or any other text reads as no.
    const auto isSet = [this](int column, int row) { return Cell(column, row) == "Y"; };
    for (int column = 1; column <= kDayColumns; ++column) {
      const std::string text = Cell(column, 1).toStdString();
      // The trimmed view points into text, which therefore has to stay alive until the number is
      // read.
      const std::string_view total = Trim(text);
      const int32_t vacancies = total.empty() ? 0 : StrToInt(total);
      // A blank or 0 leaves out the whole day, including flags entered below it.
      if (vacancies == 0) {
        continue;
      }
      TVacancy day;
      // The same arithmetic as in WMVacanciesLoaded, so a day goes back under the date it was
      // shown for.
      day.Date = u.WeekEnd - 7 + column;
      day.NumberOfVacancies = vacancies;
      const std::array<bool*, 9> dayFlags = DayFlags(day);
      for (int i = 0; i < 9; ++i) {
        *dayFlags[i] = isSet(column, i + 2);
      }
      // The list takes a copy, so the flags have to be filled in before this.
      u.Vacancies.push_back(day);
      // The week's total is summed from the days and not read from the week column: 2 on Monday
      // and 3 on Tuesday add 5.
      u.TotalVacancies += vacancies;
    }
    // These pointers lead into u, so the flags must be set before u is moved into Update.
    const std::array<bool*, 9> weekFlags = WeekFlags(u);
    for (int i = 0; i < 9; ++i) {
      *weekFlags[i] = isSet(kWeekColumn, i + 2);
    }
  }
  *Update = std::move(u);
  // Update is filled by now, so whoever sees the dialog accepted finds the new entries there.
  accept();
}

}  // namespace qb
