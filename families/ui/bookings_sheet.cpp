/*
 * Shows one family's weekly bookings in a list that holds no cell texts of its own. Refresh
 * compares the page's ParentID with BookingsShownFor and either loads the bookings or clears the
 * tab. LoadBookings fills the child names, the bookings and the session names, and the model then
 * answers the view out of those same members through lvwBookingsData. The model keeps no copy, so
 * a change of Bookings has to be followed by Model->Reset() before the view asks for rows again.
 */
#include "families/ui/bookings_sheet.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>

#include "core/day_numbers.h"
#include "families/ui/customer_frame.h"
#include "families/ui/list_views.h"
#include "platform/rtl/date_time.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

// Shared by the widths, the titles and the model. A new column also needs a case in
// lvwBookingsData, which takes every column from 3 up as a weekday.
constexpr int kColumnCount = 8;
constexpr int kColumnWidths[kColumnCount] = {84, 78, 156, 55, 55, 55, 55, 55};
const char* const kColumnTitles[kColumnCount] = {"Week Ended", "Child", "Session Type", "Mon",
                                                 "Tue",        "Wed",   "Thu",          "Fri"};
const QColor kSilver(0xC0, 0xC0, 0xC0);

}  // namespace

TBookingsModel::TBookingsModel(TBookingsSheet& sheet)
    : QAbstractTableModel(&sheet), sheet_(sheet) {}

int TBookingsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent has no rows. A null Bookings counts as an empty list.
  return parent.isValid() || !sheet_.Bookings ? 0 : sheet_.Bookings->Count();
}

int TBookingsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TBookingsModel::data(const QModelIndex& index, int role) const {
  // Once this test has passed, Bookings is not null and the row is within it, which the shading
  // test below relies on.
  if (!index.isValid() || sheet_.Destroying || index.row() >= rowCount()) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return sheet_.lvwBookingsData(index.row(), index.column());
  }
  if (role == Qt::BackgroundRole && (*sheet_.Bookings)[index.row()]->Shaded) {
    return kSilver;
  }
  return {};
}

QVariant TBookingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < kColumnCount) {
    return QString::fromLatin1(kColumnTitles[section]);
  }
  return {};
}

// The sheet has already swapped its list when it calls this. The pair makes the view drop its
// indexes and selection and ask for the row count again, so a row can be selected only afterwards.
void TBookingsModel::Reset() {
  beginResetModel();
  endResetModel();
}

TBookingsSheet::TBookingsSheet(TCustomerFrame& page, TVyDataModule& gateway, QWidget* parent)
    : QWidget(parent), page_(page), gateway_(gateway) {
  setObjectName(QStringLiteral("pnlBookings"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout();
  btnPrintBookings = new QPushButton(QStringLiteral("View Report"), this);
  btnPrintBookings->setObjectName(QStringLiteral("btnPrintBookings"));
  top->addWidget(btnPrintBookings);
  top->addStretch();
  layout->addLayout(top);
  Model = new TBookingsModel(*this);
  lvwBookings = new QTreeView(this);
  lvwBookings->setObjectName(QStringLiteral("lvwBookings"));
  lvwBookings->setModel(Model);
  lvwBookings->setRootIsDecorated(false);
  lvwBookings->setUniformRowHeights(true);
  lvwBookings->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwBookings->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwBookings->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < kColumnCount; ++c) {
    lvwBookings->setColumnWidth(c, kColumnWidths[c]);
  }
  layout->addWidget(lvwBookings, 1);
  connect(btnPrintBookings, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnPrintBookingsClick(); }); });
}

TBookingsSheet::~TBookingsSheet() {
  // Set before the members are destroyed. The view and the model are children of this widget and
  // are deleted later, by the base class destructor.
  Destroying = true;
}

void TBookingsSheet::Refresh() {
  if (page_.BookingsShownFor == page_.ParentID) {
    return;
  }
  if (page_.ParentID != 0) {
    LoadBookings();
  } else {
    Clear();
  }
  // Noted only after the load has returned. If LoadBookings throws, the old value stays and the
  // next Refresh tries again.
  page_.BookingsShownFor = page_.ParentID;
}

// Resetting childrenFor_ makes the next family read its children afresh. The session names and
// BookingsToday are kept, as they do not belong to one family.
void TBookingsSheet::Clear() {
  Bookings.reset();
  Children.reset();
  childrenFor_ = 0;
  Model->Reset();
}

void TBookingsSheet::LoadBookings() {
  // The previous rows go first, so they are not left under the new family if it has no children or
  // the load throws.
  if (Model->rowCount() > 0) {
    Bookings.reset();
    Model->Reset();
  }
  if (childrenFor_ != page_.ParentID || !Children) {
    Children = LoadParentChildren(gateway_, page_.ParentID);
    childrenFor_ = page_.ParentID;
  }
  TIntegerList childIDs;
  FamilyChildIDs(*Children, childIDs);
  if (childIDs.Count() == 0) {
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor restores the cursor on every way out from here, exceptions included.
  struct RestoreCursor {
    ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
  } restore;
  TIntegerList types;
  std::unique_ptr<TWeeklyBookingsList> list = LoadWeeklyBookings(gateway_, childIDs, types);
  Bookings = std::move(list);
  if (Bookings->Count() > 0) {
    // The session names are read again only when a type has not been seen. With 3 and 7 cached, a
    // family using 7 needs no read, while one using 7 and 9 does. The cache then becomes 7 and 9,
    // so 3 is forgotten.
    bool known = SessionNamesLoaded;
    for (int i = 0; known && i < types.Count(); ++i) {
      known = BookedSessTypes.IndexOf(types[i]) >= 0;
    }
    if (!known) {
      SessionNamesLoaded = true;
      SessionNames = LoadSessionNames(gateway_, types);
      BookedSessTypes.Clear();
      for (int i = 0; i < types.Count(); ++i) {
        BookedSessTypes.Add(types[i]);
      }
    }
  }
  Model->Reset();
  if (Bookings->Count() > 0) {
    SelectCurrentWeek();
  }
}

void TBookingsSheet::SelectCurrentWeek() {
  // The date is fetched once and kept for the life of the sheet. If the server cannot give it, the
  // local clock's date is used instead.
  if (BookingsToday == 0) {
    try {
      BookingsToday = gateway_.ServerDate();
    } catch (const std::exception&) {
      BookingsToday = static_cast<int32_t>(DateOf(Now()));
    }
  }
  const int32_t weekEnd = WeekEndingSunday(BookingsToday);
  // Searching from the end finds the last row not later than this week. With week ends 10, 17, 24
  // and 31 and this week ending on 24, the row of 24 is selected; with 24 absent it would be 17.
  // If all rows lie in later weeks, nothing is selected.
  for (int i = Bookings->Count() - 1; i >= 0; --i) {
    if ((*Bookings)[i]->WeekEnd <= weekEnd) {
      const QModelIndex index = Model->index(i, 0);
      lvwBookings->setCurrentIndex(index);
      lvwBookings->scrollTo(index);
      return;
    }
  }
}

QString TBookingsSheet::lvwBookingsData(int row, int column) const {
  if (Destroying || !Bookings || row >= Bookings->Count()) {
    return {};
  }
  const TWeeklyBooking& item = *(*Bookings)[row];
  switch (column) {
    case 0:
      return QString::fromStdString(DayNoToText(item.WeekEnd));
    case 1:
      return Children ? QString::fromStdString(Children->StringOfData(item.ChildID)) : QString();
    case 2:
      return SessionNames ? QString::fromStdString(SessionNames->StringOfData(item.SessTypeID))
                          : QString();
    default:
      // Column 3 is Monday and reads DayStatus[0]; column 7 is Friday and reads DayStatus[4].
      return QString::fromStdString(DayStatusText(item.DayStatus[static_cast<size_t>(column - 3)]));
  }
}

}  // namespace qb
