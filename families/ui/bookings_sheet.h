#pragma once
// The customer page's Bookings tab: the bookings of all the shown family's
// children, one row per week, session type and child with the attendance
// code of each weekday, read in the main thread when the tab shows another
// family.

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "families/weekly_bookings.h"

class QPushButton;
class QTreeView;

namespace qb {

class TCustomerFrame;
class TVyDataModule;

class TBookingsSheet;

// A virtual view's rows: the texts of a row are made when it is shown.
class TBookingsModel : public QAbstractTableModel {
 public:
  explicit TBookingsModel(TBookingsSheet& sheet);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The row count set anew from the sheet's list.
  void Reset();

 private:
  TBookingsSheet& sheet_;
};

class TBookingsSheet : public QWidget {
  Q_OBJECT

 public:
  TBookingsSheet(TCustomerFrame& page, TVyDataModule& gateway, QWidget* parent);
  ~TBookingsSheet() override;

  QPushButton* btnPrintBookings;
  QTreeView* lvwBookings;
  TBookingsModel* Model;

  std::unique_ptr<TWeeklyBookingsList> Bookings;
  TIntegerList BookedSessTypes;
  std::unique_ptr<TShortStringList> SessionNames;
  bool SessionNamesLoaded = false;
  int32_t BookingsToday = 0;
  // The shown family's children's first names with their ChildIDs, read
  // again only when the family changed; null when no family is shown.
  std::unique_ptr<TShortStringList> Children;
  bool Destroying = false;

  // Refresh of the tab when it is shown.
  void Refresh();
  void LoadBookings();
  void btnPrintBookingsClick();
  // Row texts: "Week Ended", "Child", "Session Type", Monday to Friday.
  QString lvwBookingsData(int row, int column) const;

 private:
  void Clear();
  void SelectCurrentWeek();

  TCustomerFrame& page_;
  TVyDataModule& gateway_;
  int32_t childrenFor_ = 0;
};

}  // namespace qb
