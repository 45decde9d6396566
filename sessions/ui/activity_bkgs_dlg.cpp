/*
 * A dialog moves the children of one session in and out of its activities and writes each change
 * to the server as it is made. FormShow loads Children, Activities and Bookings, and the Refresh
 * methods rebuild the widgets from them. BookingRows holds plain pointers into Bookings in display
 * order, and the list model and its delegate read from it, so RefreshBookings must follow a change
 * to Bookings. SessionDate and SessTypeID must be set before FormShow, since the loads, the
 * statements and the reports use them.
 */
#include "sessions/ui/activity_bkgs_dlg.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "core/day_numbers.h"
#include "core/integer_list.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_utils.h"
#include "reports/forms/activities_list_report.h"
#include "reports/forms/child_med_contact_report.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "sessions/child_list.h"
#include "sessions/ui/print_activity_dlg.h"
#include "sessions/ui/session_activities_dlg.h"
#include "shell/app_exception.h"
#include "shell/preview/direct_print.h"
#include "shell/preview/report_recordsets.h"

namespace qb {

namespace {

// The Sql, Text and Caption values are message table numbers. The arguments given to Format at
// each use must match the statement's placeholders in number and order.
constexpr int kInsertBookingSql = 64946;
constexpr int kDeleteBookingSql = 64947;
constexpr int kActivityNamesSql = 64948;
constexpr int kAllActivitiesNamesSql = 64949;
constexpr int kParentsSql = 64950;
constexpr int kChildrenSql = 64951;
constexpr int kMedicalNotesSql = 64952;
constexpr int kNoChildText = 222;
constexpr int kNoChildCaption = 33;
constexpr int kNoActivityText = 19;
constexpr int kNoActivityCaption = 36;
constexpr int kNoBookingText = 109;
constexpr int kNoBookingCaption = 237;
// A second text role lets this one-column model hand the delegate both halves of a row.
constexpr int kActivityRole = Qt::UserRole + 1;

}  // namespace

// The bookings list: child names and their activities, in BookingRows order.
class TBookingRowsModel : public QAbstractListModel {
 public:
  explicit TBookingRowsModel(TActivityBkgsDlg& dlg) : QAbstractListModel(&dlg), dlg_(dlg) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(dlg_.BookingRows.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // A view may still ask for a row that the last change removed, so the range is checked before
    // BookingRows is indexed.
    if (!index.isValid() || index.row() >= static_cast<int>(dlg_.BookingRows.size())) {
      return {};
    }
    const TActivityBooking* booking = dlg_.BookingRows[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) {
      return QString::fromStdString(dlg_.ChildName(booking->ChildID));
    }
    if (role == kActivityRole) {
      // Activities is null until FormShow has loaded it; an activity that is not found gives an
      // empty text rather than a failure.
      const TActivity* activity =
          dlg_.Activities ? dlg_.Activities->FindByID(booking->ActivityID) : nullptr;
      return activity ? QString::fromStdString(activity->Activity) : QString();
    }
    return {};
  }
  // Called once BookingRows has been replaced. The view drops its old indexes and selection and
  // reads all rows afresh, so no single insertions or removals have to be announced.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  TActivityBkgsDlg& dlg_;
};

namespace {

// A bookings row: the child's name up to 7/12 of the width, a vertical
// line, then the activity's name.
class TBookingRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : option.palette.text().color());
    // The sum is done in whole pixels. With left 0 and right 119 the line falls at 119 * 7 / 12 =
    // 69; the name gets 67 pixels from 2 on, and the activity 46 pixels from 73 on.
    const int split = (r.right() - r.left()) * 7 / 12 + r.left();
    painter->drawText(QRect(r.left() + 2, r.top(), split - r.left() - 2, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    painter->drawLine(split, r.top(), split, r.bottom());
    painter->drawText(QRect(split + 4, r.top(), r.right() - split - 4, r.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, index.data(kActivityRole).toString());
    painter->restore();
  }
};

// Wraps a click handler so that an exception, such as a failed statement, ends in HandleException
// and does not travel through Qt's event loop. The returned lambda takes no arguments, so it fits
// signals that carry some.
template <class F>
auto GuardedSlot(F f) {
  return [f] {
    try {
      f();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  };
}

}  // namespace

TActivityBkgsDlg::TActivityBkgsDlg(TVyDataModule& gateway, QWidget* owner)
    : QDialog(owner),
      Children(std::make_unique<TChildList>()),
      Bookings(std::make_unique<TActivityBkgsList>()),
      gateway_(gateway) {
  setObjectName("ActivityBkgsDlg");
  if (windowIcon().isNull()) {
    // The platform's list icon stands in for the form's own.
    setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  }
  auto* grid = new QGridLayout(this);
  lblSelectActivity = new QLabel("Select Activity", this);
  cboActivityID = new QComboBox(this);
  cboActivityID->setObjectName("cboActivityID");
  lblChildrenOnActivity = new QLabel("Children on Activity this Session", this);
  lbxChildren = new QListWidget(this);
  lbxChildren->setObjectName("lbxChildren");
  lbxChildren->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The widget orders the names itself, so a row number says nothing about the position in
  // Children; each item carries its ChildID instead.
  lbxChildren->setSortingEnabled(true);
  lbxBookings = new QListView(this);
  lbxBookings->setObjectName("lbxBookings");
  lbxBookings->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbxBookings->setUniformItemSizes(true);
  // The dialog is the model's parent and frees it, while the list view merely uses it.
  rowsModel_ = new TBookingRowsModel(*this);
  lbxBookings->setModel(rowsModel_);
  lbxBookings->setItemDelegate(new TBookingRowDelegate(lbxBookings));
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    return b;
  };
  btnAdd = button("btnAdd", ">");
  btnAddAll = button("btnAddAll", ">>");
  btnDelete = button("btnDelete", "<");
  btnDeleteAll = button("btnDeleteAll", "<<");
  btnMore = button("btnMore", "More...");
  sbtnPrint = new QToolButton(this);
  sbtnPrint->setObjectName("sbtnPrint");
  sbtnPrint->setText("Print");
  // No activity is chosen at the start. cboActivityIDChange enables both buttons once one is.
  btnAdd->setEnabled(false);
  btnAddAll->setEnabled(false);

  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  for (QPushButton* b : {btnAdd, btnAddAll, btnDelete, btnDeleteAll}) {
    arrows->addWidget(b);
  }
  arrows->addStretch();
  grid->addWidget(lblSelectActivity, 0, 0);
  grid->addWidget(cboActivityID, 0, 2);
  grid->addWidget(btnMore, 0, 3);
  grid->addWidget(sbtnPrint, 0, 4);
  grid->addWidget(lblChildrenOnActivity, 1, 2, 1, 3);
  grid->addWidget(lbxChildren, 2, 0);
  grid->addLayout(arrows, 2, 1);
  grid->addWidget(lbxBookings, 2, 2, 1, 3);
  resize(620, 420);

  // Connected without the guard because the handler just switches two buttons and never calls the
  // server.
  connect(cboActivityID, &QComboBox::currentIndexChanged, this, [this] { cboActivityIDChange(); });
  connect(btnAdd, &QPushButton::clicked, this, GuardedSlot([this] {
            if (!IsRepeatClick(btnAdd))
              AddBookings(false);
          }));
  connect(btnAddAll, &QPushButton::clicked, this, GuardedSlot([this] {
            if (!IsRepeatClick(btnAddAll))
              AddBookings(true);
          }));
  connect(btnDelete, &QPushButton::clicked, this, GuardedSlot([this] {
            if (!IsRepeatClick(btnDelete))
              DeleteBookings(false);
          }));
  connect(btnDeleteAll, &QPushButton::clicked, this, GuardedSlot([this] {
            if (!IsRepeatClick(btnDeleteAll))
              DeleteBookings(true);
          }));
  // A double click books the child under it as ">" would, but does nothing while several rows are
  // selected, so a stray double click cannot book a whole selection.
  connect(lbxChildren, &QListWidget::itemDoubleClicked, this, GuardedSlot([this] {
            if (lbxChildren->selectedItems().size() <= 1 && lbxChildren->currentItem() &&
                lbxChildren->currentItem()->isSelected()) {
              AddBookings(false);
            }
          }));
  connect(btnMore, &QPushButton::clicked, this, GuardedSlot([this] { btnMoreClick(); }));
  connect(sbtnPrint, &QToolButton::clicked, this, GuardedSlot([this] { sbtnPrintClick(); }));
}

// The list lets go of its rows before the lists they read are freed.
TActivityBkgsDlg::~TActivityBkgsDlg() {
  lbxBookings->setModel(nullptr);
}

std::string TActivityBkgsDlg::ChildName(int32_t childID) const {
  const TChildListRec* child = Children->FindByChildID(childID);
  return child ? child->Name : std::string();
}

// The order matters: RefreshChildren dereferences Activities and asks Bookings who is booked, so
// both must be loaded before it runs. Bookings is emptied first so that a second call does not add
// the rows again.
void TActivityBkgsDlg::FormShow() {
  setWindowTitle(QString::fromStdString("Activity Bookings - [" +
                                        gateway_.GetSessionName(SessTypeID) + ", " +
                                        LongDateText(SessionDate) + "]"));
  Children->LoadSessionChildren(gateway_, SessionDate, SessTypeID);
  Activities = LoadSessionActivities(gateway_, SessionDate, SessTypeID);
  RefreshActivities();
  Bookings->Clear();
  LoadActivityBookings(gateway_, *Bookings, SessionDate, SessTypeID);
  RefreshChildren();
  RefreshBookings();
}

void TActivityBkgsDlg::RefreshActivities() {
  // The choice is remembered by ActivityID, not by index, because the indexes shift when
  // activities are added or dropped.
  const QVariant remembered = cboActivityID->currentData();
  // Clearing and filling the box would otherwise fire currentIndexChanged and run
  // cboActivityIDChange for passing states.
  const QSignalBlocker blocker(cboActivityID);
  cboActivityID->clear();
  std::vector<const TActivity*> running;
  for (const TActivity* activity : *Activities) {
    if (activity->Selected) {
      running.push_back(activity);
    }
  }
  std::sort(running.begin(), running.end(),
            [](const TActivity* a, const TActivity* b) { return a->ActivityID < b->ActivityID; });
  for (const TActivity* activity : running) {
    cboActivityID->addItem(QString::fromStdString(activity->Activity), activity->ActivityID);
  }
  // Adding the first item to an empty combo box makes it current, so the index is set in each
  // case: to the remembered activity, or to -1 when there was none or it no longer runs.
  const int index = remembered.isValid() ? cboActivityID->findData(remembered) : -1;
  cboActivityID->setCurrentIndex(index);
  // The signals are blocked, so the buttons must be disabled by hand when the remembered activity
  // has gone. Without a remembered activity they were disabled already.
  if (index < 0 && remembered.isValid()) {
    btnAdd->setEnabled(false);
    btnAddAll->setEnabled(false);
  }
}

void TActivityBkgsDlg::cboActivityIDChange() {
  const bool chosen = cboActivityID->currentIndex() >= 0;
  btnAdd->setEnabled(chosen);
  btnAddAll->setEnabled(chosen);
}

// Lists the children that ChildBookedInto does not report for these activities. The list is
// derived from Children, Bookings and Activities, so it is rebuilt after bookings are added or
// deleted.
void TActivityBkgsDlg::RefreshChildren() {
  lbxChildren->clear();
  for (const TChildListRec* child : *Children) {
    if (!Bookings->ChildBookedInto(child->ChildID, *Activities)) {
      auto* item = new QListWidgetItem(QString::fromStdString(child->Name));
      item->setData(Qt::UserRole, child->ChildID);
      lbxChildren->addItem(item);
    }
  }
}

void TActivityBkgsDlg::RefreshBookings() {
  BookingRows.assign(Bookings->begin(), Bookings->end());
  // Rows are grouped by activity and sorted by name within it. A child missing from Children has
  // an empty name and comes first in its group; children of the same name keep their order from
  // Bookings.
  std::stable_sort(BookingRows.begin(), BookingRows.end(),
                   [this](const TActivityBooking* a, const TActivityBooking* b) {
                     if (a->ActivityID != b->ActivityID) {
                       return a->ActivityID < b->ActivityID;
                     }
                     return ChildName(a->ChildID) < ChildName(b->ChildID);
                   });
  rowsModel_->Reset();
}

// Books the selected children, or all listed ones, into the chosen activity. The items are
// gathered before anything is written. With "all" and an empty list no message about children
// appears and the loop has nothing to do.
void TActivityBkgsDlg::AddBookings(bool all) {
  std::vector<QListWidgetItem*> items;
  for (int i = 0; i < lbxChildren->count(); ++i) {
    if (all || lbxChildren->item(i)->isSelected()) {
      items.push_back(lbxChildren->item(i));
    }
  }
  if (items.empty() && !all) {
    MsgBoxIds(this, kNoChildText, kNoChildCaption, MB_OK);
    return;
  }
  // The buttons are disabled without an activity, but a double click on a child gets here all the
  // same.
  if (cboActivityID->currentIndex() < 0) {
    MsgBoxIds(this, kNoActivityText, kNoActivityCaption, MB_OK);
    return;
  }
  const int32_t activityID = cboActivityID->currentData().toInt();
  TWaitCursor wait;
  // What was written before a failure stays written and listed.
  struct Refresh {
    TActivityBkgsDlg* dlg;
    ~Refresh() {
      dlg->RefreshBookings();
      dlg->RefreshChildren();
    }
  } refresh{this};
  for (QListWidgetItem* item : items) {
    const int32_t childID = item->data(Qt::UserRole).toInt();
    // The server comes first: if the insert throws, Bookings does not gain a booking the server
    // lacks, and the remaining children are left alone.
    gateway_.ExecuteSQL(
        Format(LoadStr(kInsertBookingSql), SessionDate, SessTypeID, childID, activityID));
    Bookings->Add(std::make_unique<TActivityBooking>(TActivityBooking{childID, activityID}));
  }
}

// Deletes the selected bookings, or all of them. It works on its own copy of the pointers, so
// taking bookings out of Bookings does not disturb the loop.
void TActivityBkgsDlg::DeleteBookings(bool all) {
  std::vector<TActivityBooking*> rows;
  const QModelIndexList selected = lbxBookings->selectionModel()->selectedRows();
  if (all) {
    rows = BookingRows;
  } else {
    for (const QModelIndex& index : selected) {
      // A view row is an index into BookingRows, because the model shows that vector in its own
      // order.
      rows.push_back(BookingRows[static_cast<size_t>(index.row())]);
    }
  }
  if (rows.empty() && !all) {
    MsgBoxIds(this, kNoBookingText, kNoBookingCaption, MB_OK);
    return;
  }
  TWaitCursor wait;
  struct Refresh {
    TActivityBkgsDlg* dlg;
    ~Refresh() {
      dlg->lbxBookings->clearSelection();
      dlg->RefreshBookings();
      dlg->RefreshChildren();
    }
  } refresh{this};
  for (TActivityBooking* booking : rows) {
    // The statement reads the booking's fields, so it must run before Remove. If it throws, this
    // booking and the later ones stay in the list.
    gateway_.ExecuteSQL(Format(LoadStr(kDeleteBookingSql), SessionDate, SessTypeID,
                               booking->ChildID, booking->ActivityID));
    // The row list still points at the booking until the refresh.
    Bookings->Remove(booking);
  }
}

void TActivityBkgsDlg::btnMoreClick() {
  TSessionActivitiesDlgForm dlg(gateway_, this);
  // The other dialog works on this dialog's own list through a plain pointer, so RefreshActivities
  // can read the outcome from the same object afterwards.
  dlg.Activities = Activities.get();
  dlg.SessionDate = SessionDate;
  dlg.SessTypeID = SessTypeID;
  if (ScaleNumerator != 10) {
    ScaleWidget(&dlg, ScaleNumerator);
  }
  dlg.FormShow();
  if (dlg.exec() == QDialog::Accepted) {
    // Reached on acceptance; after a cancel the widgets stay as they are. The bookings are read
    // again from the server, and RefreshBookings then replaces the row pointers that Clear made
    // stale.
    RefreshActivities();
    Bookings->Clear();
    LoadActivityBookings(gateway_, *Bookings, SessionDate, SessTypeID);
    RefreshBookings();
  }
}

void TActivityBkgsDlg::sbtnPrintClick() {
  TPrintActivityRequest request;
  request.List = Activities.get();
  request.GroupsMode = 0;
  // An answer of 0 means nothing is printed. Otherwise ReportKind 1 picks the medical report, and
  // other values pick the names listing.
  if (ShowPrintActivityDlg(this, request) == 0) {
    return;
  }
  if (request.ReportKind == 1) {
    PrintMedicalDetails(request);
  } else {
    PrintNamesListing(request);
  }
}

void TActivityBkgsDlg::PrintMedicalDetails(const TPrintActivityRequest& request) {
  TIntegerList childIDs;
  // Sorting and uniqueness are switched on before the first Add, so a child found twice appears
  // once in the id text that the queries share.
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  std::string heading;
  if (request.SelectedID != 0) {
    for (const TActivityBooking* booking : *Bookings) {
      if (booking->ActivityID == request.SelectedID) {
        childIDs.Add(booking->ChildID);
      }
    }
    const TActivity* activity = Activities->FindByID(request.SelectedID);
    heading = activity ? activity->Activity : std::string();
  } else {
    // SelectedID 0 takes all children of the session, including those who are not booked into an
    // activity.
    for (const TChildListRec* child : *Children) {
      childIDs.Add(child->ChildID);
    }
    heading = "(All Activities)";
  }
  const std::string ids = childIDs.GetCommaText();
  TrptChildDetailsForActivity report(gateway_);
  report.SessionDate = SessionDate;
  report.SessionTypeName = gateway_.GetSessionName(SessTypeID);
  report.GroupText = heading;
  // The report gets a plain pointer to these options, so the local owner has to live until
  // printing is done.
  std::unique_ptr<TChildBooleanOptionsList> options = gateway_.GetChildrenBooleanOptions(0, 0, ids);
  report.ChildOptions = options.get();
  report.adodsParents.SetRecordset(GetReportRecordset(gateway_, Format(LoadStr(kParentsSql), ids)));
  report.adodsParents.SetSort("FamilyName");
  report.adodsChildren.SetRecordset(
      GetReportRecordset(gateway_, Format(LoadStr(kChildrenSql), ids)));
  report.adodsChildNotes.SetRecordset(
      GetReportRecordset(gateway_, Format(LoadStr(kMedicalNotesSql), ids)));
  PrintReportDirect(*report.QuickRep1);
  report.CloseDataSets();
}

void TActivityBkgsDlg::PrintNamesListing(const TPrintActivityRequest& request) {
  // SelectedID 0 picks the statement for all activities, which takes one argument fewer.
  const std::string sql =
      request.SelectedID != 0
          ? Format(LoadStr(kActivityNamesSql), SessionDate, SessTypeID, request.SelectedID)
          : Format(LoadStr(kAllActivitiesNamesSql), SessionDate, SessTypeID);
  TrptActivitiesList report;
  report.SessionDate = SessionDate;
  report.SessionTypeName = gateway_.GetSessionName(SessTypeID);
  report.ReportDate = gateway_.ServerDate();
  // Both lists are lent to the report and stay this dialog's; the report is a local that goes away
  // first.
  report.Children = Children.get();
  report.Activities = Activities.get();
  report.adodsChildren.SetRecordset(GetReportRecordset(gateway_, sql));
  PrintReportDirect(*report.QuickRep1);
  report.adodsChildren.Close();
}

// The scaling is applied to the finished widgets before FormShow fills them. FormShow is not
// guarded here, so a failed load reaches the caller before the dialog appears.
void ShowActivityBkgsDlg(TVyDataModule& gateway, int scaleNumerator, int32_t sessTypeID,
                         int32_t sessionDate) {
  TActivityBkgsDlg dlg(gateway, nullptr);
  dlg.SessionDate = sessionDate;
  dlg.SessTypeID = sessTypeID;
  dlg.ScaleNumerator = scaleNumerator;
  if (scaleNumerator != 10) {
    ScaleWidget(&dlg, scaleNumerator);
    // The row height is 16 pixels at scale 10; a scale of 15 gives 24.
    dlg.lbxBookings->setStyleSheet(
        QString("QListView::item { height: %1px; }").arg(MulDiv(16, scaleNumerator, 10)));
  }
  dlg.FormShow();
  CentreWindow(&dlg);
  dlg.exec();
}

}  // namespace qb
