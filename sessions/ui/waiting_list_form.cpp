/*
 * Manages the waiting list of one session on one date, moving children between waiting, booked and
 * deleted. FormShow loads the session type, the children, the bookings and the waiting entries, in
 * that order, since later steps use the earlier results. The Waiting list owns the entries, and
 * each line of the tree holds a raw pointer to its entry. The button handlers change the database
 * first where they can, then set the entry's status and call ShowStatus, which updates the line
 * and the buttons. Deleted entries stay listed until the form closes, so that they can be
 * undeleted.
 */
#include "sessions/ui/waiting_list_form.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kSessionTypeSql = 64697;
constexpr int kSessionBookingsSql = 64957;
constexpr int kWaitingSql = 64942;
constexpr int kInsertWaitingSql = 64943;
constexpr int kDeleteWaitingSql = 64912;
constexpr int kDoubleBookText = 64938;
constexpr int kDoubleBookCaption = 321;
constexpr int kAlreadyBookedText = 328;
constexpr int kAlreadyBookedCaption = 327;
constexpr int kDllErrorCaption = 262;
constexpr int kSessionTypeNameMax = 31;
constexpr int kDroppedItems = 16;

// Compared rather than subtracted: times are fractions of a day, so two entries six hours apart
// differ by 0.25, which would become 0 as an int.
int CompareByBookingDT(const TWaiting* a, const TWaiting* b) {
  return a->BookingDT < b->BookingDT ? -1 : (a->BookingDT > b->BookingDT ? 1 : 0);
}

int CompareByChildID(const TWaiting* a, const TWaiting* b) {
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

// The pointer went in as a void pointer made from a TWaiting, so it must be cast back to exactly
// that type.
TWaiting* EntryOf(const QTreeWidgetItem* item) {
  return item ? static_cast<TWaiting*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

}  // namespace

std::string WaitingStatusText(uint8_t status) {
  switch (status) {
    case wsBooked:
      return "Booked";
    case wsDeleted:
      return "Deleted";
    // Any value other than booked and deleted reads as Waiting.
    default:
      return "Waiting";
  }
}

void TWaitingList::SortByBookingDT() {
  SetCompare(CompareByBookingDT);
}

void TWaitingList::SortByChildID() {
  SetCompare(CompareByChildID);
}

TWaiting* TWaitingList::FindChild(int32_t childID) const {
  // A plain scan, so it works whichever sort order is set. The entry found still belongs to the
  // list.
  for (TWaiting* entry : *this) {
    if (entry->ChildID == childID) {
      return entry;
    }
  }
  return nullptr;
}

TWaitingListForm::TWaitingListForm(TVyDataModule& gateway, QWidget* owner, int32_t sessionDate,
                                   int32_t sessTypeID)
    : QDialog(owner), gateway_(gateway), SessionDate(sessionDate), SessTypeID(sessTypeID) {
  setObjectName(QStringLiteral("WaitingListForm"));
  setWindowTitle(QStringLiteral("Waiting List"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if (windowIcon().isNull()) {
    // The platform's list icon stands in for the form's own.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  }
  BookedChildren.SetSorted(true);

  cboChildren = new QComboBox(this);
  cboChildren->setObjectName(QStringLiteral("cboChildren"));
  cboChildren->setMaxVisibleItems(kDroppedItems);
  btnAdd = new QPushButton(QStringLiteral("Add to Waiting List"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  lvwWaiting = new QTreeWidget(this);
  lvwWaiting->setObjectName(QStringLiteral("lvwWaiting"));
  lvwWaiting->setRootIsDecorated(false);
  lvwWaiting->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwWaiting->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwWaiting->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwWaiting->setHeaderLabels(
      {QStringLiteral("Added"), QStringLiteral("Child"), QStringLiteral("Status")});
  lvwWaiting->setColumnWidth(0, 150);
  lvwWaiting->setColumnWidth(1, 175);
  lvwWaiting->setColumnWidth(2, 100);
  auto makeButton = [this](const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    // Only the four action buttons are made here. They start disabled because nothing is selected
    // yet, and lvwWaitingSelectItem enables them by status.
    button->setAutoDefault(false);
    button->setEnabled(false);
    return button;
  };
  btnMoveToAttList = makeButton("btnMoveToAttList", "Move to Attendance List");
  btnMoveBack = makeButton("btnMoveBack", "Move back to Waiting List");
  btnDelete = makeButton("btnDelete", "Delete from Waiting List");
  btnUndelete = makeButton("btnUndelete", "Undelete");

  auto* top = new QHBoxLayout();
  top->addWidget(new QLabel(QStringLiteral("Child Names:"), this));
  top->addWidget(cboChildren, 1);
  top->addWidget(btnAdd);
  auto* side = new QVBoxLayout();
  side->addWidget(new QLabel(QStringLiteral("Selected Child\nActions"), this));
  for (QPushButton* button : {btnMoveToAttList, btnMoveBack, btnDelete, btnUndelete}) {
    side->addWidget(button);
  }
  side->addStretch();
  auto* middle = new QHBoxLayout();
  middle->addWidget(lvwWaiting, 1);
  middle->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(middle);
  resize(640, 400);

  connect(lvwWaiting, &QTreeWidget::itemSelectionChanged, this, [this] { lvwWaitingSelectItem(); });
  const struct {
    QPushButton* button;
    void (TWaitingListForm::*handler)();
  } actions[] = {{btnAdd, &TWaitingListForm::btnAddClick},
                 {btnMoveToAttList, &TWaitingListForm::btnMoveToAttListClick},
                 {btnMoveBack, &TWaitingListForm::btnMoveBackClick},
                 {btnDelete, &TWaitingListForm::btnDeleteClick},
                 {btnUndelete, &TWaitingListForm::btnUndeleteClick}};
  for (const auto& a : actions) {
    // The action is captured by value because the actions array is gone once the constructor
    // returns.
    connect(a.button, &QPushButton::clicked, this, [this, a] {
      if (IsRepeatClick(a.button)) {
        return;
      }
      Guarded([this, a] { (this->*a.handler)(); });
    });
  }
}

TWaitingListForm::~TWaitingListForm() = default;

std::string TWaitingListForm::ChildName(int32_t childID) const {
  const TChildListRec* rec = Children.FindByChildID(childID);
  // Gives a line some text even if the child could not be found, such as "(child 57)".
  return rec ? rec->Name : "(child " + std::to_string(childID) + ")";
}

bool TWaitingListForm::IsBooked(int32_t childID) const {
  return BookedChildren.IndexOf(childID) >= 0;
}

void TWaitingListForm::FormShow() {
  {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kSessionTypeSql), SessTypeID));
    Fields& f = rs->Fields();
    SessionTypeName = CutToChars(f["SessionType"].AsString(), kSessionTypeNameMax);
    StartTime = f["StartTime"].AsInteger();
    EndTime = f["EndTime"].AsInteger();
    LocationID = f["LocationID"].AsInteger();
  }
  setWindowTitle(QString::fromStdString("Waiting List - [" + SessionTypeName + ", " +
                                        LongDateText(SessionDate) + "]"));
  Children.LoadActiveChildren(gateway_, LocationID);
  for (auto rs =
           gateway_.GetRecordset(Format(LoadStr(kSessionBookingsSql), SessionDate, SessTypeID));
       !rs->Eof(); rs->MoveNext()) {
    const int32_t childID = rs->Fields()["ChildID"].AsInteger();
    // A booked child may be missing from the active children of this location, so it is loaded
    // singly to have a name to show.
    if (!Children.FindByChildID(childID)) {
      Children.LoadChild(gateway_, childID);
    }
    // A child with several booking rows is entered once.
    if (!IsBooked(childID)) {
      BookedChildren.Add(childID);
    }
  }
  // Booking time order is set before loading, for the pass below that adds the lines.
  Waiting.SortByBookingDT();
  for (auto rs = gateway_.GetRecordset(Format(LoadStr(kWaitingSql), SessionDate, SessTypeID));
       !rs->Eof(); rs->MoveNext()) {
    auto entry = std::make_unique<TWaiting>();
    entry->BookingDT = rs->Fields()["BookingDT"].AsDateTime();
    entry->ChildID = rs->Fields()["ChildID"].AsInteger();
    Waiting.Add(std::move(entry));
  }
  for (TWaiting* entry : Waiting) {
    if (!Children.FindByChildID(entry->ChildID)) {
      Children.LoadChild(gateway_, entry->ChildID);
    }
    // A waiting entry whose child already has a booking for this session starts as booked, so it
    // offers Move back and not Move to Attendance List.
    if (IsBooked(entry->ChildID)) {
      entry->Status = wsBooked;
    }
    AddItem(*entry);
  }
  // Switched only after the lines exist; the tree is not refilled, so it keeps the order in which
  // they were added.
  Waiting.SortByChildID();
  FillChildren();
  ClashingSessTypes = gateway_.GetClashingSessions(SessionDate, SessTypeID, StartTime, EndTime);
}

void TWaitingListForm::FillChildren() {
  cboChildren->clear();
  for (const TChildListRec* rec : Children) {
    // Children loaded singly may be inactive, so Active is tested again. Any entry, even a deleted
    // one, keeps a child out; it returns through Undelete, not as a second line.
    if (rec->Active && !Waiting.FindChild(rec->ChildID)) {
      cboChildren->addItem(QString::fromStdString(rec->Name), rec->ChildID);
    }
  }
  cboChildren->model()->sort(0);
  // A combo box selects the first item added to it, so the choice is cleared to make the user pick
  // a child.
  cboChildren->setCurrentIndex(-1);
}

QTreeWidgetItem* TWaitingListForm::AddItem(TWaiting& entry) {
  // Constructing the item with the tree as parent appends it, and the entry pointer must be set
  // before ShowStatus, which finds the line by that pointer.
  auto* item = new QTreeWidgetItem(lvwWaiting);
  item->setText(0, QString::fromStdString(FormatDateTime("ddddd tt", entry.BookingDT)));
  item->setText(1, QString::fromStdString(ChildName(entry.ChildID)));
  item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&entry)));
  ShowStatus(entry);
  return item;
}

TWaiting* TWaitingListForm::SelectedEntry() const {
  return EntryOf(lvwWaiting->currentItem());
}

void TWaitingListForm::ShowStatus(TWaiting& entry) {
  for (int i = 0; i < lvwWaiting->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvwWaiting->topLevelItem(i);
    if (EntryOf(item) == &entry) {
      item->setText(2, QString::fromStdString(WaitingStatusText(entry.Status)));
    }
  }
  // A status change is not a selection change, so no signal fires and the buttons have to be
  // refreshed here.
  if (SelectedEntry() == &entry) {
    lvwWaitingSelectItem();
  }
}

void TWaitingListForm::lvwWaitingSelectItem() {
  const TWaiting* entry = SelectedEntry();
  // 0xFF stands for no entry, so the comparisons below fail and the buttons are disabled.
  const uint8_t status = entry ? entry->Status : 0xFF;
  btnMoveToAttList->setEnabled(status == wsWaiting);
  btnDelete->setEnabled(status == wsWaiting);
  btnMoveBack->setEnabled(status == wsBooked);
  btnUndelete->setEnabled(status == wsDeleted);
}

void TWaitingListForm::btnAddClick() {
  const int index = cboChildren->currentIndex();
  if (index < 0) {
    return;
  }
  const int32_t childID = cboChildren->itemData(index).toInt();
  // BookedChildren is what FormShow loaded; moves made in this form are recorded in the entry's
  // status instead.
  if (IsBooked(childID)) {
    MsgBoxIds(this, kAlreadyBookedText, kAlreadyBookedCaption, MB_ICONWARNING);
    return;
  }
  auto owned = std::make_unique<TWaiting>();
  owned->ChildID = childID;
  // The server's clock keeps entries added from different workstations in a common order.
  owned->BookingDT = gateway_.ServerLongTimeAsDateTime();
  // Taken before the move, because owned no longer holds the entry afterwards.
  TWaiting& entry = *owned;
  Waiting.Add(std::move(owned));
  QTreeWidgetItem* item = AddItem(entry);
  lvwWaiting->setCurrentItem(item);
  lvwWaiting->setFocus();
  // Nothing since the index was read has changed the combo box, so it still points to the chosen
  // child.
  cboChildren->removeItem(index);
  cboChildren->setCurrentIndex(-1);
  // Runs after the line is shown: if the insert fails, the entry stays visible as deleted and can
  // be tried again with Undelete.
  InsertEntry(entry);
}

void TWaitingListForm::InsertEntry(TWaiting& entry) {
  try {
    gateway_.ExecuteSQL(Format(LoadStr(kInsertWaitingSql), SessionDate, SessTypeID, entry.ChildID,
                               AccessDateTimeLiteral(entry.BookingDT)));
    // Reached only when the insert did not throw. A failure is reported here and not passed on,
    // and the entry ends as deleted because no row was written.
    entry.Status = wsWaiting;
  } catch (const std::exception& e) {
    MsgBoxCaptionId(this, e.what(), kDllErrorCaption, MB_ICONERROR);
    entry.Status = wsDeleted;
  }
  ShowStatus(entry);
}

void TWaitingListForm::PutBack(TWaiting& entry) {
  entry.Status = wsWaiting;
  // The entry's original BookingDT is written again, so the child keeps its earlier place and does
  // not go to the end.
  InsertEntry(entry);
}

void TWaitingListForm::btnMoveToAttListClick() {
  TWaiting* entry = SelectedEntry();
  // The status is tested again even though the buttons are disabled by status, so a call at the
  // wrong moment does nothing.
  if (!entry || entry->Status != wsWaiting) {
    return;
  }
  lvwWaiting->setFocus();
  // With no clashing session types the lookup is skipped. Otherwise an empty text means the child
  // is free, and any other text is shown in the warning and stops the move.
  if (ClashingSessTypes && ClashingSessTypes->Count() > 0) {
    const std::string clash =
        gateway_.HasOtherBookings(entry->ChildID, SessionDate, *ClashingSessTypes);
    if (!clash.empty()) {
      MsgBoxCaptionId(this,
                      Format(LoadStr(kDoubleBookText), ChildName(entry->ChildID), clash,
                             DateToShortText(static_cast<TDateTime>(SessionDate))),
                      kDoubleBookCaption, MB_ICONWARNING);
      return;
    }
  }
  TIntegerList childIDs;
  childIDs.Add(entry->ChildID);
  // If this throws, the status line is not reached and the entry still shows as waiting.
  gateway_.AddSessionBookings(SessionDate, SessTypeID, childIDs);
  entry->Status = wsBooked;
  ShowStatus(*entry);
}

void TWaitingListForm::btnMoveBackClick() {
  TWaiting* entry = SelectedEntry();
  if (!entry || entry->Status != wsBooked) {
    return;
  }
  lvwWaiting->setFocus();
  TIntegerList childIDs;
  childIDs.Add(entry->ChildID);
  // The booking goes before the waiting entry is written. If that insert fails, the entry shows as
  // deleted, which fits a child now neither booked nor waiting.
  gateway_.DeleteSessionBookings(SessionDate, SessTypeID, childIDs);
  PutBack(*entry);
}

void TWaitingListForm::btnDeleteClick() {
  TWaiting* entry = SelectedEntry();
  if (!entry || entry->Status != wsWaiting) {
    return;
  }
  lvwWaiting->setFocus();
  // Removes the database row only; the entry stays in Waiting with its BookingDT, which Undelete
  // needs.
  gateway_.ExecuteSQL(Format(LoadStr(kDeleteWaitingSql), SessionDate, SessTypeID, entry->ChildID));
  entry->Status = wsDeleted;
  ShowStatus(*entry);
}

void TWaitingListForm::btnUndeleteClick() {
  TWaiting* entry = SelectedEntry();
  if (!entry || entry->Status != wsDeleted) {
    return;
  }
  lvwWaiting->setFocus();
  PutBack(*entry);
}

void ShowWaitingListForm(TVyDataModule& gateway, int32_t sessionDate, int32_t sessTypeID,
                         int scaleNumerator) {
  TWaitingListForm form(gateway, nullptr, sessionDate, sessTypeID);
  // The constructor has already built the widgets, so one scaling call reaches them; FormShow adds
  // only data.
  if (scaleNumerator != 10) {
    ScaleWidget(&form, scaleNumerator);
  }
  form.FormShow();
  form.exec();
}

}  // namespace qb
