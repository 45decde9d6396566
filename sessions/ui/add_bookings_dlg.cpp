/*
 * A dialog collects children for one session and writes their bookings together when Add is
 * pressed. FormShow loads the session type, the unbooked children and the clashing session types.
 * Names flow from Children into sortedNames_, then as positions into filtered_, which the list
 * model shows. A picked child goes into lbxNewBookings and is marked Chosen in the loaded lists,
 * which hides it from the left side. FillSortedNames makes the positions in filtered_ stale, so
 * ApplyFilter has to follow it.
 */
#include "sessions/ui/add_bookings_dlg.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>
#include <exception>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/ado/ascii_case.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/window_utils.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kSessionTypeSql = 64697;
constexpr int kDoubleBookText = 64938;
constexpr int kDoubleBookCaption = 321;
constexpr int kNoChildSelectedText = 222;
constexpr int kNoChildSelectedCaption = 33;
constexpr int kNoNewBookingsText = 320;
constexpr int kNoNewBookingsCaption = 319;
constexpr int kMaxExceededCaption = 322;
// The session type's name is cut to this many characters before it goes into the window title.
constexpr int kSessionTypeNameMax = 31;
constexpr int kFilterMax = 50;

std::string Trimmed(const QLineEdit* edit) {
  std::string text = edit->text().toStdString();
  TrimPChar(text);
  return text;
}

}  // namespace

// The list box's items: the names of SortedNames at the positions of
// Filtered; each item's data is its position.
class TFilteredNamesModel : public QAbstractListModel {
 public:
  // Both lists are held by reference, so the model sees changes at once and has no copy to update.
  TFilteredNamesModel(QObject* parent, const TSortNamesList& names, const TIntegerList& filtered)
      : QAbstractListModel(parent), names_(names), filtered_(filtered) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : filtered_.Count();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= filtered_.Count()) {
      return {};
    }
    // A row leads to a name in two steps: with filtered_ holding 2 and 5, row 1 gives position 5
    // and so the name of names_[5].
    const int32_t position = filtered_[index.row()];
    if (role == Qt::DisplayRole) {
      return QString::fromStdString(names_[position]->Name);
    }
    if (role == Qt::UserRole) {
      return position;
    }
    return {};
  }

  // The change must run between the two calls. If filtered_ were altered outside them, the view
  // would keep indexes for rows that have moved or gone.
  void Reset(const std::function<void()>& change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  const TSortNamesList& names_;
  const TIntegerList& filtered_;
};

TSortNamesList::TSortNamesList() {
  // Set so that entries that compare equal are kept and not dropped.
  SetDuplicates(dupAccept);
  SetCompare(CompareNames);
}

// Orders by name without regard to ASCII case, then by ChildID, which gives children of the same
// name a fixed order. ApplyFilter's binary search relies on the name part using CompareTextAscii
// too.
int TSortNamesList::CompareNames(TChildListRec* a, TChildListRec* b) {
  const int c = CompareTextAscii(a->Name, b->Name);
  if (c != 0) {
    return c < 0 ? -1 : 1;
  }
  return a->ChildID < b->ChildID ? -1 : (a->ChildID > b->ChildID ? 1 : 0);
}

TAddBookingsDlg::TAddBookingsDlg(TVyDataModule& gateway, QWidget* owner, int32_t sessTypeID,
                                 int32_t sessionDate)
    : QDialog(owner),
      gateway_(gateway),
      SessionDate(sessionDate),
      SessTypeID(sessTypeID),
      SiteChildren(std::make_unique<TChildList>()) {
  Children = SiteChildren.get();
  setWindowTitle(QStringLiteral("Add Bookings"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblNumEntries = new QLabel(QStringLiteral("0"), this);
  lblNumEntries->setObjectName(QStringLiteral("lblNumEntries"));
  lblNumEntries->setAlignment(Qt::AlignCenter);
  rgChildrenLocation = new QGroupBox(this);
  rgChildrenLocation->setObjectName(QStringLiteral("rgChildrenLocation"));
  locationButtons_ = new QButtonGroup(this);
  auto* radios = new QHBoxLayout(rgChildrenLocation);
  int item = 0;
  for (const char* caption : {"Children at location", "All active children"}) {
    auto* radio = new QRadioButton(QString::fromLatin1(caption), rgChildrenLocation);
    // The button ids 0 and 1 are what rgChildrenLocationClick receives, so the order of the
    // captions matters.
    locationButtons_->addButton(radio, item++);
    radios->addWidget(radio);
  }
  locationButtons_->button(0)->setChecked(true);

  auto* select = new QGroupBox(QStringLiteral("Select Children"), this);
  edtFilter = new QLineEdit(select);
  edtFilter->setObjectName(QStringLiteral("edtFilter"));
  edtFilter->setMaxLength(kFilterMax);
  lbxChildren = new QListView(select);
  lbxChildren->setObjectName(QStringLiteral("lbxChildren"));
  lbxChildren->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbxChildren->setUniformItemSizes(true);
  lbxChildren->setEditTriggers(QAbstractItemView::NoEditTriggers);
  model_ = new TFilteredNamesModel(this, sortedNames_, filtered_);
  lbxChildren->setModel(model_);
  auto* selectLayout = new QGridLayout(select);
  auto* lookUp = new QLabel(QStringLiteral("Look up:"), select);
  lookUp->setBuddy(edtFilter);
  selectLayout->addWidget(lookUp, 0, 0);
  selectLayout->addWidget(edtFilter, 0, 1);
  selectLayout->addWidget(lbxChildren, 1, 0, 1, 2);

  btnAdd = new QPushButton(QStringLiteral(">"), this);
  btnAdd->setObjectName(QStringLiteral("btnAdd"));
  btnDelete = new QPushButton(QStringLiteral("<"), this);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));

  auto* bookings = new QGroupBox(QStringLiteral("New Bookings"), this);
  lbxNewBookings = new QListWidget(bookings);
  lbxNewBookings->setObjectName(QStringLiteral("lbxNewBookings"));
  lbxNewBookings->setSortingEnabled(true);
  edtBarcode = new QLineEdit(bookings);
  edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
  auto* bookingsLayout = new QGridLayout(bookings);
  bookingsLayout->addWidget(lbxNewBookings, 0, 0, 1, 2);
  auto* scan = new QLabel(QStringLiteral("Scan Barcodes:"), bookings);
  scan->setBuddy(edtBarcode);
  bookingsLayout->addWidget(scan, 1, 0);
  bookingsLayout->addWidget(edtBarcode, 1, 1);

  btnAddBookings = new QPushButton(QStringLiteral("Add"), this);
  btnAddBookings->setObjectName(QStringLiteral("btnAddBookings"));
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // In a QDialog, Enter presses an auto-default button. Turning that off keeps Enter in the filter
  // field from adding or cancelling.
  for (QPushButton* button : {btnAdd, btnDelete, btnAddBookings, btnCancel}) {
    button->setAutoDefault(false);
  }

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Entries:"), this));
  top->addWidget(lblNumEntries);
  top->addWidget(rgChildrenLocation, 1);
  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  arrows->addWidget(btnAdd);
  arrows->addWidget(btnDelete);
  arrows->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addWidget(select, 1);
  lists->addLayout(arrows);
  lists->addWidget(bookings, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnAddBookings);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  // Mouse presses on a list go to its viewport, so the filter has to sit there and not on the
  // view.
  lbxChildren->viewport()->installEventFilter(this);
  edtBarcode->installEventFilter(this);
  connect(edtFilter, &QLineEdit::textChanged, this, [this] { edtFilterChange(); });
  connect(lbxChildren, &QListView::doubleClicked, this,
          [this] { Guarded([this] { lbxChildrenDblClick(); }); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { Guarded([this] { btnAddClick(); }); });
  // This handler and the filter's work in memory and need no guard, while btnAddBookingsClick
  // catches its own exceptions.
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  connect(btnAddBookings, &QPushButton::clicked, this, [this] { btnAddBookingsClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(locationButtons_, &QButtonGroup::idClicked, this,
          [this](int id) { Guarded([this, id] { rgChildrenLocationClick(id); }); });
}

TAddBookingsDlg::~TAddBookingsDlg() = default;

// Runs a handler and passes an exception to HandleException, so that a server failure does not
// leave through Qt's event loop.
template <class F>
void TAddBookingsDlg::Guarded(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TAddBookingsDlg::FormShow() {
  {
    // The inner block ends the recordset's life before the next server calls. The values read here
    // feed them: LocationID selects the children, and the times select the clashing sessions.
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(LoadStr(kSessionTypeSql), SessTypeID));
    Fields& f = rs->Fields();
    SessionTypeName = CutToChars(f["SessionType"].AsString(), kSessionTypeNameMax);
    StartTime = f["StartTime"].AsInteger();
    EndTime = f["EndTime"].AsInteger();
    LocationID = f["LocationID"].AsInteger();
    rs->Close();
  }
  setWindowTitle(QString::fromStdString("Add Bookings - [" + SessionTypeName + ", " +
                                        LongDateText(SessionDate) + "]"));
  SiteChildren->LoadUnbookedChildren(gateway_, SessionDate, SessTypeID, LocationID);
  FillSortedNames();
  ClashingSessTypes = gateway_.GetClashingSessions(SessionDate, SessTypeID, StartTime, EndTime);
  ApplyFilter();
}

// Stores pointers to the records of the list Children points at, so the Chosen marks are shared
// and a switch of list needs a refill.
void TAddBookingsDlg::FillSortedNames() {
  sortedNames_.Clear();
  for (TChildListRec* rec : *Children) {
    sortedNames_.Add(rec);
  }
}

// Shows the children who are not chosen and whose name starts with the filter text, ignoring ASCII
// case.
void TAddBookingsDlg::ApplyFilter() {
  const std::string f = Trimmed(edtFilter);
  model_->Reset([this, &f] {
    filtered_.Clear();
    const int count = sortedNames_.Count();
    if (f.empty()) {
      for (int i = 0; i < count; ++i) {
        if (!sortedNames_[i]->Chosen) {
          filtered_.Add(i);
        }
      }
      // Leaves the lambda and not ApplyFilter, so the model's reset is still completed.
      return;
    }
    // Finds the first name not below the filter. With Adams, Baker, Barnes, Cole and "ba", mid is
    // 2, 1 and 0 in turn and lo ends at 1. The loop below then takes Baker and Barnes and stops at
    // Cole.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareTextAscii(sortedNames_[mid]->Name, f) < 0) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    for (int i = lo; i < count; ++i) {
      const TChildListRec* rec = sortedNames_[i];
      // Names with the same beginning stand together, so the first mismatch ends the search. A
      // name shorter than the filter yields a shorter piece and does not match.
      if (!SameTextAscii(std::string_view(rec->Name).substr(0, f.size()), f)) {
        break;
      }
      if (!rec->Chosen) {
        filtered_.Add(i);
      }
    }
  });
}

void TAddBookingsDlg::edtFilterChange() {
  ApplyFilter();
}

// An empty text means no clash. Without clashing session types the server is not asked; otherwise
// each call costs one request.
std::string TAddBookingsDlg::ClashText(int32_t childID) {
  if (!ClashingSessTypes || ClashingSessTypes->Count() == 0) {
    return {};
  }
  return gateway_.HasOtherBookings(childID, SessionDate, *ClashingSessTypes);
}

bool TAddBookingsDlg::InNewBookings(int32_t childID) const {
  for (int i = 0; i < lbxNewBookings->count(); ++i) {
    if (lbxNewBookings->item(i)->data(Qt::UserRole).toInt() == childID) {
      return true;
    }
  }
  return false;
}

// The same child can have a separate record in each list, so both are marked. AllChildren is null
// until it is first asked for, and a child absent from a list is passed over.
void TAddBookingsDlg::SetChosen(int32_t childID, bool chosen) {
  for (TChildList* list : {SiteChildren.get(), AllChildren.get()}) {
    if (TChildListRec* rec = list ? list->FindByChildID(childID) : nullptr) {
      rec->Chosen = chosen;
    }
  }
}

void TAddBookingsDlg::AddNewBooking(const TChildListRec& rec) {
  // A child already listed is not added twice, but its mark is still set.
  if (!InNewBookings(rec.ChildID)) {
    auto* item = new QListWidgetItem(QString::fromStdString(rec.Name));
    item->setData(Qt::UserRole, rec.ChildID);
    lbxNewBookings->addItem(item);
  }
  SetChosen(rec.ChildID, true);
}

// Takes a row of the filtered list and answers whether the child was moved. It leaves filtered_
// alone, so a caller can handle several rows before calling ApplyFilter. A child already in the
// new bookings skips the clash request.
bool TAddBookingsDlg::MoveToNewBookings(int index) {
  TChildListRec* rec = sortedNames_[filtered_[index]];
  const std::string clash = InNewBookings(rec->ChildID) ? std::string() : ClashText(rec->ChildID);
  if (!clash.empty()) {
    MsgBoxCaptionId(this,
                    Format(LoadStr(kDoubleBookText), rec->Name, clash,
                           DateToShortText(static_cast<TDateTime>(SessionDate))),
                    kDoubleBookCaption, MB_ICONWARNING);
    return false;
  }
  AddNewBooking(*rec);
  return true;
}

void TAddBookingsDlg::UpdateCount() {
  lblNumEntries->setText(QString::number(lbxNewBookings->count()));
}

void TAddBookingsDlg::btnAddClick() {
  if (IsRepeatClick(btnAdd)) {
    return;
  }
  QModelIndexList selected = lbxChildren->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    MsgBoxIds(this, kNoChildSelectedText, kNoChildSelectedCaption, MB_ICONWARNING);
  } else {
    // The selection comes in no set order; sorting handles the children, and shows their clash
    // messages, from top to bottom.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    bool moved = false;
    for (const QModelIndex& index : selected) {
      // The call stands to the left of || so that it runs for each row, even after an earlier one
      // has moved.
      moved = MoveToNewBookings(index.row()) || moved;
      lbxChildren->selectionModel()->select(index, QItemSelectionModel::Deselect);
    }
    if (moved) {
      UpdateCount();
      // Filtering waits until the loop is over, because it would renumber the rows still to be
      // handled.
      ApplyFilter();
    }
  }
  edtFilter->setFocus();
}

void TAddBookingsDlg::btnDeleteClick() {
  if (IsRepeatClick(btnDelete)) {
    return;
  }
  QListWidgetItem* item = lbxNewBookings->currentItem();
  // The current item can be unselected, and such an item is not removed.
  if (!item || !item->isSelected()) {
    return;
  }
  SetChosen(item->data(Qt::UserRole).toInt(), false);
  // Deleting a list widget item also takes it out of the widget. Its ChildID must be read first,
  // and the count afterwards.
  delete item;
  UpdateCount();
  ApplyFilter();
}

void TAddBookingsDlg::lbxChildrenDblClick() {
  // ClickedIndex is the row of the last mouse press, or -1 when that press hit empty space. Qt
  // reports the second press of a double click as another event type, so the value comes from the
  // first.
  if (ClickedIndex < 0) {
    return;
  }
  const QModelIndexList selected = lbxChildren->selectionModel()->selectedRows();
  if (selected.size() > 1 || (selected.size() == 1 && selected.front().row() != ClickedIndex)) {
    return;
  }
  const int clicked = ClickedIndex;
  if (MoveToNewBookings(clicked)) {
    // The move shifts the rows, so the remembered one no longer fits.
    ClickedIndex = -1;
    lbxChildren->clearSelection();
    UpdateCount();
    ApplyFilter();
  } else {
    lbxChildren->selectionModel()->select(model_->index(clicked), QItemSelectionModel::Deselect);
  }
}

void TAddBookingsDlg::edtBarcodeEnter() {
  const std::string text = Trimmed(edtBarcode);
  int32_t childID = 0;
  // The whole text must be one number that fits 32 bits: "123" passes, while "12a" stops early and
  // a number that is too large sets an error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), childID);
  if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
    const TChildListRec* rec = Children->FindByChildID(childID);
    // A scan is ignored without a message when the child is not in the current list, is already
    // chosen or has a clash. The field is emptied either way, ready for the next scan.
    if (rec && !rec->Chosen && !InNewBookings(childID) && ClashText(childID).empty()) {
      AddNewBooking(*rec);
      UpdateCount();
      ApplyFilter();
    }
  }
  edtBarcode->clear();
}

void TAddBookingsDlg::btnAddBookingsClick() {
  // Saving stays true while a message box or the server call is running, so a further click cannot
  // start a second save. Each way out below resets it.
  if (Saving || IsRepeatClick(btnAddBookings)) {
    return;
  }
  Saving = true;
  try {
    if (lbxNewBookings->count() == 0) {
      MsgBoxIds(this, kNoNewBookingsText, kNoNewBookingsCaption, MB_ICONWARNING);
      Saving = false;
      return;
    }
    const std::string warning =
        gateway_.MaxAttendExceeded(SessionDate, SessTypeID, lbxNewBookings->count());
    // An empty warning goes straight on. Otherwise Cancel is the default button, so a quick Enter
    // does not exceed the limit, and any answer but OK returns to the dialog with its list intact.
    if (!warning.empty() && MsgBoxCaptionId(this, warning, kMaxExceededCaption,
                                            MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING) != IDOK) {
      Saving = false;
      return;
    }
    TIntegerList ids;
    ids.SetSorted(true);
    for (int i = 0; i < lbxNewBookings->count(); ++i) {
      ids.Add(lbxNewBookings->item(i)->data(Qt::UserRole).toInt());
    }
    // All ids go to the server in one call. If it throws, the dialog stays open with the new
    // bookings still listed.
    gateway_.AddSessionBookings(SessionDate, SessTypeID, ids);
  } catch (const std::exception& e) {
    Saving = false;
    HandleException(e);
    return;
  }
  Saving = false;
  accept();
}

void TAddBookingsDlg::rgChildrenLocationClick(int item) {
  if (item == 1) {
    if (!AllChildren) {
      // The list is loaded on first use and then kept. It is built in a local first, so after a
      // failed load AllChildren is still null and the next click tries again.
      auto all = std::make_unique<TChildList>();
      all->LoadUnbookedChildren(gateway_, SessionDate, SessTypeID, 0);
      AllChildren = std::move(all);
      // The fresh records know nothing of earlier picks, so the children already among the new
      // bookings are marked to keep them out of the left list.
      for (int i = 0; i < lbxNewBookings->count(); ++i) {
        SetChosen(lbxNewBookings->item(i)->data(Qt::UserRole).toInt(), true);
      }
    }
    Children = AllChildren.get();
  } else {
    Children = SiteChildren.get();
  }
  FillSortedNames();
  ApplyFilter();
}

bool TAddBookingsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lbxChildren->viewport() && event->type() == QEvent::MouseButtonPress) {
    const QModelIndex index =
        lbxChildren->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // A press on empty space gives -1, which makes lbxChildrenDblClick do nothing.
    ClickedIndex = index.isValid() ? index.row() : -1;
  } else if (watched == edtBarcode && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Guarded([this] { edtBarcodeEnter(); });
      // Enter is used up here, so neither the field nor the dialog handles it as well. Other
      // events go on to the base class.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Answers true once the bookings have been saved, since accept is called just after
// AddSessionBookings returns; Cancel gives false.
bool ShowAddBookingsDlg(TVyDataModule& gateway, QWidget* owner, int scaleNum, int32_t sessTypeID,
                        int32_t sessionDate) {
  TAddBookingsDlg dlg(gateway, owner, sessTypeID, sessionDate);
  if (scaleNum != 10) {
    ScaleWidget(&dlg, scaleNum);
  }
  dlg.FormShow();
  CentreWindow(&dlg);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace qb
