#include "sessions/ui/year_calendar_frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <array>

#include "core/day_numbers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"
#include "platform/ui/post_message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/up_down.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kBoxesPerPanel = TCalendarPanel::kBoxCount;
constexpr int kWeeks = 52;

}  // namespace

int32_t TYearCalendarFrame::FirstMondayOf(int year) {
  const int32_t jan1 = EncodeDayNo(year, 1, 1);
  const int d = WeekdayOfDayNo(jan1) - 1;  // 0 Monday .. 6 Sunday
  return d == 0 ? jan1 : jan1 + 7 - d;
}

TYearCalendarFrame::TYearCalendarFrame(QWidget* owner) : TPageFrame(owner) {
  auto* pageLayout = static_cast<QVBoxLayout*>(layout());

  topRow_ = new QHBoxLayout();
  grpMask = new QGroupBox(QStringLiteral("Date Range Mask"), this);
  grpMask->setObjectName("grpMask");
  auto* maskLayout = new QGridLayout(grpMask);
  maskLayout->setContentsMargins(6, 2, 6, 4);
  maskLayout->setVerticalSpacing(0);
  const std::array<const char*, 5> days = {"Mon", "Tue", "Wed", "Thu", "Fri"};
  const std::array<QCheckBox**, 5> checks = {&chkMon, &chkTue, &chkWed, &chkThu, &chkFri};
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(QString::fromLatin1(days[static_cast<size_t>(i)]), grpMask);
    label->setObjectName(
        QStringLiteral("lbl%1").arg(QString::fromLatin1(days[static_cast<size_t>(i)])));
    label->setAlignment(Qt::AlignHCenter);
    QCheckBox*& check = *checks[static_cast<size_t>(i)];
    check = new QCheckBox(grpMask);
    check->setObjectName(
        QStringLiteral("chk%1").arg(QString::fromLatin1(days[static_cast<size_t>(i)])));
    check->setProperty("Tag", i);
    check->setChecked(true);
    check->setFocusPolicy(Qt::NoFocus);
    maskLayout->addWidget(label, 0, i, Qt::AlignHCenter);
    maskLayout->addWidget(check, 1, i, Qt::AlignHCenter);
    connect(check, &QCheckBox::clicked, this, [this, check] { chkMaskClick(check); });
  }
  maskRow_ = new QHBoxLayout();
  maskRow_->addWidget(grpMask);

  edtYear = new TTAEdit(this);
  edtYear->setObjectName("edtYear");
  edtYear->setReadOnly(true);
  edtYear->SetAlignment(TAlignment::taRightJustify);
  QFont bold = edtYear->font();
  bold.setBold(true);
  edtYear->setFont(bold);
  edtYear->setFixedWidth(edtYear->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
  UpDown1 = new TUpDown(this);
  UpDown1->setObjectName("UpDown1");
  UpDown1->Min = 1000;
  UpDown1->Max = 3000;
  UpDown1->OnClick = [this](bool up) { UpDown1Click(up); };
  auto* yearBox = new QHBoxLayout();
  yearBox->setSpacing(0);
  yearBox->addWidget(edtYear);
  yearBox->addWidget(UpDown1);
  maskRow_->addLayout(yearBox);
  maskRow_->addStretch(1);
  topRow_->addStretch(1);

  pnlLegend = new QWidget(this);
  pnlLegend->setObjectName("pnlLegend");
  pnlLegend->setAutoFillBackground(true);
  QPalette white = pnlLegend->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlLegend->setPalette(white);
  auto* legendLayout = new QVBoxLayout(pnlLegend);
  legendLayout->setContentsMargins(4, 4, 4, 4);
  shpLegendBackgnd = new QWidget(pnlLegend);
  shpLegendBackgnd->setObjectName("shpLegendBackgnd");
  legendLayout->addWidget(shpLegendBackgnd);
  topRow_->addWidget(pnlLegend);
  pageLayout->addLayout(topRow_);
  pageLayout->addLayout(maskRow_);

  grpCalendar = new QGroupBox(this);
  grpCalendar->setObjectName("grpCalendar");
  auto* calendarLayout = new QVBoxLayout(grpCalendar);
  auto* panelRow = new QHBoxLayout();
  panelRow->setSpacing(4);
  const std::array<TCalendarPanel**, 4> panels = {&CalendarPanel1, &CalendarPanel2, &CalendarPanel3,
                                                  &CalendarPanel4};
  for (int p = 0; p < 4; ++p) {
    TCalendarPanel*& panel = *panels[static_cast<size_t>(p)];
    panel = new TCalendarPanel(grpCalendar);
    panel->setObjectName(QStringLiteral("CalendarPanel%1").arg(p + 1));
    panel->setMinimumSize(161, 272);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    panel->OnMouseDown = [this](TCalendarPanel& from, QMouseEvent& e) {
      CalendarPanelMouseDown(from, e);
    };
    panel->OnMouseMove = [this](TCalendarPanel& from, QMouseEvent& e) {
      CalendarPanelMouseMove(from, e);
    };
    panel->OnMouseUp = [this](TCalendarPanel& from, QMouseEvent& e) {
      CalendarPanelMouseUp(from, e);
    };
    panel->OnMouseLeave = [this](TCalendarPanel&) {
      if (!Dragging) {
        SetHotBox(-1);
      }
    };
    panelRow->addWidget(panel);
  }
  calendarLayout->addLayout(panelRow, 1);
  calendarButtons_ = new QHBoxLayout();
  calendarLayout->addLayout(calendarButtons_);
  pageLayout->addWidget(grpCalendar, 1);

  Year = static_cast<int16_t>(YearOfDate(Today()));
  FirstMonday = FirstMondayOf(Year);
  UpDown1->SetPosition(Year);
  edtYear->setText(QString::number(Year));
}

TYearCalendarFrame::~TYearCalendarFrame() = default;

TCalendarPanel* TYearCalendarFrame::Panel(int index) const {
  const std::array<TCalendarPanel*, 4> panels = {CalendarPanel1, CalendarPanel2, CalendarPanel3,
                                                 CalendarPanel4};
  return panels.at(static_cast<size_t>(index));
}

QGridLayout* TYearCalendarFrame::NewLegendGrid() {
  auto* legend = new QGridLayout(shpLegendBackgnd);
  legend->setContentsMargins(2, 2, 2, 2);
  legend->setHorizontalSpacing(4);
  legend->setVerticalSpacing(2);
  return legend;
}

QLabel* TYearCalendarFrame::NewLegendSwatch(TColor color, int width) {
  auto* swatch = new QLabel(shpLegendBackgnd);
  swatch->setFixedSize(width, 12);
  swatch->setAutoFillBackground(true);
  QPalette palette = swatch->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  swatch->setPalette(palette);
  return swatch;
}

QLabel* TYearCalendarFrame::NewLegendCaption(const char* caption, int n) {
  auto* label = new QLabel(QString::fromUtf8(caption), shpLegendBackgnd);
  label->setObjectName(QStringLiteral("lblLegend%1").arg(n));
  return label;
}

void TYearCalendarFrame::CreateBoxes() {
  Boxes.clear();
  for (int i = 0; i < kBoxCount; ++i) {
    Boxes.push_back(std::make_unique<TBox>());
  }
}

QWidget* TYearCalendarFrame::OwnerWidget() const {
  auto* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : const_cast<TYearCalendarFrame*>(this);
}

void TYearCalendarFrame::SetBoxColors(TBox& box) {
  box.BackColor = clWhite;
  box.TextColor = 0;
  box.FrameColor = 0;
}

void TYearCalendarFrame::RefreshCalendar() {}

void TYearCalendarFrame::CreateCalendar() {
  CreateBoxes();
  for (int i = 0; i < kBoxCount; ++i) {
    Boxes[static_cast<size_t>(i)]->CalBox = &Panel(i / kBoxesPerPanel)->GetBox(i % kBoxesPerPanel);
  }
  LayoutDates();
}

void TYearCalendarFrame::LayoutDates() {
  const auto& months = FormatSettings().ShortMonthNames;
  for (int w = 0; w < kWeeks; ++w) {
    TCalendarPanel* panel = Panel(w / TCalendarPanel::kRows);
    const int32_t monday = FirstMonday + 7 * w;
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDayNo(monday, year, month, day);
    panel->SetRowLabel(w % TCalendarPanel::kRows,
                       months[static_cast<size_t>(month - 1)].substr(0, 3));
    for (int d = 0; d < 5; ++d) {
      TBox& box = *Boxes[static_cast<size_t>(5 * w + d)];
      box.Date = monday + d;
      box.Column = d;
      DecodeDayNo(box.Date, year, month, day);
      box.CalBox->Text = std::to_string(day);
    }
  }
  edtYear->setText(QString::number(Year));
  for (int p = 0; p < 4; ++p) {
    Panel(p)->update();
  }
}

void TYearCalendarFrame::ShowBusy(bool busy) {
  if (busy) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void TYearCalendarFrame::StopLoads(std::initializer_list<TLoadThread*> loads) {
  for (TLoadThread* thread : loads) {
    if (thread) {
      thread->Terminate();
    }
  }
  for (TLoadThread* thread : loads) {
    if (thread) {
      thread->wait();
    }
  }
}

void TYearCalendarFrame::LoadFailed(const std::string& text) {
  ShowBusy(false);
  ErrorText = text;
  if (text.find("Login As") != std::string::npos) {
    PostMessage(WindowHandle(window()), WM_RECONNECT);
  } else {
    PostMessage(WindowHandle(this), WM_SHOWERRORTEXT);
  }
}

void TYearCalendarFrame::PostRefresh() {
  ShowBusy(false);
  if (!RefreshPosted) {
    RefreshPosted = true;
    PostMessage(WindowHandle(this), WM_REFRESHCALENDAR);
  }
}

bool TYearCalendarFrame::event(QEvent* event) {
  if (TWinMsgEvent* message = AsWinMsg(event)) {
    switch (message->Msg()) {
      case WM_SHOWERRORTEXT:
        WMShowErrorText();
        return true;
      case WM_REFRESHCALENDAR:
        WMRefreshCalendar();
        return true;
      default:
        break;
    }
  }
  return TPageFrame::event(event);
}

void TYearCalendarFrame::WMShowErrorText() {
  if (ShowingError) {
    return;
  }
  ShowingError = true;
  RestoreDefaultCursor();
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_ICONERROR);
  ShowingError = false;
}

void TYearCalendarFrame::WMRefreshCalendar() {
  RefreshPosted = false;
  if (!IsLoading()) {
    ClearSelection();
  }
}

uint32_t TYearCalendarFrame::SelectionBounds() const {
  if (Selection.Count() == 0) {
    return 0;
  }
  return TSelectionList::MakeRange(TSelectionList::Lo(Selection.Items(0)),
                                   TSelectionList::Hi(Selection.Items(Selection.Count() - 1)));
}

void TYearCalendarFrame::UpdateBox(int index, bool paint) {
  TBox& box = *Boxes[static_cast<size_t>(index)];
  SetBoxColors(box);
  if (box.Selected) {
    box.TextColor = box.BackColor;
    box.BackColor = clBlack;
    box.FrameColor = 0;
  } else {
    box.TextColor = box.CanSelect ? clBlack : clSilver;
  }
  TCalendarBox& cal = *box.CalBox;
  const bool changed = cal.BackColor != box.BackColor || cal.TextColor != box.TextColor ||
                       cal.FrameColor != box.FrameColor;
  cal.BackColor = box.BackColor;
  cal.TextColor = box.TextColor;
  cal.FrameColor = box.FrameColor;
  if (paint && changed) {
    cal.PaintBox();
  }
}

void TYearCalendarFrame::ClearSelection() {
  if (OnCanSelect) {
    for (auto& box : Boxes) {
      box->CanSelect = OnCanSelect(*box, false);
    }
  }
  Selection.Clear();
  for (int i = 0; i < kBoxCount; ++i) {
    Boxes[static_cast<size_t>(i)]->Selected = false;
    UpdateBox(i, false);
  }
  for (int p = 0; p < 4; ++p) {
    Panel(p)->update();
  }
  if (OnSetAddOrDelete) {
    OnSetAddOrDelete();
  }
}

void TYearCalendarFrame::Mark(int a, int b) {
  for (int i = a; i <= b; ++i) {
    TBox& box = *Boxes[static_cast<size_t>(i)];
    box.Selected = box.CanSelect && (WeekdayMask & (1u << box.Column)) != 0;
    UpdateBox(i, true);
  }
}

void TYearCalendarFrame::Unmark(int a, int b) {
  for (int i = a; i <= b; ++i) {
    Boxes[static_cast<size_t>(i)]->Selected = false;
    UpdateBox(i, true);
  }
}

void TYearCalendarFrame::RestoreUnlisted(int a, int b) {
  for (int i = a; i <= b; ++i) {
    if (!Selection.Contains(static_cast<uint16_t>(i))) {
      Unmark(i, i);
    }
  }
}

void TYearCalendarFrame::ReselectListed(int a, int b) {
  for (int i = a; i <= b; ++i) {
    if (Selection.Contains(static_cast<uint16_t>(i))) {
      Mark(i, i);
    }
  }
}

bool TYearCalendarFrame::CanSelectBox(TBox& box, bool showMsgs) {
  if (OnCanSelect) {
    return OnCanSelect(box, showMsgs);
  }
  if (showMsgs) {
    MessageBox(parentWidget(), "No OnCanSelect Event Handler", "Cannot Select", MB_ICONERROR);
  }
  return false;
}

void TYearCalendarFrame::DragOverBox(int index, bool& accept) {
  TBox& box = *Boxes[static_cast<size_t>(index)];
  if (!Dragging) {
    Dragging = true;
    LastIndex = DragStart = DragEnd = index;
    Adding = !box.Selected;
    if (Adding) {
      accept = (WeekdayMask & (1u << box.Column)) != 0 && CanSelectBox(box, true);
      if (accept) {
        Mark(index, index);
      } else {
        Dragging = false;
      }
    } else {
      accept = true;
      Unmark(index, index);
    }
    LastAccept = accept;
    return;
  }
  if (index == LastIndex) {
    accept = LastAccept;
    return;
  }
  LastIndex = index;
  if (Adding) {
    accept = LastAccept = box.CanSelect;
    if (index > DragEnd) {
      Mark(DragEnd + 1, index);
    } else if (index < DragStart) {
      RestoreUnlisted(DragStart, DragEnd);
      Mark(index, index);
      DragStart = index;
    } else {
      RestoreUnlisted(index + 1, DragEnd);
    }
  } else {
    accept = LastAccept = true;
    if (index > DragEnd) {
      Unmark(DragEnd + 1, index);
    } else if (index < DragStart) {
      ReselectListed(DragStart, DragEnd);
      Unmark(index, index);
      DragStart = index;
    } else {
      ReselectListed(index + 1, DragEnd);
    }
  }
  DragEnd = index;
}

void TYearCalendarFrame::CommitDrag() {
  Dragging = false;
  const uint32_t range =
      TSelectionList::MakeRange(static_cast<uint16_t>(DragStart), static_cast<uint16_t>(DragEnd));
  if (Adding) {
    Selection.AddRange(range);
  } else {
    Selection.RemoveRange(range);
  }
  if (OnSetAddOrDelete) {
    OnSetAddOrDelete();
  }
}

int TYearCalendarFrame::BoxUnder(TCalendarPanel& panel, const QPoint& pos) const {
  for (int p = 0; p < 4; ++p) {
    TCalendarPanel* target = Panel(p);
    const QPoint local = target->mapFromGlobal(panel.mapToGlobal(pos));
    if (!target->rect().contains(local)) {
      continue;
    }
    const int b = target->BoxAt(local);
    return b < 0 ? -1 : kBoxesPerPanel * p + b;
  }
  return -1;
}

void TYearCalendarFrame::SetHotBox(int index) {
  if (index == HotBox) {
    return;
  }
  if (HotBox >= 0) {
    Boxes[static_cast<size_t>(HotBox)]->CalBox->PaintBox();
  }
  if (index >= 0) {
    Boxes[static_cast<size_t>(index)]->CalBox->DrawHotFrame();
  }
  HotBox = index;
}

void TYearCalendarFrame::CalendarPanelMouseDown(TCalendarPanel& panel, QMouseEvent& event) {
  if (event.button() != Qt::LeftButton || Boxes.empty()) {
    return;
  }
  const int index = BoxUnder(panel, event.position().toPoint());
  if (index < 0) {
    return;
  }
  SetHotBox(-1);
  Dragging = false;
  bool accept = false;
  DragOverBox(index, accept);
  pressActive_ = Dragging;
}

void TYearCalendarFrame::CalendarPanelMouseMove(TCalendarPanel& panel, QMouseEvent& event) {
  if (Boxes.empty()) {
    return;
  }
  const int index = BoxUnder(panel, event.position().toPoint());
  if (!(event.buttons() & Qt::LeftButton)) {
    SetHotBox(index);
    return;
  }
  if (pressActive_ && index >= 0) {
    bool accept = false;
    DragOverBox(index, accept);
  }
}

void TYearCalendarFrame::CalendarPanelMouseUp(TCalendarPanel& /*panel*/, QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) {
    return;
  }
  if (pressActive_ && Dragging) {
    CommitDrag();
  }
  pressActive_ = false;
}

void TYearCalendarFrame::UpDown1Click(bool up) {
  Year = static_cast<int16_t>(Year + (up ? 1 : -1));
  FirstMonday += up ? 364 : -364;
  UpDown1->SetPosition(Year);
  LayoutDates();
  RefreshCalendar();
}

void TYearCalendarFrame::chkMaskClick(QCheckBox* box) {
  const int tag = box->property("Tag").toInt();
  if (box->isChecked()) {
    WeekdayMask = static_cast<uint8_t>(WeekdayMask | (1u << tag));
  } else {
    WeekdayMask = static_cast<uint8_t>(WeekdayMask & ~(1u << tag));
  }
  for (int i = 0; i < Selection.Count(); ++i) {
    const uint32_t range = Selection.Items(i);
    Mark(TSelectionList::Lo(range), TSelectionList::Hi(range));
  }
  if (OnSetAddOrDelete) {
    OnSetAddOrDelete();
  }
}

}  // namespace qb
