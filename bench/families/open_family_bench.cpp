// The customer page against the stand-in data server on the demo families:
//   - opening a family with the Summary tab showing, from the navigator click
//     to the tab's last display;
//   - the same with the Children tab showing: the family's children list and
//     children at other services, then the loads of its last child;
//   - the same with the Customer tab showing: the family's row, its category
//     history and its relationship;
//   - the same with the Contacts tab showing: the second parent, the contacts
//     list and the contacts page;
//   - the same with the CCB tab showing: JFA eligibility and overrides, the
//     assessments, both kinds of special weeks and the default percentage;
//   - the same with the CCMS Enrolments tab showing: the enrolments and the
//     first one's history;
//   - the CCMS Attendances tab showing, between two added families of three
//     children with two years of weekly records each: the records, the last
//     one's versions and adjustments;
//   - the same with the Account History tab showing: the family's history;
//   - the same with the Bookings tab showing: its children, its bookings by
//     week and the names of the session types booked;
//   - fifty quick Next clicks, from the last click until the last family is
//     shown;
// each as a ratio of the round trips of that family's loads (the same calls
// one after another) measured in the same run. Aim: at most 1.5.
// And the Account History tab showing a family's history, from the loaded
// list to its rows, for a family of three years of weekly charges and one
// of thirty: the cost per row of the longer within 1.2 of the shorter's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/demo_installation.h"
#include "bench/support/median_reporter.h"
#include "core/day_numbers.h"
#include "dataserver/session_rules.h"
#include "families/ccb_assessments.h"
#include "families/child_checklist.h"
#include "families/child_details.h"
#include "families/child_documents.h"
#include "families/child_locations.h"
#include "families/child_notes.h"
#include "families/child_other_items.h"
#include "families/contacts_html.h"
#include "families/ext_children.h"
#include "families/fam_summary.h"
#include "families/family_field_text.h"
#include "families/jfa_lists.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/bookings_sheet.h"
#include "families/ui/customer_frame.h"
#include "families/ui/list_views.h"
#include "families/weekly_bookings.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "server/acct_history.h"
#include "server/enrolment_lists.h"
#include "server/lookup_lists.h"
#include "server/vy_data_module_indy.h"
#include "shell/controls/arrow_button.h"
#include "tests/support/posted_message_probe.h"

namespace {

constexpr double kAimRatio = 1.5;
constexpr double kAimPerRow = 1.2;
constexpr int kQuickClicks = 50;
using Installation = qb::bench::DemoInstallation;

// Made at first use, gone before the application object.
std::unique_ptr<Installation> g_demo;

Installation& Demo() {
  if (!g_demo) {
    g_demo = std::make_unique<Installation>(120);
  }
  return *g_demo;
}

// The page activated on the first family, the tab of the sheet showing.
struct OpenPage {
  explicit OpenPage(qb::TVyDataModule& gateway,
                    QWidget* qb::TCustomerFrame::*sheet = &qb::TCustomerFrame::pgSummary,
                    int32_t parentID = 1) {
    gateway.CurrParent = parentID;
    page = std::make_unique<qb::TCustomerFrame>(&host, gateway);
    page->Activate(qb::WindowHandle(&host));
    Settle();
    if (sheet != &qb::TCustomerFrame::pgSummary) {
      page->PageControl1->setCurrentWidget((*page).*sheet);
      Settle();
    }
  }

  // Runs the event loop until the current family's tab is shown. Results
  // reach the page as posted messages, so the check runs right after each
  // posted message is handled: the time stops when the page is done, not at
  // the next tick of a timer, and the loop sleeps meanwhile. The results
  // already posted when the last load ends are shown before it returns.
  void Settle() {
    qb::TCustomerFrame& p = *page;
    const auto settled = [&p] {
      if (p.LoadsPending()) {
        return false;
      }
      QWidget* shown = p.PageControl1->currentWidget();
      return shown == p.pgChildren      ? p.ChildrenShownFor == p.ParentID
             : shown == p.pgParents     ? p.CustomerShownFor == p.ParentID
             : shown == p.pgContacts    ? p.ContactsShownFor == p.ParentID
             : shown == p.pgCCB         ? p.CCBShownFor == p.ParentID
             : shown == p.pgEnrolments  ? p.EnrolmentsShownFor == p.ParentID
             : shown == p.pgAttendances ? p.AttendancesShownFor == p.ParentID
             : shown == p.pgAcctHist    ? p.AcctHistShownFor == p.ParentID
             : shown == p.pgBookings    ? p.BookingsShownFor == p.ParentID
                                        : p.SummaryShownFor == p.ParentID;
    };
    qb::test::RunUntilSettled(settled);
    QCoreApplication::processEvents();
  }

  QWidget host;
  std::unique_ptr<qb::TCustomerFrame> page;
};

// What the Summary tab asks of the server for one family, one call after
// another.
void SummaryRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  g.GetRecordset(qb::Format(qb::kSqlSummaryFamily, parentID));
  g.ServerDate();
  g.GetRecordset(qb::Format(qb::kSqlSummaryChildren, parentID));
  g.GetRecordset(qb::Format(qb::kSqlSummaryNotes, parentID));
}

// What the Children tab asks of the server for one family, one call after
// another: one line per load of the group, all eight of them.
void ChildrenRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::TChildPageThread children(g, parentID);
  children.Execute();
  qb::TExtChildrenThread(g, parentID).Execute();
  const std::unique_ptr<qb::TShortStringList> list = children.TakeResult();
  const int32_t child = list && list->Count() > 0 ? list->GetData(list->Count() - 1) : 0;
  if (child == 0) {
    return;
  }
  qb::TChildDetailsThread(g, child).Execute();
  qb::TChildOptionsThread(g, child).Execute();
  qb::TChildNotesThread(g, child).Execute();
  qb::TChildLocationsThread(g, child).Execute();
  qb::TChildOtherThread(g, child).Execute();
  qb::TChildDocumentsThread(g, child).Execute();
}

// What the Customer tab asks of the server for one family, one call after
// another.
void CustomerRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  g.GetRecordset(qb::Format(qb::kSqlFamilyDetails, parentID));
  g.GetRecordset(qb::Format(qb::kSqlParentCatHistory, parentID));
  g.GetCustomerRelation(parentID);
}

// Next clicks (back to the first family from the last) with the sheet's
// tab showing, each until the family is shown.
void ClickNext(benchmark::State& state, QWidget* qb::TCustomerFrame::*sheet) {
  Installation& inst = Demo();
  OpenPage open(*inst.gateway, sheet);
  qb::TCustomerFrame& page = *open.page;
  for (auto _ : state) {
    (page.arwbtnNext->isEnabled() ? page.arwbtnNext : page.arwbtnFirst)->click();
    open.Settle();
  }
}

// The round trips of the next family's loads, family after family.
void NextRoundTrips(benchmark::State& state, void (*trips)(qb::TVyDataModule&, int32_t)) {
  Installation& inst = Demo();
  OpenPage open(*inst.gateway);
  const qb::TIntegerList& families = *open.page->NavList;
  int index = 0;
  for (auto _ : state) {
    index = (index + 1) % families.Count();
    trips(*inst.gateway, families[index]);
  }
}

// What the Contacts tab asks of the server for one family, one call after
// another.
void ContactsRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  g.GetRecordset(qb::Format(qb::kSqlDoctorDetails, parentID));
  qb::ReadContactSummary(g, parentID);
  g.GetContactDetails(parentID, 0);
}

// What the CCB tab asks of the server for one family, one call after
// another.
void CCBRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::TIntegerList jfaChildren;
  qb::FamilyChildIDs(*qb::LoadParentChildren(g, parentID), jfaChildren);
  qb::ReadJFAEligibility(g, jfaChildren);
  qb::ReadJFAOverrides(g, jfaChildren);
  qb::TIntegerList assessedChildren;
  qb::FamilyChildIDs(*qb::LoadParentChildren(g, parentID), assessedChildren);
  qb::ReadAssessments(g, assessedChildren);
  for (int kind = 0; kind < 2; ++kind) {
    g.GetRecordset(qb::Format(
        "SELECT WeekEnd, ReasonCode FROM SpecialCCB\r\nWHERE (((SpecialCCB.ParentID)=%d) AND "
        "((SpecialCCB.IncreaseType)=%d))\r\nORDER BY WeekEnd;",
        parentID, kind));
  }
  g.GetRecordset(
      qb::Format("SELECT StartingPct FROM Parents\r\nWHERE ((Parents.ParentID)=%d);", parentID));
}

void OpenFamily(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgSummary);
}
void OpenFamilyRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, SummaryRoundTrips);
}
void OpenFamilyChildren(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgChildren);
}
void OpenFamilyChildrenRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, ChildrenRoundTrips);
}
void OpenFamilyCustomer(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgParents);
}
void OpenFamilyCustomerRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, CustomerRoundTrips);
}
void OpenFamilyContacts(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgContacts);
}
void OpenFamilyContactsRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, ContactsRoundTrips);
}

void OpenFamilyCCB(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgCCB);
}
void OpenFamilyCCBRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, CCBRoundTrips);
}

// What the CCMS Enrolments tab asks of the server for one family, one call
// after another.
void EnrolmentsRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::TIntegerList children;
  qb::FamilyChildIDs(*qb::LoadParentChildren(g, parentID), children);
  qb::TEnrolmentsList enrolments;
  enrolments.LoadFromSQL(g, qb::Format("SELECT * FROM Enrolments\r\nWHERE (ChildID In (%s));",
                                       children.GetCommaText()));
  if (enrolments.Count() > 0) {
    const qb::TEnrolment& e = *enrolments[0];
    qb::TEnrolmentHistoryList history;
    history.Load(g, {e.LocationID, e.CareType, e.ChildID, e.StartDate});
  }
}

void OpenFamilyEnrolments(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgEnrolments);
}
void OpenFamilyEnrolmentsRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, EnrolmentsRoundTrips);
}

// Two families at the end of the list, three children each with two years
// of processed weekly records at long day care, each with a version.
constexpr int kBigFamilies = 2;
constexpr int kWeeksRecorded = 104;

void AddBigFamilies(Installation& inst) {
  auto db = inst.server->Services().Open(Installation::kService);
  const int32_t lastWeek = qb::WeekEndingSunday(static_cast<int32_t>(qb::Today())) - 28;
  for (int f = 0; f < kBigFamilies; ++f) {
    db->Db().ExecScript(qb::Format(
        "INSERT INTO Parents (ParentID, FamilyName, AccountName) SELECT Max(ParentID) + 1, "
        "'RECORDS%d', 'Records %d' FROM Parents;"
        "INSERT INTO Child (ChildID, ParentID, FirstName, Active) SELECT Max(C.ChildID) + N.n, "
        "(SELECT Max(ParentID) FROM Parents), 'Child' || N.n, 1 FROM Child AS C, (SELECT 1 AS n "
        "UNION SELECT 2 UNION SELECT 3) AS N GROUP BY N.n;"
        "WITH RECURSIVE W(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM W WHERE k + 1 < %d) "
        "INSERT INTO AttendanceRecords (ChildID, LocationID, CareType, WeekEnd, SessCount, "
        "TotalFee, FeeForAllChargedHours, ChargedStandardHours, AttendanceStatus, "
        "FaCSIAAttendanceId, Cancelled) SELECT C.ChildID, 2, 4, %d - 7 * W.k, 3, 300, 300, 30, 3, "
        "'AT-B' || C.ChildID || '-' || W.k, 0 FROM Child AS C, W WHERE C.ParentID = (SELECT "
        "Max(ParentID) FROM Parents);"
        "INSERT INTO AttendanceHistory (RecordNo, Updated, AttendanceStatus, CCBIneligible) "
        "SELECT R.RecordNo, '2025-01-01 10:00:00', 3, 0 FROM AttendanceRecords AS R INNER JOIN "
        "Child AS C ON C.ChildID = R.ChildID WHERE C.ParentID = (SELECT Max(ParentID) FROM "
        "Parents);",
        f, f, kWeeksRecorded, lastWeek));
  }
}

Installation& DemoWithBigFamilies() {
  static bool added = false;
  if (!added) {
    AddBigFamilies(Demo());
    added = true;
  }
  return Demo();
}

// Last and Prev in turn with the attendances tab showing: one big family
// after the other.
void OpenFamilyAttendances(benchmark::State& state) {
  Installation& inst = DemoWithBigFamilies();
  OpenPage open(*inst.gateway, &qb::TCustomerFrame::pgAttendances);
  qb::TCustomerFrame& page = *open.page;
  page.arwbtnLast->click();
  open.Settle();
  const int32_t last = page.ParentID;
  for (auto _ : state) {
    (page.ParentID == last ? page.arwbtnPrev : page.arwbtnLast)->click();
    open.Settle();
  }
}

// What the CCMS Attendances tab asks of the server for one family, one call
// after another.
void AttendancesRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::TIntegerList children;
  qb::FamilyChildIDs(*qb::LoadParentChildren(g, parentID), children);
  const std::string ids = children.GetCommaText();
  g.GetRecordset(qb::Format(
      "SELECT AttendanceRecords.ChildID, Max(AttendanceHistory.Updated) AS MaxOfUpdated\r\nFROM "
      "AttendanceRecords INNER JOIN AttendanceHistory ON AttendanceRecords.RecordNo = "
      "AttendanceHistory.RecordNo\r\nGROUP BY AttendanceRecords.ChildID\r\nHAVING "
      "(((AttendanceRecords.ChildID) In (%s)));",
      ids));
  const std::unique_ptr<qb::Recordset> records = g.GetRecordset(qb::Format(
      "SELECT * FROM AttendanceRecords\r\nWHERE ((AttendanceRecords.ChildID) In (%s));", ids));
  int32_t last = 0;
  for (records->MoveFirst(); !records->Eof(); records->MoveNext()) {
    last = std::max(last, records->Fields()["RecordNo"].AsInteger());
  }
  g.GetRecordset(
      qb::Format("SELECT AttendanceHistory.Updated, AttendanceHistory.AttendanceStatus, "
                 "AttendanceHistory.CCBPaymentStatus, AttendanceHistory.JFAPaymentStatus, "
                 "AttendanceHistory.CCBTotalFeeReduction, AttendanceHistory.JFATotalEntitlement, "
                 "AttendanceHistory.CCBTotalHours, AttendanceHistory.JFATotalHours, "
                 "AttendanceHistory.CCBPercentage, AttendanceHistory.CCBLDCPartTimeRate, "
                 "AttendanceHistory.CCBIneligible, AttendanceHistory.CCRTotalFeeReduction\r\nFROM "
                 "AttendanceHistory\r\nWHERE (((AttendanceHistory.RecordNo)=%d));",
                 last));
  g.GetRecordset(qb::Format(
      "SELECT CPOFR.CPOFRID, AmountNotPassedOn, CCBAdjAmt, CCRAdjAmt, EntitlementAdjustmentId, "
      "CPOFRStatusID, AdjIncurredDate, UpdatedLT, ReversalId\r\nFROM CPOFR\r\nWHERE "
      "((CPOFR.AttRecNo)=%d);",
      last));
}

void OpenFamilyAttendancesRoundTrips(benchmark::State& state) {
  Installation& inst = DemoWithBigFamilies();
  OpenPage open(*inst.gateway);
  const qb::TIntegerList& families = *open.page->NavList;
  const int32_t last = families[families.Count() - 1];
  const int32_t before = families[families.Count() - 2];
  bool onLast = true;
  for (auto _ : state) {
    onLast = !onLast;
    AttendancesRoundTrips(*inst.gateway, onLast ? last : before);
  }
}

// What the Account History tab asks of the server for one family.
void AcctHistRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::AcctHist::TAcctHistoryList list;
  list.SetOwnsObjects(true);
  g.GetAcctHistory(parentID, list);
}

void OpenFamilyAcctHist(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgAcctHist);
}
void OpenFamilyAcctHistRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, AcctHistRoundTrips);
}

// What the Bookings tab asks of the server for one family, one call after
// another.
void BookingsRoundTrips(qb::TVyDataModule& g, int32_t parentID) {
  qb::TIntegerList children;
  qb::FamilyChildIDs(*qb::LoadParentChildren(g, parentID), children);
  if (children.Count() == 0) {
    return;
  }
  qb::TIntegerList types;
  const auto bookings = qb::LoadWeeklyBookings(g, children, types);
  if (bookings->Count() > 0) {
    qb::LoadSessionNames(g, types);
  }
}

void OpenFamilyBookings(benchmark::State& state) {
  ClickNext(state, &qb::TCustomerFrame::pgBookings);
}
void OpenFamilyBookingsRoundTrips(benchmark::State& state) {
  NextRoundTrips(state, BookingsRoundTrips);
}

// Two families at the end of the list with one child each, charged every
// week for three years and for thirty.
constexpr int kShortHistoryWeeks = 156;
constexpr int kLongHistoryWeeks = 1560;

int32_t AddChargedFamily(Installation& inst, int weeks) {
  auto db = inst.server->Services().Open(Installation::kService);
  const int32_t lastWeek = qb::WeekEndingSunday(static_cast<int32_t>(qb::Today())) - 7;
  db->Db().ExecScript(qb::Format(
      "INSERT INTO Parents (ParentID, FamilyName, AccountName) SELECT Max(ParentID) + 1, "
      "'CHARGED%d', 'Charged %d' FROM Parents;"
      "INSERT INTO Child (ChildID, ParentID, FirstName, Active) SELECT Max(ChildID) + 1, (SELECT "
      "Max(ParentID) FROM Parents), 'Weekly', 1 FROM Child;"
      "WITH RECURSIVE W(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM W WHERE k + 1 < %d) "
      "INSERT INTO WeeklyCharges (AttRecNo, ChargeType, TotalFee, NetFee, CareType, ChildID, "
      "CreatedDT, LocationID, ParentID, WeekEnd) SELECT 0, 1, 300, 120, 4, (SELECT Max(ChildID) "
      "FROM Child), datetime(946684800 + 86400 * (%d - 36526 - 7 * W.k) + 32400, 'unixepoch'), "
      "2, (SELECT Max(ParentID) FROM Parents), %d - 7 * W.k FROM W;",
      weeks, weeks, weeks, lastWeek + 1, lastWeek));
  return static_cast<int32_t>(qb::ScalarInt(db->Db(), "SELECT Max(ParentID) FROM Parents"));
}

// The families of three and thirty years of charges, added once.
std::pair<int32_t, int32_t> ChargedFamilies() {
  static const std::pair<int32_t, int32_t> families{AddChargedFamily(Demo(), kShortHistoryWeeks),
                                                    AddChargedFamily(Demo(), kLongHistoryWeeks)};
  return families;
}

// The tab showing the family's history again and again, from the loaded
// list (fetched between the timed runs) to its rows on screen.
void ShowAcctHist(benchmark::State& state, int32_t parentID) {
  Installation& inst = Demo();
  OpenPage open(*inst.gateway, &qb::TCustomerFrame::pgAcctHist, parentID);
  qb::TCustomerFrame& page = *open.page;
  for (auto _ : state) {
    state.PauseTiming();
    auto list = std::make_unique<qb::AcctHist::TAcctHistoryList>();
    list->SetOwnsObjects(true);
    inst.gateway->GetAcctHistory(parentID, *list);
    state.ResumeTiming();
    page.AcctHistSheet->WMAcctHistory(parentID, std::move(list));
    QCoreApplication::processEvents();
  }
  if (page.AcctHistSheet->Model->rowCount() == 0) {
    state.SkipWithError("no history shown");
  }
}

void ShowShortAcctHist(benchmark::State& state) {
  ShowAcctHist(state, ChargedFamilies().first);
}
void ShowLongAcctHist(benchmark::State& state) {
  ShowAcctHist(state, ChargedFamilies().second);
}

// The family the quick clicks end on.
int32_t QuickClicksFamily(const qb::TCustomerFrame& page) {
  return (*page.NavList)[kQuickClicks];
}

void QuickNext(benchmark::State& state) {
  Installation& inst = Demo();
  OpenPage open(*inst.gateway);
  qb::TCustomerFrame& page = *open.page;
  for (auto _ : state) {
    state.PauseTiming();
    page.arwbtnFirst->click();
    open.Settle();
    for (int i = 1; i < kQuickClicks; ++i) {
      page.arwbtnNext->click();
    }
    state.ResumeTiming();
    page.arwbtnNext->click();
    open.Settle();
  }
  if (page.ParentID != QuickClicksFamily(page)) {
    state.SkipWithError("the clicks ended on another family");
  }
}

void QuickNextRoundTrips(benchmark::State& state) {
  Installation& inst = Demo();
  OpenPage open(*inst.gateway);
  const int32_t family = QuickClicksFamily(*open.page);
  for (auto _ : state) {
    SummaryRoundTrips(*inst.gateway, family);
  }
}

void Report(const qb::bench::Medians& m, const char* what, const std::string& page,
            const std::string& trips) {
  const auto p = m.real.find(page);
  const auto t = m.real.find(trips);
  if (p == m.real.end() || t == m.real.end() || t->second <= 0) {
    return;
  }
  std::printf("%s: %.2f ms, %.2fx its round trips (aim <= %.1fx)\n", what, p->second,
              p->second / t->second, kAimRatio);
}

// The long history's cost per row against the short one's: one row per
// week charged.
void ReportPerRow(const qb::bench::Medians& m) {
  const auto shortRun = m.real.find("ShowShortAcctHist");
  const auto longRun = m.real.find("ShowLongAcctHist");
  if (shortRun == m.real.end() || longRun == m.real.end() || shortRun->second <= 0) {
    return;
  }
  const double shortPerRow = shortRun->second / kShortHistoryWeeks;
  const double longPerRow = longRun->second / kLongHistoryWeeks;
  std::printf(
      "Account History shown, %d rows: %.4f ms a row; %d rows: %.4f ms a row, %.2fx (aim <= "
      "%.1fx)\n",
      kShortHistoryWeeks, shortPerRow, kLongHistoryWeeks, longPerRow, longPerRow / shortPerRow,
      kAimPerRow);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                  : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  for (auto [name, fn] :
       {std::pair{"OpenFamily", &OpenFamily},
        std::pair{"OpenFamilyRoundTrips", &OpenFamilyRoundTrips},
        std::pair{"OpenFamilyChildren", &OpenFamilyChildren},
        std::pair{"OpenFamilyChildrenRoundTrips", &OpenFamilyChildrenRoundTrips},
        std::pair{"OpenFamilyCustomer", &OpenFamilyCustomer},
        std::pair{"OpenFamilyCustomerRoundTrips", &OpenFamilyCustomerRoundTrips},
        std::pair{"OpenFamilyContacts", &OpenFamilyContacts},
        std::pair{"OpenFamilyContactsRoundTrips", &OpenFamilyContactsRoundTrips},
        std::pair{"OpenFamilyCCB", &OpenFamilyCCB},
        std::pair{"OpenFamilyCCBRoundTrips", &OpenFamilyCCBRoundTrips},
        std::pair{"OpenFamilyEnrolments", &OpenFamilyEnrolments},
        std::pair{"OpenFamilyEnrolmentsRoundTrips", &OpenFamilyEnrolmentsRoundTrips},
        std::pair{"OpenFamilyAttendances", &OpenFamilyAttendances},
        std::pair{"OpenFamilyAttendancesRoundTrips", &OpenFamilyAttendancesRoundTrips},
        std::pair{"OpenFamilyAcctHist", &OpenFamilyAcctHist},
        std::pair{"OpenFamilyAcctHistRoundTrips", &OpenFamilyAcctHistRoundTrips},
        std::pair{"OpenFamilyBookings", &OpenFamilyBookings},
        std::pair{"OpenFamilyBookingsRoundTrips", &OpenFamilyBookingsRoundTrips},
        std::pair{"QuickNext", &QuickNext},
        std::pair{"QuickNextRoundTrips", &QuickNextRoundTrips},
        std::pair{"ShowShortAcctHist", &ShowShortAcctHist},
        std::pair{"ShowLongAcctHist", &ShowLongAcctHist}}) {
    benchmark::RegisterBenchmark(name, fn)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  const int result = qb::bench::RunWithMedians(argc, argv, [](const qb::bench::Medians& m) {
    Report(m, "Open a family, Children shown", "OpenFamilyChildren",
           "OpenFamilyChildrenRoundTrips");
    Report(m, "Open a family, Customer shown", "OpenFamilyCustomer",
           "OpenFamilyCustomerRoundTrips");
    Report(m, "Open a family, Contacts shown", "OpenFamilyContacts",
           "OpenFamilyContactsRoundTrips");
    Report(m, "Open a family, CCB shown", "OpenFamilyCCB", "OpenFamilyCCBRoundTrips");
    Report(m, "Open a family, CCMS Enrolments shown", "OpenFamilyEnrolments",
           "OpenFamilyEnrolmentsRoundTrips");
    Report(m, "Open a family of 624 weekly records, CCMS Attendances shown",
           "OpenFamilyAttendances", "OpenFamilyAttendancesRoundTrips");
    Report(m, "Open a family, Account History shown", "OpenFamilyAcctHist",
           "OpenFamilyAcctHistRoundTrips");
    Report(m, "Open a family, Bookings shown", "OpenFamilyBookings",
           "OpenFamilyBookingsRoundTrips");
    ReportPerRow(m);
    Report(m, "Open a family, Summary shown", "OpenFamily", "OpenFamilyRoundTrips");
    Report(m, "50 quick Next clicks, last family shown", "QuickNext", "QuickNextRoundTrips");
  });
  g_demo.reset();
  return result;
}
