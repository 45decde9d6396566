/*
 * Lists a family's attendance records and, for the selected one, its history and entitlement
 * adjustments, and carries out the queries, cancellations and pass-backs asked for by the buttons.
 * Refresh compares the family and a stamp of its newest history to decide on a reload;
 * LoadAttendanceRecords then fills the upper list and selects a row, and that selection fills the
 * two lower lists. versions_ runs parallel to the history rows, oldest first, so the two are
 * cleared and filled together. Handlers find their record by the number kept in the selected row's
 * user data.
 */
#include "families/ui/attendances_tab.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "families/text_memo.h"
#include "families/ui/cpofr_dlgs.h"
#include "families/ui/customer_frame.h"
#include "families/ui/list_views.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/currency_text.h"
#include "platform/rtl/date_text.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format.h"
#include "platform/ui/beep.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/tree_rows.h"
#include "platform/ui/updates_suspended.h"
#include "platform/ui/wait_cursor.h"
#include "server/lookup_lists.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/ui/attendance_details_form.h"
#include "shell/app_exception.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

constexpr int kNotPassedBackCaption = 70754;

// Gives one row per child with the time of its newest history; a child without history has no row.
// The ids go in as a comma-separated list, which must not be empty, as "In ()" is not valid SQL.
const char* const kSqlStamp =
    "SELECT AttendanceRecords.ChildID, Max(AttendanceHistory.Updated) AS MaxOfUpdated\r\nFROM "
    "AttendanceRecords INNER JOIN AttendanceHistory ON AttendanceRecords.RecordNo = "
    "AttendanceHistory.RecordNo\r\nGROUP BY AttendanceRecords.ChildID\r\nHAVING "
    "(((AttendanceRecords.ChildID) In (%s)));";
const char* const kSqlRecords =
    "SELECT * FROM AttendanceRecords\r\nWHERE ((AttendanceRecords.ChildID) In (%s));";
// No order is asked for; LoadAttendanceHistory sorts the rows itself.
const char* const kSqlHistory =
    "SELECT AttendanceHistory.Updated, AttendanceHistory.AttendanceStatus, "
    "AttendanceHistory.CCBPaymentStatus, AttendanceHistory.JFAPaymentStatus, "
    "AttendanceHistory.CCBTotalFeeReduction, AttendanceHistory.JFATotalEntitlement, "
    "AttendanceHistory.CCBTotalHours, AttendanceHistory.JFATotalHours, "
    "AttendanceHistory.CCBPercentage, AttendanceHistory.CCBLDCPartTimeRate, "
    "AttendanceHistory.CCBIneligible, AttendanceHistory.CCRTotalFeeReduction\r\nFROM "
    "AttendanceHistory\r\nWHERE (((AttendanceHistory.RecordNo)=%d));";
const char* const kSqlRecord =
    "SELECT * FROM AttendanceRecords\r\nWHERE ((AttendanceRecords.RecordNo)=%d);";
// btnCancelAttendanceClick reads these columns by position, so their order here must stay as it
// is.
const char* const kSqlRecordState =
    "SELECT AttendanceRecords.WeekEnd, AttendanceRecords.AttendanceStatus, "
    "AttendanceRecords.Cancelled\r\nFROM AttendanceRecords\r\nWHERE "
    "(((AttendanceRecords.RecordNo)=%d));";
const char* const kSqlCPOFRs =
    "SELECT CPOFR.CPOFRID, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, EntitlementAdjustmentId, "
    "CPOFRStatusID, AdjIncurredDate, UpdatedLT, ReversalId\r\nFROM CPOFR\r\nWHERE "
    "((CPOFR.AttRecNo)=%d);";
// Read by position in btnCPOFRClick: column 0 is the record number, 1 and 2 are the sums.
const char* const kSqlFeeReductions =
    "SELECT WeeklyCharges.AttRecNo, Sum(WeeklyCharges.CCB) AS SumOfCCB, Sum(WeeklyCharges.CCR) "
    "AS SumOfCCR\r\nFROM WeeklyCharges\r\nGROUP BY WeeklyCharges.AttRecNo\r\nHAVING "
    "(((WeeklyCharges.AttRecNo)=%d));";
const char* const kSqlCPOFRStatus =
    "SELECT CPOFR.CPOFRStatusID FROM CPOFR\r\nWHERE ((CPOFR.CPOFRID)=%d);";

// A value of AttendanceStatus, the only one that btnCancelAttendanceClick lets through. The two
// constants below belong to CPOFRStatusID instead.
constexpr int kProcessed = 3;
constexpr int kCPOFRBeingProcessed = 2;
constexpr int kCPOFRPending = 1;

// The columns of lvwAttRecs, in the order of the captions given to NewReportList in the
// constructor. A column added or moved must change in both places, or texts and alignment land
// under the wrong heading.
enum TRecColumn {
  rcWeek,
  rcFunding,
  rcChild,
  rcSess,
  rcAbs,
  rc24Hr,
  rcFee,
  rcTotal,
  rcHrs,
  rcSCCB,
  rcJFAHrs,
  rcJFAFee,
  rcChildren,
  rcStatus,
};

// An attendance record as the list shows it.
struct TCCMSAttendance {
  // WeekEnd is a day number, shown through DayNoToText and compared as a plain integer.
  int32_t RecordNo = 0, ChildID = 0, LocationID = 0, CareType = 0, WeekEnd = 0;
  Currency FeeForAllChargedHours, TotalFee, FeeForAllChargedJFAHours;
  double ChargedHours = 0, ChargedJFAHours = 0;
  std::string IncreaseEntitlementReason;
  int32_t NumberofAbsences = 0, ClaimedPeriodsOf24HourCare = 0, ClaimedMultipleChildCount = 0;
  int32_t SessCount = 0, AttendanceStatus = 0;
  bool Cancelled = false;
};

// The four readers from here on turn a null column into zero or an empty text, so a row with gaps
// can still be listed and sorted.
int32_t IntOrZero(const Field& f) {
  return f.IsNull() ? 0 : f.AsInteger();
}
double DoubleOrZero(const Field& f) {
  return f.IsNull() ? 0 : f.AsDouble();
}
Currency MoneyOrZero(const Field& f) {
  return f.IsNull() ? Currency() : f.AsCurrency();
}
std::string TextOrEmpty(const Field& f) {
  return f.IsNull() ? std::string() : f.AsString();
}

QString Money(Currency value) {
  return Utf8Text(CurrToStrF(value, TFloatFormat::ffCurrency, 2));
}
// Shown to four significant digits: 37.5 stays 37.5.
QString Hours(double value) {
  return Utf8Text(FloatToStrF(value, TFloatFormat::ffGeneral, 4, 1));
}
// The value is already a percentage and is not multiplied: 85 shows as 85.00%.
QString Percent(double value) {
  return Utf8Text(FloatToStrF(value, TFloatFormat::ffFixed, 5, 2) + "%");
}

// The records listed: all but those cancelled before they were sent.
// Each column is looked up once, then read row by row.
std::vector<TCCMSAttendance> ReadAttendances(Recordset& rs) {
  std::vector<TCCMSAttendance> records;
  if (rs.Eof()) {
    return records;
  }
  Fields& f = rs.Fields();
  const Field &cancelled = f["Cancelled"], &status = f["AttendanceStatus"],
              &recordNo = f["RecordNo"], &childID = f["ChildID"], &locationID = f["LocationID"],
              &careType = f["CareType"], &weekEnd = f["WeekEnd"],
              &chargedFee = f["FeeForAllChargedHours"], &totalFee = f["TotalFee"],
              &jfaFee = f["FeeForAllChargedJFAHours"], &standard = f["ChargedStandardHours"],
              &nonStandard = f["ChargedNonStandardHours"],
              &jfaStandard = f["ChargedJFAStandardHours"],
              &jfaNonStandard = f["ChargedJFANonStandardHours"],
              &reason = f["IncreaseEntitlementReason"], &absences = f["NumberofAbsences"],
              &care24 = f["ClaimedPeriodsOf24HourCare"], &children = f["ClaimedMultipleChildCount"],
              &sessions = f["SessCount"];
  records.reserve(static_cast<size_t>(rs.RecordCount()));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    TCCMSAttendance r;
    r.Cancelled = cancelled.AsBoolean();
    r.AttendanceStatus = IntOrZero(status);
    // Tested before the other columns are read. A null status has become 0 by now, so a cancelled
    // record without any status is left out as well.
    if (r.Cancelled && r.AttendanceStatus == 0) {
      continue;
    }
    r.RecordNo = recordNo.AsInteger();
    r.ChildID = IntOrZero(childID);
    r.LocationID = IntOrZero(locationID);
    r.CareType = IntOrZero(careType);
    r.WeekEnd = IntOrZero(weekEnd);
    r.FeeForAllChargedHours = MoneyOrZero(chargedFee);
    r.TotalFee = MoneyOrZero(totalFee);
    r.FeeForAllChargedJFAHours = MoneyOrZero(jfaFee);
    // Standard and non-standard hours are shown as one figure: 30 and 7.5 give 37.5, and a null
    // part counts as 0.
    r.ChargedHours = DoubleOrZero(standard) + DoubleOrZero(nonStandard);
    r.ChargedJFAHours = DoubleOrZero(jfaStandard) + DoubleOrZero(jfaNonStandard);
    r.IncreaseEntitlementReason = TextOrEmpty(reason);
    r.NumberofAbsences = IntOrZero(absences);
    r.ClaimedPeriodsOf24HourCare = IntOrZero(care24);
    r.ClaimedMultipleChildCount = IntOrZero(children);
    r.SessCount = IntOrZero(sessions);
    records.push_back(std::move(r));
  }
  return records;
}

// A record's row: its counts centred and its amounts and hours to the
// right, told by column rather than kept in every cell.
class TAttRecItem : public QTreeWidgetItem {
 public:
  // Answers the alignment role from the column number and leaves the other roles to the base
  // class. An alignment set on such a row with setTextAlignment is therefore never seen; the text
  // columns return an empty value and get the view's default.
  QVariant data(int column, int role) const override {
    if (role != Qt::TextAlignmentRole) {
      return QTreeWidgetItem::data(column, role);
    }
    switch (column) {
      case rcSess:
      case rcAbs:
      case rc24Hr:
      case rcChildren:
        return static_cast<int>(Qt::AlignHCenter | Qt::AlignVCenter);
      case rcFee:
      case rcTotal:
      case rcHrs:
      case rcJFAHrs:
      case rcJFAFee:
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
      default:
        return {};
    }
  }
};

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// The caller names the horizontal side only. Vertical centring is added because a set alignment
// replaces the default in both directions, and the text would otherwise sit at the top of the row.
void AlignColumns(QTreeWidgetItem* row, std::initializer_list<int> columns, Qt::Alignment a) {
  for (int c : columns) {
    row->setTextAlignment(c, a | Qt::AlignVCenter);
  }
}

}  // namespace

TAttendancesTab::TAttendancesTab(TCustomerFrame& frame, TVyDataModule& gateway, QWidget* sheet)
    : TCCMSSheet(frame, gateway),
      recordWidths_(std::make_unique<TTextWidths>()),
      historyWidths_(std::make_unique<TTextWidths>()) {
  auto* layout = new QVBoxLayout(sheet);
  auto* splitter = new QSplitter(Qt::Vertical, sheet);
  auto* upper = new QWidget(splitter);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  lvwAttRecs = NewReportList(upper, "lvwAttRecs",
                             {"Week", "Funding", "Child", "Sess", "Abs", "24 Hr", "Fee", "Total",
                              "Hrs", "SCCB", "JFA Hrs", "JFA Fee", "Ch'n", "Status"});
  upperLayout->addWidget(lvwAttRecs);
  auto* buttons = new QHBoxLayout();
  btnQueryAttendance = NewButton(upper, "btnQueryAttendance", "Query Attendance");
  btnCancelAttendance = NewButton(upper, "btnCancelAttendance", "Resubmit Attendance");
  btnCPOFR = NewButton(upper, "btnCPOFR", "Relinquish CCB/CCR");
  btnViewAttendance = NewButton(upper, "btnViewAttendance", "View Attendance");
  Button1 = NewButton(upper, "Button1", "Query CPOFRs");
  for (QPushButton* b :
       {btnQueryAttendance, btnCancelAttendance, btnCPOFR, btnViewAttendance, Button1}) {
    buttons->addWidget(b);
  }
  buttons->addStretch();
  upperLayout->addLayout(buttons);

  pgctlHistory = new QTabWidget(splitter);
  pgctlHistory->setObjectName(QStringLiteral("pgctlHistory"));
  // LoadAttendanceHistory fills these columns by number, 0 to 10, so the order of the captions
  // fixes those numbers.
  lvwAttHist = NewReportList(pgctlHistory, "lvwAttHist",
                             {"Updated", "Attd Status", "CCB Paymt", "CCB Hrs", "CCB", "JFA Paymt",
                              "JFA Hrs", "JFA", "CCR", "CCB%", "LDC%"});
  pgctlHistory->addTab(lvwAttHist, QStringLiteral("Attendance Record History"));
  auto* adjustments = new QWidget(pgctlHistory);
  auto* adjustmentsLayout = new QHBoxLayout(adjustments);
  lvwCPOFR = NewReportList(adjustments, "lvwCPOFR",
                           {"Updated", "Amount Adj", "Ent. AdjmtId", "Date Adjusted", "CCB", "CCR",
                            "Status", "ReversalId"});
  adjustmentsLayout->addWidget(lvwCPOFR);
  pnlCPOFRButtons = new QWidget(adjustments);
  pnlCPOFRButtons->setObjectName(QStringLiteral("pnlCPOFRButtons"));
  auto* cpofrButtons = new QVBoxLayout(pnlCPOFRButtons);
  btnViewCPOFR = NewButton(pnlCPOFRButtons, "btnViewCPOFR", "View");
  btnQueryCPOFR = NewButton(pnlCPOFRButtons, "btnQueryCPOFR", "Query");
  btnCancelCPOFR = NewButton(pnlCPOFRButtons, "btnCancelCPOFR", "Cancel");
  for (QPushButton* b : {btnViewCPOFR, btnQueryCPOFR, btnCancelCPOFR}) {
    cpofrButtons->addWidget(b);
  }
  cpofrButtons->addStretch();
  adjustmentsLayout->addWidget(pnlCPOFRButtons);
  pgctlHistory->addTab(adjustments, QStringLiteral("Entitlement Adjustments"));
  layout->addWidget(splitter);

  // The handlers that take no argument are connected from one table; btnQueryCPOFRClick needs a
  // flag and is connected apart.
  const struct {
    QPushButton* button;
    void (TAttendancesTab::*handler)();
  } commands[] = {{btnQueryAttendance, &TAttendancesTab::btnQueryAttendanceClick},
                  {btnCancelAttendance, &TAttendancesTab::btnCancelAttendanceClick},
                  {btnCPOFR, &TAttendancesTab::btnCPOFRClick},
                  {btnViewAttendance, &TAttendancesTab::btnViewAttendanceClick},
                  {Button1, &TAttendancesTab::Button1Click},
                  {btnCancelCPOFR, &TAttendancesTab::btnCancelCPOFRClick}};
  for (const auto& command : commands) {
    // The button is the connection's context, so the connection ends with the button. The handler
    // is copied into the lambda because the table is local to the constructor, and it runs under
    // Guarded so that an exception does not pass through Qt's signal code.
    QObject::connect(
        command.button, &QPushButton::clicked, command.button,
        [this, handler = command.handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }
  // True marks a real click, which is tested for repetition; btnCancelCPOFRClick calls the same
  // method with false.
  QObject::connect(btnQueryCPOFR, &QPushButton::clicked, btnQueryCPOFR,
                   [this] { Guarded([this] { btnQueryCPOFRClick(true); }); });
  // The selection signal is not connected here: LoadAttendanceRecords does that through
  // AttachSelection once the list has rows.
  QObject::connect(lvwAttRecs, &QTreeWidget::itemDoubleClicked, lvwAttRecs,
                   [this] { Guarded([this] { lvwAttRecsDblClick(); }); });
  QObject::connect(lvwAttHist, &QTreeWidget::itemDoubleClicked, lvwAttHist,
                   [this] { Guarded([this] { lvwAttHistDblClick(); }); });
}

TAttendancesTab::~TAttendancesTab() = default;

// Drops the earlier connection first, so attaching twice still leaves a single handler. The
// handler is kept off while rows are taken out and put in, or those changes could start reads of
// history for rows that are on their way out.
void TAttendancesTab::AttachSelection(bool attached) {
  QObject::disconnect(selection_);
  if (attached) {
    selection_ = QObject::connect(lvwAttRecs, &QTreeWidget::itemSelectionChanged, lvwAttRecs,
                                  [this] { Guarded([this] { lvwAttRecsSelectItem(); }); });
  }
}

// The children are read once for a family and kept until ParentID differs. childrenFor_ is set
// after the read, so a read that throws is tried again at the next call. The reference returned
// holds until the list is read for another family.
const TShortStringList& TAttendancesTab::Children() {
  if (!children_ || childrenFor_ != frame_.ParentID) {
    children_ = FamilyChildren();
    childrenFor_ = frame_.ParentID;
  }
  return *children_;
}

// Returns 0 when there is no family, no child or no history; otherwise the time of the newest
// history as an integer, which Refresh compares with the one it stored.
int32_t TAttendancesTab::AttendanceStamp() {
  if (frame_.ParentID == 0) {
    return 0;
  }
  TIntegerList childIDs;
  FamilyChildIDs(Children(), childIDs);
  // An empty list would leave the SQL with "In ()".
  if (childIDs.Count() == 0) {
    return 0;
  }
  // The newest version of any of the children's records, so that a change
  // to any child's records is seen.
  int32_t stamp = 0;
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlStamp, childIDs.GetCommaText()));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const Field& newest = rs->Fields()["MaxOfUpdated"];
    if (!newest.IsNull()) {
      stamp = std::max(stamp, DateTimeToLongTime(newest.AsDateTime()));
    }
  }
  return stamp;
}

// A new family is loaded whatever its stamp; the same family only when the stamp has changed. With
// 250 stored, a record updated at 300 makes the stamp 300 and reloads the list. The test is for a
// difference and not for a larger value, so a stamp that has fallen reloads it too.
void TAttendancesTab::Refresh() {
  const int32_t stamp = AttendanceStamp();
  if (frame_.AttendancesShownFor != frame_.ParentID) {
    if (frame_.ParentID != 0) {
      AttendancesStamp = stamp;
      LoadAttendanceRecords();
    } else {
      AttendancesStamp = 0;
      // Detached first, so that emptying the list does not call the selection handler.
      AttachSelection(false);
      ClearRecords();
    }
    // Set after the load: if loading a new family throws, the next Refresh still sees a different
    // family and tries again.
    frame_.AttendancesShownFor = frame_.ParentID;
  } else if (stamp != AttendancesStamp) {
    AttendancesStamp = stamp;
    LoadAttendanceRecords();
  }
}

// versions_ goes with the history rows, since a row's index is used to find its version.
void TAttendancesTab::ClearRecords() {
  lvwAttRecs->clear();
  lvwAttHist->clear();
  versions_.clear();
  lvwCPOFR->clear();
}

// Reloads the upper list. The order matters: the selection handler is detached, the old rows are
// taken out, the new ones are built and inserted, and only then is the handler attached and a row
// made current. That last step is what fills the lower lists, so attaching later would leave them
// empty.
void TAttendancesTab::LoadAttendanceRecords() {
  // If the handler is still attached, it runs here, empties the lower lists and finds no record
  // selected. It then leaves SelAttRecNo alone, which lets the same record be found again further
  // down.
  if (SelectedRow(lvwAttRecs)) {
    lvwAttRecs->clearSelection();
    QCoreApplication::processEvents();
  }
  AttachSelection(false);
  TIntegerList childIDs;
  FamilyChildIDs(Children(), childIDs);
  // Loaded once and kept. LoadAttendanceHistory dereferences both lists without a test; it can,
  // because a record has to be listed here before it can be selected.
  if (!statuses_) {
    statuses_ = LoadAttendanceStatuses(gateway_);
    if (!advanceStatuses_) {
      advanceStatuses_ = LoadAdvanceStatuses(gateway_);
    }
  }
  const TWaitCursor hourglass;
  if (SelectedRow(lvwAttRecs)) {
    lvwAttRecs->clearSelection();
  }
  QCoreApplication::processEvents();
  // The rows shown are taken out to be filled again rather than freed and
  // made anew: the next list is mostly as long.
  std::vector<std::unique_ptr<QTreeWidgetItem>> spare;
  // takeChildren hands over ownership of the rows, and each goes straight into a unique_ptr. Those
  // not used again are freed when spare goes out of scope.
  for (QTreeWidgetItem* row : lvwAttRecs->invisibleRootItem()->takeChildren()) {
    spare.emplace_back(row);
  }
  // Must follow the taking out of the rows: clear() deletes whatever the list still holds, and
  // these rows are to be used again.
  ClearRecords();
  // With no child to ask for, the remembered record is dropped and the handler stays detached over
  // an empty list.
  if (childIDs.Count() == 0) {
    SelAttRecNo = 0;
    return;
  }
  std::vector<TCCMSAttendance> records =
      ReadAttendances(*gateway_.GetRecordset(Format(kSqlRecords, childIDs.GetCommaText())));
  // Oldest week first, then by service, care type and child. The record number settles ties, so
  // the order does not depend on how the rows were read. The newest week comes last, which the
  // choice of a default row below relies on.
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return std::tie(a.WeekEnd, a.LocationID, a.CareType, a.ChildID, a.RecordNo) <
           std::tie(b.WeekEnd, b.LocationID, b.CareType, b.ChildID, b.RecordNo);
  });
  // The rows are filled apart from the list and put in at once: the list
  // hears of one insertion rather than of every text of every row. Every
  // column of a row is set, so a row taken out keeps nothing of its last
  // record.
  TTreeRows made;
  made.reserve(records.size());
  TColumnTexts texts;
  // The memos give a text by its key, so that a week, amount or status shared by many rows need
  // not be formatted for each of them. They are local and last for this one load.
  TTextMemo<int32_t, QString, QString (*)(int32_t)> week(
      [](int32_t day) { return Utf8Text(DayNoToText(day)); });
  const auto careText = [this](const std::pair<int32_t, int32_t>& care) {
    return Utf8Text(CareLabel(care.first, care.second));
  };
  TTextMemo<std::pair<int32_t, int32_t>, QString, decltype(careText)> funding(careText);
  // The child's name is looked up by id in the cached list of the family's children.
  const auto childText = [this](int32_t child) { return Utf8Text(Children().StringOfData(child)); };
  TTextMemo<int32_t, QString, decltype(childText)> child(childText);
  TTextMemo<Currency, QString, QString (*)(Currency)> money(&Money);
  // Hours by their bits: every value its own text, -0 apart from 0.
  TTextMemo<uint64_t, QString, QString (*)(uint64_t)> hours(
      [](uint64_t bits) { return Hours(std::bit_cast<double>(bits)); });
  const auto statusText = [this](int32_t status) {
    return Utf8Text(LookupNameOrUnspecified(*statuses_, status));
  };
  TTextMemo<int32_t, QString, decltype(statusText)> status(statusText);
  TTextMemo<int32_t, QString, QString (*)(int32_t)> count(
      [](int32_t n) { return QString::number(n); });
  // Stays -1 when the record selected before is no longer among those listed.
  int remembered = -1;
  for (const TCCMSAttendance& r : records) {
    // Taken before the row is added, so it equals the row's place in the list: the list is empty
    // by now and the rows go in in this order.
    const int index = static_cast<int>(made.size());
    // It does not matter which old row is used for which record. With 5 old rows and 7 records, 5
    // are filled again and 2 are made; with 7 and 5, 2 are left over and freed.
    if (spare.empty()) {
      made.push_back(std::make_unique<TAttRecItem>());
    } else {
      made.push_back(std::move(spare.back()));
      spare.pop_back();
    }
    QTreeWidgetItem& row = *made.back();
    const auto put = [&row, &texts, index](int column, const QString& text) {
      SetNotedText(row, index, column, text, texts);
    };
    // SelectedRecordNo reads the number back from here.
    row.setData(0, Qt::UserRole, r.RecordNo);
    if (r.RecordNo == SelAttRecNo) {
      remembered = index;
    }
    // The last column first: the row's cells are made at once.
    const bool cancelShown = r.Cancelled && ((r.AttendanceStatus >= 1 && r.AttendanceStatus <= 3) ||
                                             r.AttendanceStatus == 7);
    // A cancelled record with status 1, 2, 3 or 7 shows "Cancel"; with another status it shows
    // that status's own name. For example, cancelled with status 3 gives "Cancel", cancelled with
    // status 5 the name of status 5. A cancelled record with status 0 was left out by
    // ReadAttendances.
    put(rcStatus, cancelShown ? QStringLiteral("Cancel") : status(r.AttendanceStatus));
    put(rcWeek, week(r.WeekEnd));
    put(rcFunding, funding({r.LocationID, r.CareType}));
    put(rcChild, child(r.ChildID));
    put(rcSess, count(r.SessCount));
    put(rcAbs, count(r.NumberofAbsences));
    put(rc24Hr, count(r.ClaimedPeriodsOf24HourCare));
    put(rcFee, money(r.FeeForAllChargedHours));
    put(rcTotal, money(r.TotalFee));
    put(rcHrs, hours(std::bit_cast<uint64_t>(r.ChargedHours)));
    put(rcSCCB, Utf8Text(r.IncreaseEntitlementReason));
    put(rcJFAHrs, hours(std::bit_cast<uint64_t>(r.ChargedJFAHours)));
    put(rcJFAFee, money(r.FeeForAllChargedJFAHours));
    put(rcChildren, count(r.ClaimedMultipleChildCount));
  }
  {
    // The enclosing braces end the suspension before the columns are sized and a row is scrolled
    // into view.
    const TUpdatesSuspended updates(*lvwAttRecs);
    AddTopLevelRows(lvwAttRecs, std::move(made));
  }
  if (!records.empty()) {
    AutoSizeTextColumns(lvwAttRecs, texts, *recordWidths_);
    AttachSelection(true);
    // The remembered record is gone or there was none, so the last row is taken, one of the newest
    // week. The handler then stores that row's record number in SelAttRecNo.
    if (remembered < 0) {
      SelAttRecNo = 0;
      remembered = lvwAttRecs->topLevelItemCount() - 1;
    }
    QTreeWidgetItem* shown = lvwAttRecs->topLevelItem(remembered);
    // With the handler attached, this runs lvwAttRecsSelectItem, which loads the history and
    // adjustments of the row.
    lvwAttRecs->setCurrentItem(shown);
    lvwAttRecs->scrollToItem(shown);
  }
}

// Returns 0 when no row is selected, so 0 cannot serve as a record's number.
int32_t TAttendancesTab::SelectedRecordNo() const {
  QTreeWidgetItem* row = SelectedRow(lvwAttRecs);
  return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

int32_t TAttendancesTab::SelectedCPOFRID() const {
  QTreeWidgetItem* row = SelectedRow(lvwCPOFR);
  return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

void TAttendancesTab::lvwAttRecsSelectItem() {
  // The selection can also change while the frame is being taken down; the lists are not touched
  // then.
  if (frame_.Destroying) {
    return;
  }
  lvwAttHist->clear();
  versions_.clear();
  lvwCPOFR->clear();
  // The lower lists are emptied in either case, but SelAttRecNo changes only for a real record.
  // Losing the selection thus does not lose the record to return to.
  if (const int32_t recordNo = SelectedRecordNo()) {
    SelAttRecNo = recordNo;
    LoadAttendanceHistory(recordNo);
    LoadEntitlementAdjustments(recordNo);
  }
}

// Appends the record's versions to the history list and to versions_, so both must be empty
// beforehand. The rows are gathered first and sorted afterwards, as the query gives them in no set
// order.
void TAttendancesTab::LoadAttendanceHistory(int32_t recordNo) {
  struct TRow {
    TVersion version;
    int32_t status, ccbPayment, jfaPayment;
    Currency ccb, jfa, ccr;
    double ccbHours, jfaHours, ccbPct, ldcPct;
  };
  std::vector<TRow> rows;
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlHistory, recordNo));
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    rows.push_back({{DateTimeToLongTime(f["Updated"].AsDateTime()), f["CCBIneligible"].AsBoolean()},
                    IntOrZero(f["AttendanceStatus"]),
                    IntOrZero(f["CCBPaymentStatus"]),
                    IntOrZero(f["JFAPaymentStatus"]),
                    MoneyOrZero(f["CCBTotalFeeReduction"]),
                    MoneyOrZero(f["JFATotalEntitlement"]),
                    MoneyOrZero(f["CCRTotalFeeReduction"]),
                    DoubleOrZero(f["CCBTotalHours"]),
                    DoubleOrZero(f["JFATotalHours"]),
                    DoubleOrZero(f["CCBPercentage"]),
                    DoubleOrZero(f["CCBLDCPartTimeRate"])});
  }
  // Oldest first, so versions_.back() is the newest version; the cancel check and the details form
  // depend on that. A stable sort keeps versions with equal times in the order they were read.
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) {
    return a.version.Updated < b.version.Updated;
  });
  TColumnTexts texts;
  for (const TRow& r : rows) {
    // Read before the item is made, because constructing it with the list as parent appends it at
    // once and raises the count.
    const int index = lvwAttHist->topLevelItemCount();
    auto* row = new QTreeWidgetItem(lvwAttHist);
    const auto put = [row, &texts, index](int column, const QString& text) {
      SetNotedText(*row, index, column, text, texts);
    };
    put(0, Utf8Text(LongTimeToText(r.version.Updated)));
    put(1, Utf8Text(LookupNameOrUnspecified(*statuses_, r.status)));
    put(2, Utf8Text(LookupNameOrUnspecified(*advanceStatuses_, r.ccbPayment)));
    put(3, Hours(r.ccbHours));
    put(4, Money(r.ccb));
    put(5, Utf8Text(LookupNameOrUnspecified(*advanceStatuses_, r.jfaPayment)));
    put(6, Hours(r.jfaHours));
    put(7, Money(r.jfa));
    put(8, Money(r.ccr));
    put(9, Percent(r.ccbPct));
    put(10, Percent(r.ldcPct));
    // Hours, amounts and percentages go to the right; the time and the three status columns, 0, 1,
    // 2 and 5, keep the default.
    AlignColumns(row, {3, 4, 6, 7, 8, 9, 10}, Qt::AlignRight);
    // Pushed in the same pass as the row, which keeps index n of the list and of versions_ on the
    // same version.
    versions_.push_back(r.version);
  }
  if (!rows.empty()) {
    AutoSizeTextColumns(lvwAttHist, texts, *historyWidths_);
  }
}

void TAttendancesTab::LoadEntitlementAdjustments(int32_t recordNo) {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlCPOFRs, recordNo));
  // Most of the work is skipped for a record without adjustments; the status names are read only
  // when the first adjustment turns up, and kept from then on.
  if (rs->Eof()) {
    return;
  }
  if (!cpofrStatuses_) {
    cpofrStatuses_ = LoadCPOFRStatuses(gateway_);
  }
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    Fields& f = rs->Fields();
    const int32_t incurred = IntOrZero(f["AdjIncurredDate"]);
    auto* row = new QTreeWidgetItem(lvwCPOFR);
    // SelectedCPOFRID reads the id back from here.
    row->setData(0, Qt::UserRole, f["CPOFRID"].AsInteger());
    // UpdatedLT is already stored as a long time, unlike Updated in the history, which is
    // converted from a date and time.
    row->setText(0, Utf8Text(LongTimeToText(IntOrZero(f["UpdatedLT"]))));
    row->setText(1, Money(MoneyOrZero(f["AmountNotPassedOn"])));
    row->setText(2, Utf8Text(TextOrEmpty(f["EntitlementAdjustmentId"])));
    // A null date has become 0 and shows as "-" instead of being formatted as a day.
    row->setText(3, incurred == 0 ? QStringLiteral("-") : Utf8Text(DayNoToText(incurred)));
    row->setText(4, Money(MoneyOrZero(f["CCBAdjAmt"])));
    row->setText(5, Money(MoneyOrZero(f["CCRAdjAmt"])));
    row->setText(6,
                 Utf8Text(LookupNameOrUnspecified(*cpofrStatuses_, IntOrZero(f["CPOFRStatusID"]))));
    row->setText(7, Utf8Text(TextOrEmpty(f["ReversalId"])));
  }
  AutoSizeListViewColumns(lvwCPOFR);
}

// LoadEntitlementAdjustments only appends; without the clearing each reload would list the
// adjustments once more.
void TAttendancesTab::ReloadAdjustments(int32_t recordNo) {
  lvwCPOFR->clear();
  LoadEntitlementAdjustments(recordNo);
}

// Reads both lower lists again for a record that stays selected, as no selection change comes to
// do it.
void TAttendancesTab::ReloadDetails(int32_t recordNo) {
  lvwAttHist->clear();
  versions_.clear();
  LoadAttendanceHistory(recordNo);
  ReloadAdjustments(recordNo);
}

void TAttendancesTab::btnQueryAttendanceClick() {
  const int32_t recordNo = SelectedRecordNo();
  if (recordNo == 0) {
    MessageBeep();
    return;
  }
  TAttendanceQueryRec query;
  {
    // The inner block lets go of the recordset before the query is sent.
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlRecord, recordNo));
    if (rs->Eof()) {
      return;
    }
    Fields& f = rs->Fields();
    query.LocationID = IntOrZero(f["LocationID"]);
    query.CareType = IntOrZero(f["CareType"]);
    query.ChildID = IntOrZero(f["ChildID"]);
    // A record that has an attendance id is asked for by that id, and WeekEnd keeps its default;
    // one without an id is asked for by its week. The two are never both filled in.
    if (f["FaCSIAAttendanceId"].IsNull()) {
      query.WeekEnd = IntOrZero(f["WeekEnd"]);
    } else {
      query.AttendanceId = f["FaCSIAAttendanceId"].AsString();
    }
  }
  bool answered = false;
  {
    // The wait cursor ends with this block, before any message box opens.
    const TWaitCursor hourglass;
    answered = gateway_.QueryAttendances(query);
  }
  // Done whether or not the query was answered, and before the message, so the lists behind the
  // box are already up to date.
  ReloadDetails(recordNo);
  if (!answered) {
    MessageBox(OwnerWidget(), "An error returned from CCMS has been stored.", "Query Unsuccessful",
               MB_OK | MB_ICONINFORMATION);
  }
}

void TAttendancesTab::btnCancelAttendanceClick() {
  QTreeWidgetItem* row = SelectedRow(lvwAttRecs);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the attendance record you want to cancel.",
               "No Attendance Record Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  const int32_t recordNo = row->data(0, Qt::UserRole).toInt();
  int32_t weekEnd = 0;
  int32_t status = 0;
  bool cancelled = false;
  {
    // The state is read from the database and not from the row, which holds only texts and may be
    // older than the last change.
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlRecordState, recordNo));
    if (rs->Eof()) {
      return;
    }
    Fields& f = rs->Fields();
    weekEnd = IntOrZero(f[0]);
    status = IntOrZero(f[1]);
    cancelled = f[2].AsBoolean();
  }
  if (cancelled) {
    MessageBox(OwnerWidget(), "Attendance record is already Cancelled.", "Cannot Cancel",
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (status != kProcessed) {
    MessageBox(OwnerWidget(),
               "Forced cancellation is only available for \"Processed\"\r\nattendance records that "
               "are not already cancelled.",
               "Cannot Cancel", MB_OK | MB_ICONWARNING);
    return;
  }
  // The newest version decides. If it was not ineligible for CCB, a backdate pass is needed, equal
  // either to the record's week end or to the server's date. For a week end of day 45000, a pass
  // of 45000 or of today is accepted and 44993 is refused. A record without history, or whose
  // newest version was ineligible, needs no pass.
  if (!versions_.empty() && !versions_.back().CCBIneligible) {
    const int32_t backdate = gateway_.GetBackdatePass();
    if (backdate != weekEnd && backdate != gateway_.ServerDate()) {
      MessageBox(OwnerWidget(),
                 "This attendance record has already been allowed CCB, and so\r\nshould not need "
                 "to be cancelled and resubmitted.\r\n\r\nIf you believe this attendance record "
                 "needs to be resubmitted\r\ncall technical support for a backdate pass for its "
                 "weekend date.",
                 "CCB Already Granted", MB_OK | MB_ICONWARNING);
      return;
    }
  }
  gateway_.CancelAttRec(recordNo);
  // The row is changed in place, without a reload, to the text that LoadAttendanceRecords gives a
  // cancelled record of status 3.
  row->setText(rcStatus, QStringLiteral("Cancel"));
  MessageBox(OwnerWidget(),
             "The selected attendance record will have a Cancel Attendance\r\nsubmitted against it "
             "at the next opportunity.\r\n\r\nA replacement attendance record (expected to have "
             "identical\r\ndetails) will be created, and will be submitted after CCMS have\r\n"
             "advised that the current attendance record has been cancelled.",
             "Attendance Record Cancelled", MB_OK | MB_ICONINFORMATION);
}

// historyKey is the Updated time of the version to show, or 0 when the record has no history. The
// form is scaled, when asked, before the record is loaded into it, and the call returns only when
// the form is closed.
void TAttendancesTab::ShowDetails(int32_t recordNo, int32_t historyKey, bool scaled) {
  TAttendanceDetailsForm form(gateway_);
  if (scaled) {
    ScaleToPage(&form);
  }
  form.LoadRecord(recordNo, historyKey);
  form.exec();
}

void TAttendancesTab::btnViewAttendanceClick() {
  if (IsRepeatClick(btnViewAttendance)) {
    return;
  }
  const int32_t recordNo = SelectedRecordNo();
  if (recordNo == 0) {
    MessageBox(OwnerWidget(), "Click on the attendance record you want to view.",
               "No Attendance Record Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  // The last version is the newest, since the history is sorted by time.
  ShowDetails(recordNo, versions_.empty() ? 0 : versions_.back().Updated, false);
}

// Opens the same view as the button, but does nothing where the button would ask for a selection.
void TAttendancesTab::lvwAttRecsDblClick() {
  if (const int32_t recordNo = SelectedRecordNo()) {
    ShowDetails(recordNo, versions_.empty() ? 0 : versions_.back().Updated, false);
  }
}

void TAttendancesTab::lvwAttHistDblClick() {
  const int32_t recordNo = SelectedRecordNo();
  QTreeWidgetItem* version = lvwAttHist->currentItem();
  if (recordNo == 0 || !version) {
    return;
  }
  // The row's place in the list is also its place in versions_. at() throws if the two ever differ
  // in length, and Guarded, around this handler, takes the exception.
  const auto index = static_cast<size_t>(lvwAttHist->indexOfTopLevelItem(version));
  ShowDetails(recordNo, versions_.at(index).Updated, true);
}

void TAttendancesTab::btnCPOFRClick() {
  if (IsRepeatClick(btnCPOFR)) {
    return;
  }
  const int32_t recordNo = SelectedRecordNo();
  if (recordNo == 0) {
    MessageBox(OwnerWidget(), "Click on the attendance record you want to action.",
               "No Attendance Record Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  TCPOFRAmountRec rec;
  {
    // A record without weekly charges has no sums row: nothing to pass back.
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlFeeReductions, recordNo));
    if (!rs->Eof()) {
      rec.CCBAllowed = MoneyOrZero(rs->Fields()[1]);
      rec.CCRAllowed = MoneyOrZero(rs->Fields()[2]);
    }
  }
  // What can be passed back is the sum of both reductions: 40.00 CCB and 15.50 CCR give 55.50. A
  // sum of zero or less stops here, before the dialog is shown.
  const Currency total = rec.CCBAllowed + rec.CCRAllowed;
  if (total <= Currency()) {
    MessageBox(OwnerWidget(),
               Format("The overall amount of fee reduction allowed\r\non this attendance record is "
                      "currently %m.",
                      total.ToDouble()),
               "No CCB/CCR to Pass Back", MB_OK | MB_ICONWARNING);
    return;
  }
  // The dialog opens with the full amount filled in. On a total of 55.50, an answer of 60.00 is
  // refused below, 20.00 goes ahead, and 0 ends without a word.
  rec.Amount = total;
  if (!ShowCPOFRAmountDlg(OwnerWidget(), rec)) {
    return;
  }
  if (rec.Amount > total) {
    MessageBox(OwnerWidget(), "Cannot pass on more than the initial amount shown.",
               "Amount Too High", MB_OK | MB_ICONWARNING);
    return;
  }
  if (rec.Amount > Currency()) {
    const int32_t cpofrID = gateway_.CreateCPOFR(recordNo, rec.Amount);
    // Reloaded before the id is tested, so the list is current even when creation returned 0 and
    // the message follows.
    ReloadAdjustments(recordNo);
    if (cpofrID == 0) {
      MsgBoxCaptionId(OwnerWidget(), "An error returned from CCMS has been stored.",
                      kNotPassedBackCaption, MB_OK | MB_ICONINFORMATION);
    }
  }
}

// The wait cursor lasts just for the call, so it is gone again before a caller shows a message.
void TAttendancesTab::SendCPOFRQuery(const TCPOFRQueryRec& query) {
  const TWaitCursor hourglass;
  gateway_.QueryCPOFR(query);
}

// Only a real click is tested for repetition. btnCancelCPOFRClick passes false, so its own query
// is not taken for a second press.
void TAttendancesTab::btnQueryCPOFRClick(bool byButton) {
  if (byButton && IsRepeatClick(btnQueryCPOFR)) {
    return;
  }
  if (lvwCPOFR->topLevelItemCount() == 0) {
    return;
  }
  const int32_t cpofrID = SelectedCPOFRID();
  if (cpofrID == 0) {
    MessageBox(OwnerWidget(), "Select the entitlement adjustment you want to query.",
               "No Entitlement Adjustment Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  // Both ids are taken before the query is sent; the reload afterwards replaces the adjustment
  // rows, and their selection is lost with them.
  const int32_t recordNo = SelectedRecordNo();
  TCPOFRQueryRec query;
  query.AttRecNo = recordNo;
  query.CPOFRID = cpofrID;
  SendCPOFRQuery(query);
  ReloadAdjustments(recordNo);
}

void TAttendancesTab::btnCancelCPOFRClick() {
  if (IsRepeatClick(btnCancelCPOFR) || lvwCPOFR->topLevelItemCount() == 0) {
    return;
  }
  const int32_t cpofrID = SelectedCPOFRID();
  if (cpofrID == 0) {
    MessageBox(OwnerWidget(), "Select the entitlement adjustment you want to cancel.",
               "No Entitlement Adjustment Selected", MB_OK | MB_ICONWARNING);
    return;
  }
  // The id is captured by value because the query below reloads the list and the selected row goes
  // with it. The lambda is called twice, to see the status before and after that query.
  const auto readStatus = [this, cpofrID] {
    std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kSqlCPOFRStatus, cpofrID));
    return rs->Eof() ? 0 : IntOrZero(rs->Fields()[0]);
  };
  int32_t status = readStatus();
  // A pending request may have moved on since it was last asked about, so it is queried and its
  // status read again. If it is still 1 the cancellation goes ahead; if it has become 2, the user
  // is told it is too late.
  if (status == kCPOFRPending) {
    btnQueryCPOFRClick(false);
    QCoreApplication::processEvents();
    status = readStatus();
  }
  // Below 2 the request can be withdrawn; from 2 on only the message is shown.
  if (status < kCPOFRBeingProcessed) {
    gateway_.CancelCPOFR(cpofrID);
    ReloadAdjustments(SelectedRecordNo());
    return;
  }
  MessageBox(OwnerWidget(),
             "This Entitlement Adjustment request is already being processed.\r\n\r\nIf you need "
             "to cancel your action to relinquish CCB/CCR\r\nsuggest you cancel and resubmit the "
             "attendance record.",
             "Too Late To Cancel", MB_OK | MB_ICONWARNING);
}

void TAttendancesTab::Button1Click() {
  if (IsRepeatClick(Button1)) {
    return;
  }
  TQueryCPOFRDlg dlg(frame_.GetHostForm(), gateway_);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // This query names a service and care type, with no record or single adjustment, unlike the one
  // sent by btnQueryCPOFRClick.
  TCPOFRQueryRec query;
  query.LocationID = dlg.LocationID;
  query.CareType = dlg.CareType;
  const std::string since = dlg.edtUpdatedSince->text().trimmed().toStdString();
  // An empty box leaves UpdatedSince at its default. Text that is not a date and time raises an
  // exception in the conversion, so the query is not sent.
  if (!since.empty()) {
    query.UpdatedSince = DateTimeToLongTime(StrToDateTime(since));
  }
  SendCPOFRQuery(query);
  MessageBox(OwnerWidget(), "CPOFR Query Completed.", QApplication::applicationName().toStdString(),
             MB_OK);
}

}  // namespace qb
