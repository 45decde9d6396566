/*
 * Shows the innovative cases, with the details and claims of the selected one, and sends queries
 * that refresh them. Activate loads the lookup lists and locations, then the cases, and selects
 * the first. Selecting a row is what drives the rest: the handler sets SelectedCase and fills the
 * two lower lists, whether the user or the code made the selection. A successful query reloads the
 * list it concerns from the database. The load methods append and turn ids into names through the
 * lookups, so those must be loaded first.
 */
#include "ccms/iscases/ui/inno_cases_frame.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "ccms/iscases/ui/inno_query_dlgs.h"
#include "ccms/iscases/ui/is_case_widgets.h"
#include "ccms/iscases/ui/is_query_dlgs.h"
#include "ccms/recordset_rows.h"
#include "core/day_numbers.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/post_message.h"
#include "server/service_records.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kISCasesTag = 15;
// The one case type offered in the case query dialog.
constexpr int kInnovativeCaseType = 5;
constexpr int kLookupChars = 30;
constexpr int kCaseIdChars = 15;
constexpr int kClaimIdChars = 30;
constexpr int kAmountChars = 15;

constexpr char kCaseStatusesSql[] =
    "SELECT ISCaseStatuses.ISCaseStatusID, ISCaseStatuses.ISCaseStatus\r\n"
    "FROM ISCaseStatuses;";
constexpr char kCaseTypesSql[] =
    "SELECT ISCaseTypes.ISCaseTypeID, ISCaseTypes.ISCaseType\r\n"
    "FROM ISCaseTypes;";
constexpr char kAcquittalStatusesSql[] =
    "SELECT ISInnoAcquittalStatuses.AcquittalStatusID, ISInnoAcquittalStatuses.AcquittalStatus\r\n"
    "FROM ISInnoAcquittalStatuses;";
// Takes every column, which does no harm as LoadLookup picks its two by name.
constexpr char kPaymentTypesSql[] = "SELECT * FROM ISPaymentTypes;";
constexpr char kClaimStatusesSql[] =
    "SELECT ISCaseClaimStatuses.ISCaseClaimStatusID, ISCaseClaimStatuses.ISCaseClaimStatus\r\n"
    "FROM ISCaseClaimStatuses;";
// LoadCaseList reads these columns by position, so a new one belongs at the end.
constexpr char kCasesSql[] =
    "SELECT ISInnoCases.InnoCaseDBID, ISInnoCases.InnoCaseId, ISInnoCases.LocationID, "
    "ISInnoCases.CareType, ISInnoCases.StartDate, ISInnoCases.EndDate\r\n"
    "FROM ISInnoCases;";
constexpr char kCaseDetailsSql[] =
    "SELECT ISInnoCases.* FROM ISInnoCases\r\n"
    "WHERE (((ISInnoCases.InnoCaseDBID)=%d));";
// LoadClaims reads these by position too, and shows them in a different order from the one here.
constexpr char kClaimsSql[] =
    "SELECT ISInnoCaseClaims.InnoCaseClaimDBID, ISInnoCaseClaims.InnoCaseClaimId, "
    "ISInnoCaseClaims.ISPaymentTypeID, ISInnoCaseClaims.ApprovedPaymentAmount, "
    "ISInnoCaseClaims.ISCaseClaimStatusID, ISInnoCaseClaims.CreatedLT, "
    "ISInnoCaseClaims.CancelLT\r\n"
    "FROM ISInnoCaseClaims\r\n"
    "WHERE (((ISInnoCaseClaims.InnoCaseDBID)=%d));";

std::string Text(const Field& f, int maxChars) {
  return f.IsNull() ? std::string() : CutToChars(f.AsString(), maxChars);
}

// NULL becomes 0, which the callers below treat as no value, such as an id not set or a claim not
// cancelled.
int32_t Number(const Field& f) {
  return f.IsNull() ? 0 : f.AsInteger();
}

std::string Money(const Field& f) {
  // NULL is shown as a zero amount, not as an empty text.
  return Format("%m", f.IsNull() ? Currency() : f.AsCurrency());
}

// Fills the list from the SELECT of ids and texts.
void LoadLookup(TShortStringList& list, TVyDataModule& gateway, const char* sql,
                const char* idColumn, const char* textColumn) {
  // Adds to whatever the list holds, so Activate runs ClearLookups before calling this.
  ForEachRow(gateway, sql, [&](Fields& f) {
    list.AddWithData(Text(f[textColumn], kLookupChars), f[idColumn].AsInteger());
  });
}

QPushButton* NewButton(QWidget* parent, const char* caption, const char* name) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// A caption with a button at the right, over the list.
QVBoxLayout* Titled(QWidget* parent, const char* caption, QPushButton* button, QTreeWidget* list) {
  auto* header = new QHBoxLayout();
  header->addWidget(new QLabel(QString::fromLatin1(caption), parent));
  header->addStretch(1);
  // The details list has no query of its own and passes nullptr.
  if (button) {
    header->addWidget(button);
  }
  auto* column = new QVBoxLayout();
  column->addLayout(header);
  column->addWidget(list, 1);
  return column;
}

}  // namespace

TInnoCasesFrame::TInnoCasesFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("InnoCasesFrame"));
  Tag = kISCasesTag;
  lblCaption->setText(QStringLiteral("IS Innovative Cases"));

  btnQueryInnoCases = NewButton(this, "Query", "btnQueryInnoCases");
  lvwInnoCases = NewReportList(this, "lvwInnoCases",
                               {{"ISCaseId", 80},
                                {"Funding", 65},
                                {"Start Date", 80, Qt::AlignRight},
                                {"End Date", 80, Qt::AlignRight}});
  lvwInnoCaseDetails =
      NewReportList(this, "lvwInnoCaseDetails", {{"Description", 175}, {"Value", 0}});
  // The value takes the rest of the list's width.
  lvwInnoCaseDetails->header()->setStretchLastSection(true);
  btnQueryInnoCaseClaims = NewButton(this, "Query", "btnQueryInnoCaseClaims");
  lvwInnoCaseClaims = NewReportList(this, "lvwInnoCaseClaims",
                                    {{"Created Date/time", 140},
                                     {"Payment Type", 120},
                                     {"Case Claim Id", 100},
                                     {"Amount", 80, Qt::AlignRight},
                                     {"Status", 120},
                                     {"Cancelled Date/time", 140}});

  auto* top = new QHBoxLayout();
  top->addLayout(Titled(this, "IS Innovative Cases", btnQueryInnoCases, lvwInnoCases), 1);
  top->addLayout(Titled(this, "IS Innovative Case Details", nullptr, lvwInnoCaseDetails), 1);
  // The base frame must have a QVBoxLayout as its layout; the cast does not check it.
  auto* page = static_cast<QVBoxLayout*>(layout());
  page->addLayout(top, 1);
  page->addLayout(
      Titled(this, "Case Claims (for selected case)", btnQueryInnoCaseClaims, lvwInnoCaseClaims),
      1);

  // The connection is kept so that the destructor can cut it. The signal carries no item, so the
  // handler looks up the selected row and passes nullptr when there is none.
  caseSelection_ = connect(lvwInnoCases, &QTreeWidget::itemSelectionChanged, this, [this] {
    Guarded([this] {
      const QList<QTreeWidgetItem*> selected = lvwInnoCases->selectedItems();
      lvwInnoCasesSelectItem(selected.isEmpty() ? nullptr : selected.first(), !selected.isEmpty());
    });
  });
  connect(btnQueryInnoCases, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnQueryInnoCasesClick(); }); });
  connect(btnQueryInnoCaseClaims, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnQueryInnoCaseClaimsClick(); }); });
}

TInnoCasesFrame::~TInnoCasesFrame() {
  // The lists are child widgets, destroyed by the base class after this class's own members. A
  // selection change during that time would run the handler on members already gone.
  disconnect(caseSelection_);
}

QWidget* TInnoCasesFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  // Falls back to the window this frame sits in when no widget belongs to OwnerWnd.
  return owner ? owner : window();
}

void TInnoCasesFrame::ClearLookups() {
  for (TShortStringList* list :
       {&CaseStatuses, &CaseTypes, &AcquittalStatuses, &PaymentTypes, &ClaimStatuses}) {
    list->Clear();
  }
  // LoadCaseList dereferences Locations, so it may run only after Activate has loaded it again.
  Locations.reset();
}

void TInnoCasesFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // Activated again without a Deactivate (a new log-on or service), it
  // starts afresh rather than adding to what the last activation loaded.
  ClearLookups();
  // Locations and the lookups come before the cases, as the case rows need the care type labels
  // and selecting the first case needs the status and type names.
  Locations = LoadLocations(gateway_);
  LoadLookup(CaseStatuses, gateway_, kCaseStatusesSql, "ISCaseStatusID", "ISCaseStatus");
  LoadLookup(CaseTypes, gateway_, kCaseTypesSql, "ISCaseTypeID", "ISCaseType");
  LoadLookup(AcquittalStatuses, gateway_, kAcquittalStatusesSql, "AcquittalStatusID",
             "AcquittalStatus");
  LoadLookup(PaymentTypes, gateway_, kPaymentTypesSql, "ISPaymentTypeID", "ISPaymentType");
  LoadLookup(ClaimStatuses, gateway_, kClaimStatusesSql, "ISCaseClaimStatusID",
             "ISCaseClaimStatus");
  LoadCaseList();
  // Zeroed before the first row is selected, not after, because the selection handler sets it to
  // that row's case. With an empty list it stays 0.
  SelectedCase = 0;
  if (lvwInnoCases->topLevelItemCount() > 0) {
    lvwInnoCases->setCurrentItem(lvwInnoCases->topLevelItem(0));
  }
}

void TInnoCasesFrame::Deactivate() {
  TPageFrame::Deactivate();
  ClearLookups();
}

void TInnoCasesFrame::LoadCaseList() {
  // Deselecting first runs the selection handler without a row, which empties the details and
  // claims and sets SelectedCase to 0 before the rows go.
  lvwInnoCases->clearSelection();
  lvwInnoCases->clear();
  ForEachRow(gateway_, kCasesSql, [this](Fields& f) {
    AddListRow(lvwInnoCases,
               {Text(f[1], kCaseIdChars), Locations->CareTypeLabel(Number(f[2]), Number(f[3])),
                DayNoToText(Number(f[4])), DayNoToText(Number(f[5]))},
               f[0].AsInteger());
  });
}

// Selects the row carrying this id, and the selection handler then loads its details and claims.
// When no row has it, as after a query that dropped the case, the selection is left as it is.
void TInnoCasesFrame::SelectCase(int32_t innoCaseDBID) {
  for (int i = 0; i < lvwInnoCases->topLevelItemCount(); ++i) {
    if (ListRowObject(lvwInnoCases->topLevelItem(i)) == innoCaseDBID) {
      lvwInnoCases->setCurrentItem(lvwInnoCases->topLevelItem(i));
      return;
    }
  }
}

void TInnoCasesFrame::lvwInnoCasesSelectItem(QTreeWidgetItem* item, bool selected) {
  // Both lists are emptied whatever was selected, since the load methods only append and a
  // deselected case must leave nothing behind.
  lvwInnoCaseDetails->clear();
  lvwInnoCaseClaims->clear();
  if (!selected) {
    SelectedCase = 0;
    return;
  }
  // SendClaimQuery later reloads the claims of the case noted here.
  SelectedCase = ListRowObject(item);
  LoadCaseDetails(SelectedCase);
  LoadClaims(SelectedCase);
}

// Turns the one case row into a list of description and value lines. Texts that are NULL and ids
// that are NULL or 0 get no line, while the approved amount and "Executed" always do.
void TInnoCasesFrame::LoadCaseDetails(int32_t innoCaseDBID) {
  ForEachRow(gateway_, Format(kCaseDetailsSql, innoCaseDBID), [this](Fields& f) {
    const auto row = [this](const char* description, const std::string& value) {
      // The lines stand for no record of their own, so they carry 0 as their id.
      AddListRow(lvwInnoCaseDetails, {description, value}, 0);
    };
    const auto text = [&](const char* description, const char* column, int maxChars) {
      if (!f[column].IsNull()) {
        row(description, Text(f[column], maxChars));
      }
    };
    const auto listed = [&](const char* description, const char* column,
                            const TShortStringList& names) {
      if (const int32_t id = Number(f[column]); id != 0) {
        row(description, names.StringOfData(id));
      }
    };
    listed("Case Type", "ISCaseTypeID", CaseTypes);
    text("Care Environment", "CareEnvironmentName", 100);
    listed("Status", "StatusID", CaseStatuses);
    row("Approved Funding Amount", Money(f["ApprovedFundingAmount"]));
    // NULL counts as not executed.
    row("Executed", !f["Executed"].IsNull() && f["Executed"].AsBoolean() ? "Yes" : "No");
    listed("Acquittal Status", "AcquittalStatusID", AcquittalStatuses);
    text("IA Organisation", "IAOrgName", 100);
    text("Inclusion Agency Region", "IARegion", 30);
    text("Short Description", "ShortDescription", 255);
  });
}

void TInnoCasesFrame::LoadClaims(int32_t innoCaseDBID) {
  ForEachRow(gateway_, Format(kClaimsSql, innoCaseDBID), [this](Fields& f) {
    const int32_t cancelLT = Number(f[6]);
    // The row carries the claim's database id, not the claim id shown in the third column; the
    // claim query sends that database id. A claim that was not cancelled shows "-".
    AddListRow(lvwInnoCaseClaims,
               {LongTimeToText(Number(f[5])), PaymentTypes.StringOfData(Number(f[2])),
                Text(f[1], kClaimIdChars), CutToChars(Money(f[3]), kAmountChars),
                ClaimStatuses.StringOfData(Number(f[4])),
                cancelLT != 0 ? LongTimeToText(cancelLT) : std::string("-")},
               f[0].AsInteger());
  });
}

// Shared by both ways of querying claims; only the text and icon of a failure differ. On success
// the selected case's claims are read again, after clearing the list because LoadClaims appends.
void TInnoCasesFrame::SendClaimQuery(const TInnovativeCaseClaimQueryRec& query, const char* failure,
                                     unsigned failureIcon) {
  if (gateway_.QueryISInnovativeCaseClaim(query)) {
    MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
    lvwInnoCaseClaims->clear();
    LoadClaims(SelectedCase);
  } else {
    MessageBox(OwnerWidget(), failure, "Failed", failureIcon);
  }
}

void TInnoCasesFrame::btnQueryInnoCasesClick() {
  const QList<QTreeWidgetItem*> selected = lvwInnoCases->selectedItems();
  // Noted before the query because LoadCaseList clears the selection; 0 when nothing was selected.
  const int32_t remembered = selected.isEmpty() ? 0 : ListRowObject(selected.first());
  TQueryInnoCaseDlg dlg(GetHostForm(), gateway_);
  AddListEntries(dlg.cboISCaseStatuses, CaseStatuses);
  AddListEntry(dlg.cboISCaseTypes, CaseTypes, kInnovativeCaseType);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TInnovativeCaseQueryRec query;
  dlg.FillQuery(query);
  if (gateway_.QueryISInnovativeCase(query)) {
    MessageBox(OwnerWidget(), "Query succeeded.", "Success", MB_ICONINFORMATION);
    LoadCaseList();
    // Restores the selection and, through the handler, the details and claims. If the case is no
    // longer listed, nothing is selected and the lower lists stay empty.
    SelectCase(remembered);
  } else {
    MessageBox(OwnerWidget(), "Query failed.", "Failed", MB_ICONERROR);
  }
}

// A selected claim is queried at once by its id, without a dialog. With none selected the dialog
// asks what to look for.
void TInnoCasesFrame::btnQueryInnoCaseClaimsClick() {
  if (SelectedCase == 0) {
    return;
  }
  const QList<QTreeWidgetItem*> selected = lvwInnoCaseClaims->selectedItems();
  if (!selected.isEmpty()) {
    TInnovativeCaseClaimQueryRec query;
    query.InnoCaseClaimDBID = ListRowObject(selected.first());
    // Failing to get a claim already listed is reported as an error, whereas the search below
    // reports a failure as having found no records, with the information icon.
    SendClaimQuery(query, "Query failed.", MB_ICONERROR);
    return;
  }
  TQueryInnoCaseClaimDlg dlg(GetHostForm(), gateway_);
  AddListEntries(dlg.cboISCaseClaimStatuses, ClaimStatuses);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  TInnovativeCaseClaimQueryRec query;
  dlg.FillQuery(query);
  SendClaimQuery(query, "Query returned no records.", MB_ICONINFORMATION);
}

}  // namespace qb
