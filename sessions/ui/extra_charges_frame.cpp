/*
 * Builds the page's controls, fills its three lists and turns a selection of day boxes into one
 * server call per Add or Delete. The choices are kept as ids in ChildID, SessTypeID and ChargeID,
 * 0 meaning no single item, and a handler that changes one requests the loads that depend on it.
 * The loads set the marks Booked and HasExtraCharge, which the selection check, the buttons and
 * the colours then read. Activate fills the lists in which the ids are looked up, so it has to
 * come before any choice. Add and Delete leave the marks alone and load them again.
 */
#include "sessions/ui/extra_charges_frame.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "sessions/child_loads.h"
#include "sessions/ext_chg_dates_thread.h"
#include "sessions/locations.h"
#include "sessions/ui/calendar_panel.h"
#include "sessions/ui/charge_types_dlg.h"

namespace qb {

namespace {

constexpr int kExtraChargesTag = 14;
// Longest session type text in characters; half of it is the minimum width of the child and
// session type boxes.
constexpr int kComboTextChars = 40;

// A TColor holds red in its lowest byte: 0x0080FF is blue 00, green 80, red FF.
constexpr TColor clExtraCharge = 0x0080FF;  // 255, 128, 0
constexpr TColor clBooked = 0x50A050;       // 80, 160, 80

// Id of a text with a placeholder, which CanSelectBox fills with the last submitted date.
constexpr int kSubmittedText = 70420;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(name);
  return button;
}

// The content is created as a child of the page and moves to the group here, so Qt frees it
// together with the group.
QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* caption, QWidget* content) {
  auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
  group->setObjectName(name);
  content->setParent(group);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(content);
  return group;
}

}  // namespace

// A charge outranks a booking: a day with both gets the charge colour, and white is left for a day
// with neither.
TColor ExtChgsBoxColor(const TExtChgsBox& box) {
  if (box.HasExtraCharge) {
    return clExtraCharge;
  }
  return box.Booked ? clBooked : clWhite;
}

TExtraChargesFrame::TExtraChargesFrame(QWidget* owner, TVyDataModule& gateway)
    : TYearCalendarFrame(owner), gateway_(gateway) {
  setObjectName("ExtraChargesFrame");
  Tag = kExtraChargesTag;
  lblCaption->setText(QStringLiteral("Extra Charges"));

  cboChild = new QComboBox(this);
  cboChild->setObjectName("cboChild");
  cboChild->setEditable(true);
  // Typed text never becomes a new item, so every item keeps the child id that FillChildren gave
  // it.
  cboChild->setInsertPolicy(QComboBox::NoInsert);
  cboChild->setMinimumContentsLength(kComboTextChars / 2);
  cboChild->installEventFilter(this);
  gbxSelectChild = MakeGroup(this, "gbxSelectChild", "Select Child", cboChild);
  TopRow()->insertWidget(0, gbxSelectChild, 1);

  cboSessTypeID = new QComboBox(this);
  cboSessTypeID->setObjectName("cboSessTypeID");
  cboSessTypeID->setMinimumContentsLength(kComboTextChars / 2);
  gbxSessType = MakeGroup(this, "gbxSessType", "Session Type", cboSessTypeID);
  TopRow()->insertWidget(1, gbxSessType, 1);

  cboChargeTypeID = new QComboBox(this);
  cboChargeTypeID->setObjectName("cboChargeTypeID");
  gbxChargeType = MakeGroup(this, "gbxChargeType", "Extra Charge Type", cboChargeTypeID);
  TopRow()->insertWidget(2, gbxChargeType, 1);

  edtAmount = new QLineEdit(this);
  edtAmount->setObjectName("edtAmount");
  edtAmount->setAlignment(Qt::AlignRight);
  gbxAmount = MakeGroup(this, "gbxAmount", "Amount", edtAmount);
  btnAdd = MakeButton(this, "btnAdd", "Add");
  btnDelete = MakeButton(this, "btnDelete", "Delete");
  btnAdd->setEnabled(false);
  btnDelete->setEnabled(false);
  MaskRow()->addWidget(gbxAmount);
  MaskRow()->addWidget(btnAdd);
  MaskRow()->addWidget(btnDelete);
  MaskRow()->addStretch(1);
  AddLegend();

  // activated and textEdited are emitted for the user's actions only, so filling the boxes from
  // code does not run these handlers.
  connect(cboChild, &QComboBox::activated, this, [this](int index) { cboChildSelect(index); });
  connect(cboChild->lineEdit(), &QLineEdit::textEdited, this, [this] { cboChildChange(); });
  connect(cboSessTypeID, &QComboBox::activated, this,
          [this](int index) { cboSessTypeIDSelect(index); });
  connect(cboChargeTypeID, &QComboBox::activated, this,
          [this](int index) { cboChargeTypeIDSelect(index); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });

  OnCanSelect = [this](TBox& box, bool explain) { return CanSelectBox(box, explain); };
  OnSetAddOrDelete = [this] { UpdateButtons(); };
  // Called here and not in the base constructor, so that virtual calls reach this class's
  // overrides, such as CreateBoxes.
  CreateCalendar();
}

TExtraChargesFrame::~TExtraChargesFrame() {
  // The threads were given pointers to the day boxes. They are stopped here, while the base class
  // part that holds the boxes still exists; a pointer is null where no load runs.
  StopLoads({ParamsThread.get(), BookingsThread.get(), DatesThread.get()});
  ParamsThread.reset();
  BookingsThread.reset();
  DatesThread.reset();
}

void TExtraChargesFrame::AddLegend() {
  QGridLayout* legend = NewLegendGrid();
  const struct {
    const char* Caption;
    TColor Color;
  } items[] = {{"Bookings", clBooked}, {"Extra Charges", clExtraCharge}};
  int row = 0;
  for (const auto& item : items) {
    legend->addWidget(NewLegendSwatch(item.Color, 12), row, 0);
    legend->addWidget(NewLegendCaption(item.Caption, row + 1), row, 1);
    ++row;
  }
}

// Every box must be a TExtChgsBox, because SetBoxColors and CanSelectBox cast to it unchecked.
// Clearing frees the old boxes, so pointers to them must not be used afterwards.
void TExtraChargesFrame::CreateBoxes() {
  Boxes.clear();
  for (int i = 0; i < kBoxCount; ++i) {
    Boxes.push_back(std::make_unique<TExtChgsBox>());
  }
}

void TExtraChargesFrame::SetBoxColors(TBox& box) {
  box.BackColor = ExtChgsBoxColor(static_cast<const TExtChgsBox&>(box));
  box.TextColor = clBlack;
}

// The child's parameters do not depend on the year, so only the other two loads are requested.
void TExtraChargesFrame::RefreshCalendar() {
  LoadBookings();
  LoadExtChgDates();
}

void TExtraChargesFrame::Activate(HWND ownerWnd) {
  TYearCalendarFrame::Activate(ownerWnd);
  SessTypeID = 0;
  SessTypes.Load(gateway_, false);
  SessTypes.SetCompare(TSessTypeList::CompareBySite);
  FillSessTypes();

  ChildID = 0;
  Children.Clear();
  LoadActiveChildRecords(gateway_, Children, 0);
  FillChildren();
  const int32_t current = gateway_.CurrChild.load();
  // The shared current child, which Deactivate stores, is taken over only if it is among the
  // records just loaded; otherwise ChildID stays 0 and the box stays empty.
  if (FindChildRecord(Children, current)) {
    ChildID = current;
    const QSignalBlocker blocker(cboChild);
    // Sorting has moved the rows, so the row is found by the id stored in it.
    cboChild->setCurrentIndex(cboChild->findData(ChildID));
  }

  ChargeTypes.Load(gateway_);
  FillChargeTypes();
  cboChargeTypeID->setCurrentIndex(0);
  ChargeID = 0;

  RequestAllLoads();
}

void TExtraChargesFrame::FillSessTypes() {
  // Stays null on a single site, and the texts then go without the site prefix.
  std::unique_ptr<TLocations> locations;
  if (gateway_.IsMultisite()) {
    locations = LoadLocations(gateway_);
  }
  const QSignalBlocker blocker(cboSessTypeID);
  cboSessTypeID->clear();
  for (const TSessType* type : SessTypes) {
    const std::string text =
        locations ? Format("%s - %s", locations->SiteAbbrev(type->LocationID), type->SessionType)
                  : type->SessionType;
    // Cutting is harmless to the choice, which goes by the id in the item data: a text of 45
    // characters loses its last 5.
    cboSessTypeID->addItem(QString::fromStdString(text).left(kComboTextChars), type->SessTypeID);
  }
  // Qt selects the first item added to an empty box; -1 undoes that, to agree with SessTypeID 0.
  cboSessTypeID->setCurrentIndex(-1);
}

void TExtraChargesFrame::FillChildren() {
  const QSignalBlocker blocker(cboChild);
  cboChild->clear();
  for (const TChildRecord* child : Children) {
    cboChild->addItem(QString::fromStdString(child->Name), child->ChildID);
  }
  cboChild->model()->sort(0);
  cboChild->setCurrentIndex(-1);
}

// The first and last items both carry the id 0 and are told apart by position. With three types
// shown there are five items: 0 is "[Show All]", 1 to 3 are types and 4 opens the charge types
// dialog.
void TExtraChargesFrame::FillChargeTypes() {
  std::vector<const TExtraCharge*> shown;
  for (const TExtraCharge* type : ChargeTypes) {
    if (!type->HideInList) {
      shown.push_back(type);
    }
  }
  std::sort(shown.begin(), shown.end(), [](const TExtraCharge* a, const TExtraCharge* b) {
    // Has to be < 0 and not <= 0: std::sort needs a strict order, in which equal types do not
    // precede each other.
    return CompareExtraChargesByLastUse(a, b) < 0;
  });
  const QSignalBlocker blocker(cboChargeTypeID);
  cboChargeTypeID->clear();
  cboChargeTypeID->addItem(QStringLiteral("[Show All]"), 0);
  for (const TExtraCharge* type : shown) {
    cboChargeTypeID->addItem(QString::fromStdString(type->ChgDesc), type->ChargeTypeID);
  }
  cboChargeTypeID->addItem(QStringLiteral("[Charge Types ..]"), 0);
}

void TExtraChargesFrame::Deactivate() {
  // Without a chosen child the shared current child and parent keep their values.
  if (ChildID != 0) {
    gateway_.CurrChild.store(ChildID);
    if (const TChildRecord* child = FindChildRecord(Children, ChildID)) {
      gateway_.CurrParent.store(child->ParentID);
    }
  }
  TYearCalendarFrame::Deactivate();
}

// The first failed check decides the message; with explain false the answer is the same but no box
// appears. "[Show All]" is refused as well, since Add and Delete work on one charge type.
bool TExtraChargesFrame::CanSelectBox(TBox& base, bool explain) {
  const auto& box = static_cast<const TExtChgsBox&>(base);
  QWidget* owner = OwnerWidget();
  const auto refuse = [&](int textId, int captionId) {
    if (explain) {
      MsgBoxIds(owner, textId, captionId, MB_ICONWARNING);
    }
    return false;
  };
  if (SessTypeID == 0) {
    return refuse(210, 22);
  }
  if (ChargeID == 0) {
    return refuse(209, 208);
  }
  if (ChildID == 0) {
    return refuse(207, 33);
  }
  if (!box.Booked) {
    return refuse(212, 211);
  }
  const TChildRecord* child = FindChildRecord(Children, ChildID);
  const TSessType* type = SessTypes.FindByID(SessTypeID);
  // The last day already submitted, or 0 if the child or session type is not found, which blocks
  // no positive date. The limit itself is still refused: with weekEnd 45000, day 45000 is rejected
  // and 45001 accepted.
  const int32_t weekEnd =
      child && type ? GetMaxAttWeek(*child, type->LocationID, type->CareType) : 0;
  if (box.Date > weekEnd) {
    return true;
  }
  if (explain) {
    MessageBox(owner,
               Format(LoadStr(kSubmittedText), DateToShortText(static_cast<TDateTime>(weekEnd))),
               "Booking Records Already Submitted", MB_ICONWARNING);
  }
  return false;
}

// A mixed selection enables both buttons, as each acts only on its own part. Of five selected days
// with two charged, Delete sends the two and Add the other three.
void TExtraChargesFrame::UpdateButtons() {
  bool withCharge = false, withoutCharge = false;
  if (HasSelection()) {
    for (const TExtChgsBox* box : ExtChgsBoxes()) {
      if (!box->Selected) {
        continue;
      }
      (box->HasExtraCharge ? withCharge : withoutCharge) = true;
      // Both answers are known, so further boxes cannot change the result.
      if (withCharge && withoutCharge) {
        break;
      }
    }
  }
  if (btnAdd->isEnabled() != withoutCharge) {
    btnAdd->setEnabled(withoutCharge);
  }
  if (btnDelete->isEnabled() != withCharge) {
    btnDelete->setEnabled(withCharge);
  }
}

void TExtraChargesFrame::cboChildSelect(int index) {
  ChildID = index < 0 ? 0 : cboChild->itemData(index).toInt();
  RequestAllLoads();
}

void TExtraChargesFrame::cboChildChange() {
  // The first edit of the name drops the child and so clears the marks; further keystrokes find
  // ChildID 0 and request nothing.
  if (ChildID != 0) {
    ChildID = 0;
    RequestAllLoads();
  }
}

// For a child whose parameters are not loaded yet, the first call starts its load and the other
// two only set their pending flags; ParamsDone then leads to the bookings, and these to the dates.
void TExtraChargesFrame::RequestAllLoads() {
  LoadChildParameters();
  LoadBookings();
  LoadExtChgDates();
}

bool TExtraChargesFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cboChild && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      cboChargeTypeID->setFocus();
      // Returning true consumes the key, so the combo box does not handle it too.
      return true;
    }
  }
  return TYearCalendarFrame::eventFilter(watched, event);
}

void TExtraChargesFrame::cboSessTypeIDSelect(int index) {
  SessTypeID = index < 0 ? 0 : cboSessTypeID->itemData(index).toInt();
  LoadBookings();
  LoadExtChgDates();
}

void TExtraChargesFrame::cboChargeTypeIDSelect(int index) {
  edtAmount->clear();
  // Any item but the last is a real choice; the last one opens the dialog instead.
  if (index < cboChargeTypeID->count() - 1) {
    ChargeID = index < 0 ? 0 : cboChargeTypeID->itemData(index).toInt();
  } else {
    const int32_t added = ShowChargeTypesDlg(gateway_, ScaleNum);
    ChargeTypes.Load(gateway_);
    FillChargeTypes();
    // With no type added, ChargeID still holds the earlier choice, which SelectChargeType looks up
    // in the refilled list.
    if (added != 0) {
      ChargeID = added;
    }
    SelectChargeType();
  }
  edtAmount->setFocus();
  LoadExtChgDates();
}

void TExtraChargesFrame::SelectChargeType() {
  const QSignalBlocker blocker(cboChargeTypeID);
  // Runs from 1 to count - 2, past the two items with id 0. ChargeID 0 skips the loop and ends at
  // "[Show All]".
  for (int i = 1; ChargeID != 0 && i < cboChargeTypeID->count() - 1; ++i) {
    if (cboChargeTypeID->itemData(i).toInt() == ChargeID) {
      cboChargeTypeID->setCurrentIndex(i);
      return;
    }
  }
  // The type was hidden meanwhile: the marks follow what the list shows.
  ChargeID = 0;
  cboChargeTypeID->setCurrentIndex(0);
}

void TExtraChargesFrame::btnAddClick() {
  if (AddingCharges) {
    return;
  }
  Currency amount;
  const std::string text = edtAmount->text().toStdString();
  // Refused before the selection is touched, so the user can correct the amount and press Add
  // again.
  if (text.empty() || !TryParseMoney(text, amount)) {
    MsgBoxIds(OwnerWidget(), 226, 225, MB_ICONWARNING);
    return;
  }
  AddingCharges = true;
  {
    TWaitCursor wait;
    TIntegerList dates;
    // The dates are gathered before ClearSelection because the loop depends on the Selected flags.
    for (const TExtChgsBox* box : ExtChgsBoxes()) {
      if (box->Selected && !box->HasExtraCharge) {
        dates.Add(box->Date);
      }
    }
    ClearSelection();
    try {
      gateway_.AddChildExtraCharges(ChildID, SessTypeID, ChargeID, dates, amount);
    } catch (const std::exception& e) {
      // The wait cursor's scope is still open here, so the normal cursor is restored before the
      // box is shown.
      RestoreDefaultCursor();
      MessageBox(OwnerWidget(), e.what(), "Error Adding Extra Charge", MB_ICONERROR);
    }
  }
  AddingCharges = false;
  // Runs after a failure too, so that the marks follow what the server holds.
  LoadExtChgDates();
}

// Mirrors btnAddClick, but takes the selected days that have a charge and needs no amount. The
// flag stays set while an error box is open, so a click arriving then is ignored.
void TExtraChargesFrame::btnDeleteClick() {
  if (DeletingCharges) {
    return;
  }
  DeletingCharges = true;
  {
    TWaitCursor wait;
    TIntegerList dates;
    for (const TExtChgsBox* box : ExtChgsBoxes()) {
      if (box->Selected && box->HasExtraCharge) {
        dates.Add(box->Date);
      }
    }
    ClearSelection();
    try {
      gateway_.DeleteChildExtraCharges(ChildID, SessTypeID, ChargeID, dates);
    } catch (const std::exception& e) {
      RestoreDefaultCursor();
      MessageBox(OwnerWidget(), e.what(), "Error Deleting Extra Charge", MB_ICONERROR);
    }
  }
  DeletingCharges = false;
  LoadExtChgDates();
}

}  // namespace qb
