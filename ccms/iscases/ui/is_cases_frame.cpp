/*
 * Runs the IS Cases page: it lists the cases and loads the selected one's details into the lists
 * around it. Activate loads the lookups, fills the case list and selects the first row; from there
 * selection signals drive the loading, a case filling its detail lists and a child filling that
 * child's days. SelectedCase passes the current case id between the handlers and is 0 when none is
 * selected. Lookups must be loaded before rows are built, because rows show names for ids;
 * Deactivate drops them. A successful Query rereads the list and tries to restore the selection.
 */
#include "ccms/iscases/ui/is_cases_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <set>
#include <string>

#include "ccms/iscases/is_case_texts.h"
#include "ccms/iscases/is_case_weeks.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/idle_hooks.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/rlist_box.h"

namespace qb {

namespace {

constexpr int kISCasesTag = 15;
constexpr int kLookupChars = 30;
constexpr int kPersonNameChars = 50;
constexpr int kCaseIdChars = 15;
// Column names are cut to this length before LoadCaseDetails looks for them, so a longer name
// asked for there would never be found. "CareEnvironmentName", at 19 characters, fits.
constexpr int kColumnNameChars = 30;

// LoadNames takes the id from the first column and the name from the second, so with SELECT * the
// table's own column order matters.
constexpr char kPaymentTypesSql[] = "SELECT * FROM ISPaymentTypes;";
constexpr char kSupportPeriodsSql[] = "SELECT * FROM ISSupportHoursPeriods;";
constexpr char kClaimStatusesSql[] =
    "SELECT ISCaseClaimStatuses.ISCaseClaimStatusID, ISCaseClaimStatuses.ISCaseClaimStatus\r\n"
    "FROM ISCaseClaimStatuses;";
constexpr char kCaseStatusesSql[] =
    "SELECT ISCaseStatuses.ISCaseStatusID, ISCaseStatuses.ISCaseStatus\r\n"
    "FROM ISCaseStatuses;";
constexpr char kPersonnelSql[] =
    "SELECT Personnel.PersonID, Personnel.FirstName, Personnel.LastName\r\n"
    "FROM Personnel;";
constexpr char kCaseTypesSql[] =
    "SELECT ISCaseTypes.ISCaseTypeID, ISCaseTypes.ISCaseType\r\n"
    "FROM ISCaseTypes;";
// The join gives one row per funding: a case funded for two care types appears twice with the same
// ISCaseDBID, and a case without a funding is not listed. Newest start dates come first.
constexpr char kCasesSql[] =
    "SELECT ISCases.ISCaseDBID, ISCases.ISCaseId, ISCases.ISCaseTypeID, ISCases.StartDate, "
    "ISCases.EndDate, ISCaseFundings.LocationID, ISCaseFundings.CareType\r\n"
    "FROM ISCases INNER JOIN ISCaseFundings ON ISCases.ISCaseDBID = ISCaseFundings.ISCaseDBID\r\n"
    "ORDER BY ISCases.StartDate DESC, ISCaseFundings.LocationID, ISCaseFundings.CareType;";
constexpr char kCaseDetailsSql[] =
    "SELECT ISCases.*\r\n"
    "FROM ISCases\r\n"
    "WHERE (((ISCases.ISCaseDBID)=%d));";
constexpr char kSupportHoursSql[] =
    "SELECT ISCaseSupportHours.ISPaymentTypeID, ISCaseSupportHours.PeriodID, "
    "ISCaseSupportHours.Hours, ISCaseSupportHours.Tolerance, ISCaseSupportHours.Balance\r\n"
    "FROM ISCaseSupportHours\r\n"
    "WHERE (((ISCaseSupportHours.ISCaseDBID)=%d));";
constexpr char kCareHoursSql[] =
    "SELECT ISCaseCareHours.ISPaymentTypeID, ISCaseCareHours.DayOfWeek, "
    "ISCaseCareHours.MaximumHrsForSetting\r\n"
    "FROM ISCaseCareHours\r\n"
    "WHERE (((ISCaseCareHours.ISCaseDBID)=%d));";
// The table is also keyed by day and payment type, so the same child can come back several times;
// LoadChildren removes the repeats.
constexpr char kChildrenSql[] =
    "SELECT ChildID FROM ISCaseChildDays\r\n"
    "WHERE (((ISCaseChildDays.ISCaseDBID)=%d));";
// Takes the case id first and the child id second, as LoadChildDays passes them.
constexpr char kChildDaysSql[] =
    "SELECT ISCaseChildDays.ISPaymentTypeID, ISCaseChildDays.DayOfWeek, "
    "ISCaseChildDays.VariableWeek\r\n"
    "FROM ISCaseChildDays\r\n"
    "WHERE (((ISCaseChildDays.ISCaseDBID)=%d) AND ((ISCaseChildDays.ChildID)=%d));";

// Null becomes an empty text, so callers can join or show the result without a check of their own.
std::string Text(const Field& f, int maxChars) {
  return f.IsNull() ? std::string() : CutToChars(f.AsString(), maxChars);
}

double Hours(const Field& f) {
  return f.IsNull() ? 0.0 : f.AsDouble();
}

TIDNameList LoadNames(TVyDataModule& gateway, const char* sql) {
  TIDNameList names;
  ForEachRow(gateway, sql,
             [&names](Fields& f) { names.Add(Text(f[1], kLookupChars), f[0].AsInteger()); });
  return names;
}

// Adds to the names already there, unlike LoadNames, which returns a new list. The target must be
// empty beforehand or a second load would double its entries.
void LoadShortNames(TShortStringList& names, TVyDataModule& gateway, const char* sql) {
  ForEachRow(gateway, sql, [&names](Fields& f) {
    names.AddWithData(Text(f[1], kLookupChars), f[0].AsInteger());
  });
}

}  // namespace

TISCasesFrame::TISCasesFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("ISCasesFrame"));
  Tag = kISCasesTag;
  lblCaption->setText(QStringLiteral("IS Cases"));

  btnQueryISCases = new QPushButton(QStringLiteral("Query"), this);
  btnQueryISCases->setObjectName(QStringLiteral("btnQueryISCases"));
  lvwISCases = NewReportList(this, "lvwISCases",
                             {{"ISCaseId", 80},
                              {"Funding", 65},
                              {"Type", 0},
                              {"Start Date", 80, Qt::AlignRight},
                              {"End Date", 80, Qt::AlignRight}});
  lvwISCaseDetails =
      NewReportList(this, "lvwISCaseDetails", {{"Description", 175}, {"Value", 200}});
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The tabs are built before the signals are connected below, because building them creates the
  // buttons and lists those connections use.
  PageControl1->addTab(BuildMoreDetailsTab(), QStringLiteral("More Details"));
  PageControl1->addTab(BuildCarerTimingsTab(), QStringLiteral("Carer Timings"));
  PageControl1->addTab(BuildClaimsTab(), QStringLiteral("ISCase Claims"));

  auto* casesHeader = new QHBoxLayout();
  casesHeader->addWidget(new QLabel(QStringLiteral("IS Cases"), this));
  casesHeader->addStretch(1);
  casesHeader->addWidget(btnQueryISCases);
  auto* left = new QVBoxLayout();
  left->addLayout(casesHeader);
  left->addWidget(lvwISCases, 1);
  left->addWidget(new QLabel(QStringLiteral("IS Case Details"), this));
  left->addWidget(lvwISCaseDetails, 1);
  auto* body = new QHBoxLayout();
  body->addLayout(left, 1);
  body->addWidget(PageControl1, 1);
  // Relies on TPageFrame having given the frame a QVBoxLayout; the cast does not check it.
  static_cast<QVBoxLayout*>(layout())->addLayout(body, 1);

  // The connection is kept so that the destructor can break it. Qt reports a changed selection
  // without naming the row, so the lambda works out the item and passes null and false when
  // nothing is selected.
  caseSelection_ = connect(lvwISCases, &QTreeWidget::itemSelectionChanged, this, [this] {
    Guarded([this] {
      const QList<QTreeWidgetItem*> selected = lvwISCases->selectedItems();
      lvwISCasesSelectItem(selected.isEmpty() ? nullptr : selected.first(), !selected.isEmpty());
    });
  });
  connect(lvwChildrenOnISCase, &QTreeWidget::itemSelectionChanged, this, [this] {
    Guarded([this] {
      const QList<QTreeWidgetItem*> selected = lvwChildrenOnISCase->selectedItems();
      lvwChildrenOnISCaseSelectItem(selected.isEmpty() ? nullptr : selected.first(),
                                    !selected.isEmpty());
    });
  });
  // Ties a button to a member function. The call goes through Guarded because Qt does not support
  // exceptions leaving a slot.
  const auto onClick = [this](QPushButton* button, void (TISCasesFrame::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  };
  onClick(btnQueryISCases, &TISCasesFrame::btnQueryISCasesClick);
  onClick(btnCreateClaim, &TISCasesFrame::btnCreateClaimClick);
  onClick(btnQueryISCaseClaim, &TISCasesFrame::btnQueryISCaseClaimClick);
  onClick(btnCancelISClaim, &TISCasesFrame::btnCancelISClaimClick);
  onClick(btnAddCarePeriod, &TISCasesFrame::btnAddCarePeriodClick);
  onClick(btnDeleteCarePeriod, &TISCasesFrame::btnDeleteCarePeriodClick);
  AddIdleHook(this, [this] {
    ApplicationEvents1Idle();
    return true;
  });
}

TISCasesFrame::~TISCasesFrame() {
  // The list is a child widget and is destroyed by the base class, after this class's own members
  // are gone. A selection change emitted that late must not reach the handler.
  disconnect(caseSelection_);
}

QWidget* TISCasesFrame::OwnerWidget() {
  // The cast gives null when no object is found for OwnerWnd or when it is not a widget; message
  // boxes then belong to the frame's top-level window.
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

QWidget* TISCasesFrame::BuildMoreDetailsTab() {
  // Created without a parent; PageControl1 takes ownership when the constructor adds the tab.
  auto* tab = new QWidget();
  lvwSupportHours = NewReportList(tab, "lvwSupportHours",
                                  {{"Payment Type", 120},
                                   {"Period", 80},
                                   {"Hours", 0, Qt::AlignHCenter},
                                   {"Tolerance", 75, Qt::AlignHCenter},
                                   {"Balance", 60, Qt::AlignHCenter}});
  lvwCareHours = NewReportList(tab, "lvwCareHours",
                               {{"Payment Type", 120}, {"Day of Week", 100}, {"Max Hours", 80}});
  lvwChildrenOnISCase = NewReportList(tab, "lvwChildrenOnISCase", {{"Child Name", 250}});
  lvwChildDays = NewReportList(
      tab, "lvwChildDays", {{"Payment Type", 120}, {"Day of Week", 100}, {"Variable Week", 120}});
  auto* layout = new QVBoxLayout(tab);
  const auto add = [tab, layout](const char* caption, QTreeWidget* list) {
    layout->addWidget(new QLabel(QString::fromLatin1(caption), tab));
    layout->addWidget(list, 1);
  };
  add("Support Hours", lvwSupportHours);
  add("Care Hours", lvwCareHours);
  add("Children on ISCase", lvwChildrenOnISCase);
  add("Allowed Days for Selected Child", lvwChildDays);
  return tab;
}

// Locations is null after this, so LoadCaseList and btnCreateClaimClick, which dereference it,
// depend on LoadLookups having run since.
void TISCasesFrame::ClearLookups() {
  PaymentTypes = {};
  SupportPeriods = {};
  ClaimStatuses = {};
  CaseStatuses.Clear();
  CaseTypes.Clear();
  PersonnelNames.Clear();
  Locations.reset();
}

void TISCasesFrame::LoadLookups() {
  Locations = LoadLocations(gateway_);
  PaymentTypes = LoadNames(gateway_, kPaymentTypesSql);
  SupportPeriods = LoadNames(gateway_, kSupportPeriodsSql);
  ClaimStatuses = LoadNames(gateway_, kClaimStatusesSql);
  LoadShortNames(CaseStatuses, gateway_, kCaseStatusesSql);
  // Each part is cut to 50 characters and so is the joined name. A first name of 30 and a last
  // name of 40 make 71 with the space, so 19 characters of the last name remain.
  ForEachRow(gateway_, kPersonnelSql, [this](Fields& f) {
    PersonnelNames.AddWithData(
        CutToChars(Text(f[1], kPersonNameChars) + " " + Text(f[2], kPersonNameChars),
                   kPersonNameChars),
        f[0].AsInteger());
  });
  LoadShortNames(CaseTypes, gateway_, kCaseTypesSql);
}

void TISCasesFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // Activated again without a Deactivate (a new log-on), it starts afresh.
  ClearLookups();
  // Has to come before LoadCaseList, whose rows need Locations and CaseTypes.
  LoadLookups();
  ReviewISCaseWeeks(gateway_);
  LoadCaseList();
  SelectedCase = 0;
  if (lvwISCases->topLevelItemCount() > 0) {
    // Making the row current also selects it, and the selection handler then sets SelectedCase and
    // loads the details. With no cases SelectedCase stays 0.
    lvwISCases->setCurrentItem(lvwISCases->topLevelItem(0));
  }
}

void TISCasesFrame::Deactivate() {
  TPageFrame::Deactivate();
  ClearLookups();
}

// Returns the id of the selected row, or 0 when there is none; the buttons use that 0 as their
// "nothing selected" test.
int32_t TISCasesFrame::SelectedObject(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? 0 : ListRowObject(selected.first());
}

void TISCasesFrame::LoadCaseList() {
  // Dropping the selection first runs lvwISCasesSelectItem with nothing selected, which empties
  // the detail lists and sets SelectedCase to 0 before the rows go. Callers wanting the old case
  // back must note its id beforehand.
  lvwISCases->clearSelection();
  lvwISCases->clear();
  ForEachRow(gateway_, kCasesSql, [this](Fields& f) {
    AddListRow(
        lvwISCases,
        {Text(f[1], kCaseIdChars), Locations->CareTypeLabel(f[5].AsInteger(), f[6].AsInteger()),
         CaseTypes.StringOfData(f[2].AsInteger()), DayNoToText(f[3].AsInteger()),
         DayNoToText(f[4].AsInteger())},
        f[0].AsInteger());
  });
}

// Selects the first row with this id, so a case listed under several fundings returns to its
// topmost row. When the id is 0 or no longer listed, the selection is left as it is.
void TISCasesFrame::SelectCase(int32_t isCaseDBID) {
  for (int i = 0; i < lvwISCases->topLevelItemCount(); ++i) {
    if (ListRowObject(lvwISCases->topLevelItem(i)) == isCaseDBID) {
      lvwISCases->setCurrentItem(lvwISCases->topLevelItem(i));
      return;
    }
  }
}

void TISCasesFrame::lvwISCasesSelectItem(QTreeWidgetItem* item, bool selected) {
  // lvwChildDays is not named here: clearing the children list drops its selection, and the
  // handler for that empties the days.
  for (QTreeWidget* list : {lvwISCaseDetails, lvwSupportHours, lvwCareHours, lvwChildrenOnISCase}) {
    list->clear();
  }
  lbxCareWeeks->clear();
  lvwCarePeriods->clear();
  lvwISCaseClaims->clear();
  if (!selected) {
    SelectedCase = 0;
    return;
  }
  // Must be set before LoadChildren, which selects the first child and so makes
  // lvwChildrenOnISCaseSelectItem load days for SelectedCase.
  SelectedCase = ListRowObject(item);
  LoadCaseDetails(SelectedCase);
  LoadSupportHours(SelectedCase);
  LoadCareHours(SelectedCase);
  LoadChildren(SelectedCase);
  LoadCareWeeks(SelectedCase);
  LoadClaims(SelectedCase);
}

void TISCasesFrame::LoadCaseDetails(int32_t isCaseDBID) {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(Format(kCaseDetailsSql, isCaseDBID));
  // A case that is no longer in the table leaves the details empty.
  if (rs->Eof()) {
    rs->Close();
    return;
  }
  Fields& f = rs->Fields();
  // SELECT * returns whatever columns the table has. Their names are collected so that optional
  // ones can be tested before being read; the comparison is case-sensitive.
  std::set<std::string> columns;
  for (int i = 0; i < f.Count(); ++i) {
    columns.insert(CutToChars(f[i].Name(), kColumnNameChars));
  }
  const auto present = [&columns](const char* name) { return columns.count(name) > 0; };
  const auto row = [this](const char* description, const std::string& value) {
    AddListRow(lvwISCaseDetails, {description, value}, 0);
  };
  // A null column adds no row, but a stored empty text still adds one with a blank value.
  const auto text = [&](const char* description, const char* column, int maxChars) {
    if (!f[column].IsNull()) {
      row(description, CutToChars(f[column].AsString(), maxChars));
    }
  };
  // For columns the table may lack; the plain version reads its column without asking.
  const auto optionalText = [&](const char* description, const char* column, int maxChars) {
    if (present(column)) {
      text(description, column, maxChars);
    }
  };
  const auto number = [&](const char* column) {
    return f[column].IsNull() ? 0 : f[column].AsInteger();
  };
  // Null and 0 both mean no date: a null ReviewDate becomes 0 in number, and no Review Date row is
  // added.
  const auto date = [&](const char* description, const char* column) {
    if (const int32_t day = number(column); day != 0) {
      row(description, DayNoToText(day));
    }
  };
  text("Setting", "Setting", 50);
  if (const int32_t status = number("StatusID"); status != 0) {
    row("Status", CutToChars(CaseStatuses.StringOfData(status), 30));
  }
  optionalText("Care Environment", "CareEnvironmentName", 100);
  optionalText("Care Provision", "CareProvision", 30);
  date("Review Date", "ReviewDate");
  // The two hours rows are always added, with null shown as zero hours, whereas the texts and
  // dates are left out when unset.
  row("Non FaceToFace Hours Allowed", HoursText(Hours(f["NonFaceToFaceHoursAllowed"])));
  row("Non FaceToFace Hours Balance", HoursText(Hours(f["NonFaceToFaceHoursBalance"])));
  text("ISA Organisation", "ISAOrgName", 100);
  optionalText("IA Organisation", "IAOrgName", 100);
  text("ISA Region", "ISARegion", 50);
  optionalText("Inclusion Agency Region", "IARegion", 30);
  text("ISF First Name", "ISFFirstName", 50);
  text("ISF Last Name", "ISFLastName", 50);
  optionalText("IP First Name", "IPFirstName", 50);
  optionalText("IP Last Name", "IPLastName", 50);
  date("Date Last Withdrawn", "DateLastWithdrawn");
  date("Date Last Inactivated", "DateLastInactivated");
  date("Date Last Reactivated", "DateLastReactivated");
  rs->Close();
}

void TISCasesFrame::LoadSupportHours(int32_t isCaseDBID) {
  // Row object 0 is used because nothing looks these rows up again; the payment type and period
  // ids serve just to find names.
  ForEachRow(gateway_, Format(kSupportHoursSql, isCaseDBID), [this](Fields& f) {
    AddListRow(lvwSupportHours,
               {LookupNameByID(PaymentTypes, f[0].AsInteger(), ""),
                LookupNameByID(SupportPeriods, f[1].AsInteger(), ""), HoursText(Hours(f[2])),
                HoursText(Hours(f[3])), HoursText(Hours(f[4]))},
               0);
  });
}

void TISCasesFrame::LoadCareHours(int32_t isCaseDBID) {
  ForEachRow(gateway_, Format(kCareHoursSql, isCaseDBID), [this](Fields& f) {
    AddListRow(lvwCareHours,
               {LookupNameByID(PaymentTypes, f[0].AsInteger(), ""), DayName(f[1].AsInteger()),
                HoursText(Hours(f[2]))},
               0);
  });
}

void TISCasesFrame::LoadChildren(int32_t isCaseDBID) {
  TIntegerList childIDs;
  ForEachRow(gateway_, Format(kChildrenSql, isCaseDBID),
             [&childIDs](Fields& f) { childIDs.Add(f[0].AsInteger()); });
  // A child with days on Monday and Tuesday is read twice; sorting and making the list unique
  // leaves one id for the name lookup and one row on the page.
  childIDs.SetSorted(true);
  childIDs.SetUnique(true);
  const std::unique_ptr<TIDNameList> names = LoadChildNames(gateway_, childIDs);
  for (int i = 0; i < names->Count(); ++i) {
    AddListRow(lvwChildrenOnISCase, {names->Name(i)}, names->ID(i));
  }
  // Emptied here as well, because a case without children causes no selection that would do it.
  lvwChildDays->clear();
  if (lvwChildrenOnISCase->topLevelItemCount() > 0) {
    lvwChildrenOnISCase->setCurrentItem(lvwChildrenOnISCase->topLevelItem(0));
  }
}

void TISCasesFrame::lvwChildrenOnISCaseSelectItem(QTreeWidgetItem* item, bool selected) {
  // Cleared for a deselection too, so the days shown always belong to the selected child.
  lvwChildDays->clear();
  if (selected) {
    LoadChildDays(SelectedCase, ListRowObject(item));
  }
}

void TISCasesFrame::LoadChildDays(int32_t isCaseDBID, int32_t childID) {
  ForEachRow(gateway_, Format(kChildDaysSql, isCaseDBID, childID), [this](Fields& f) {
    AddListRow(lvwChildDays,
               {LookupNameByID(PaymentTypes, f[0].AsInteger(), ""), DayName(f[1].AsInteger()),
                Text(f[2], kLookupChars)},
               0);
  });
}

void TISCasesFrame::btnQueryISCasesClick() {
  // Noted before anything else, since LoadCaseList clears the selection and resets SelectedCase.
  const int32_t remembered = SelectedObject(lvwISCases);
  TQueryISCaseDlg dlg(GetHostForm(), gateway_);
  AddListEntries(dlg.cboISCaseStatuses, CaseStatuses);
  AddListEntries(dlg.cboISCaseTypes, CaseTypes, 5);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TQueryISCase query;
  dlg.FillQuery(query);
  if (gateway_.QueryISCases(query)) {
    MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
    // The reload runs only after success; a failed or cancelled query leaves the list and the
    // selection untouched.
    LoadCaseList();
    // If the remembered case is gone, or none was selected, no row is selected and the details
    // stay empty.
    SelectCase(remembered);
  } else {
    MessageBox(OwnerWidget(), "Query failed.", "Failed", MB_ICONERROR);
  }
}

}  // namespace qb
