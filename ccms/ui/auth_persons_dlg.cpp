/*
 * Lists the open funding approvals with their default authorised person and lets the user pick
 * another. Loading reads the approvals first, then fetches site abbreviations and person names in
 * one query each and joins them onto the approval records in memory. List rows are added in the
 * order of those records, and Change relies on that to get from the selected row back to its
 * approval. A change is written straight to the Funding table, after which the whole list is read
 * again. The dialog is found by its object name among the top-level widgets, so that name must
 * stay unique.
 */
#include "ccms/ui/auth_persons_dlg.h"

#include <QApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ccms/recordset_rows.h"
#include "core/integer_list.h"
#include "core/short_string_list.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/controls/select_item_dlg.h"

namespace qb {

namespace {

constexpr char kDialogName[] = "AuthPersonsDlg";
// An EndDate of 0 marks an approval that is still open; rows with care type 0 are left out.
constexpr char kApprovalsSql[] =
    "SELECT Funding.LocationID, Funding.CareType, Funding.DefaultAuthPersonID\r\n"
    "FROM Funding\r\n"
    "WHERE (((Funding.CareType)<>0) AND ((Funding.EndDate)=0));";
constexpr char kSitesSql[] =
    "SELECT Locations.LocationID, Locations.SiteAbbrev\r\n"
    "FROM Locations\r\n"
    "WHERE (((Locations.LocationID) In (%s)));";
// This query and the one for sites splice a comma list into In (...), which is not valid SQL when
// the list is empty, so each runs only after a check of the list's count.
constexpr char kDefaultPersonsSql[] =
    "SELECT Personnel.PersonID, Personnel.FirstName, Personnel.LastName, "
    "Personnel.SPPersonnelId\r\n"
    "FROM Personnel\r\n"
    "WHERE (((Personnel.PersonID) In (%s)));";
// Authorisation is held per location and care type, so both must match the approval; staff with an
// end date are not offered.
constexpr char kAuthorisedSql[] =
    "SELECT Personnel.PersonID, Personnel.FirstName, Personnel.LastName\r\n"
    "FROM Personnel INNER JOIN ServicePersonnel ON Personnel.PersonID = "
    "ServicePersonnel.PersonID\r\n"
    "WHERE (((Personnel.EndDate)=0) AND ((ServicePersonnel.LocationID)=%d) AND "
    "((ServicePersonnel.CareType)=%d) AND ((ServicePersonnel.AuthorisationStatus)='Authorised'));";
constexpr char kSetDefaultSql[] =
    "UPDATE Funding SET DefaultAuthPersonID = %d\r\n"
    "WHERE (((Funding.LocationID)=%d) AND ((Funding.CareType)=%d));";

const char kNoneSelectedText[] =
    "Please first select (click on) the funding approval\r\nyou want to change the Authorised "
    "Person for.";
const char kNoneAuthorisedText[] =
    "No Authorised Persons have been added for this funding approval.\r\nUse the Personnel form "
    "to add an Authorised Person.";
const char kOnlyOneText[] =
    "The Authorised Person shown is currently the only authorised\r\nperson for this funding "
    "approval.\r\n\r\nTo add additional Authorised Persons use the Personnel form.";

constexpr size_t kLabelLength = 15;
constexpr size_t kAbbrevLength = 7;
constexpr size_t kNameLength = 50;
constexpr size_t kIdLength = 30;
constexpr size_t kItemLength = 100;
// Fits the fixed text, which is 22 characters with its last space, and a full label of 15.
constexpr size_t kSelectCaptionLength = 37;

// Text shorter than the length comes back unchanged, and empty text stays empty.
std::string Cut(const std::string& text, size_t length) {
  return text.substr(0, length);
}

// A person's field as the list keeps it: "<blank>" for Null.
std::string PersonField(const Field& field, size_t length) {
  return field.IsNull() ? std::string("<blank>") : Cut(field.AsString(), length);
}

}  // namespace

TAuthPersonsDlg::TAuthPersonsDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QString::fromLatin1(kDialogName));
  setWindowTitle(QStringLiteral("Authorising Persons"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(13);
  setFont(font);
  lvwAuthPersons = new QTreeWidget(this);
  lvwAuthPersons->setObjectName(QStringLiteral("lvwAuthPersons"));
  lvwAuthPersons->setRootIsDecorated(false);
  lvwAuthPersons->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwAuthPersons->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwAuthPersons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwAuthPersons->setHeaderLabels(
      {QStringLiteral("Funding"), QStringLiteral("SP Personnel Id"), QStringLiteral("Name")});
  lvwAuthPersons->header()->setStretchLastSection(false);
  btnChange = new QPushButton(QStringLiteral("Change"), this);
  btnChange->setObjectName(QStringLiteral("btnChange"));
  // No row is selected at first; from here on lvwAuthPersonsSelectItem switches the button.
  btnChange->setEnabled(false);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(btnChange);
  buttons->addWidget(btnClose);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(lvwAuthPersons, 1);
  layout->addLayout(buttons);
  resize(480, 220);
  connect(btnChange, &QPushButton::clicked, this, [this] { btnChangeClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  // The first argument holds only newly selected items. Moving from one row to another therefore
  // passes true, and only a selection that is dropped passes false.
  connect(lvwAuthPersons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection&) {
            lvwAuthPersonsSelectItem(!selected.isEmpty());
          });
}

// Approvals and the list are emptied together, so that a row never stands for a record of an
// earlier load.
void TAuthPersonsDlg::LoadAuthPersons() {
  Approvals.clear();
  lvwAuthPersons->clear();
  TIntegerList sites;
  // Duplicates are dropped so that the count is the number of different sites: three approvals at
  // one site count as one, and the labels then need no abbreviation.
  sites.SetSorted(true);
  sites.SetUnique(true);
  TIntegerList persons;
  persons.SetSorted(true);
  persons.SetUnique(true);
  ForEachRow(gateway_, kApprovalsSql, [&](Fields& f) {
    auto approval = std::make_unique<TFundingAuthPerson>();
    approval->LocationID = IntOrZero(f["LocationID"]);
    approval->CareType = IntOrZero(f["CareType"]);
    approval->DefaultAuthPersonID = IntOrZero(f["DefaultAuthPersonID"]);
    sites.Add(approval->LocationID);
    // Zero, which also stands for Null here, means no default person, and there is no name to
    // fetch for it.
    if (approval->DefaultAuthPersonID != 0) {
      persons.Add(approval->DefaultAuthPersonID);
    }
    Approvals.push_back(std::move(approval));
  });
  TShortStringList abbrevs;
  if (sites.Count() >= 2) {
    ForEachRow(gateway_, Format(kSitesSql, sites.GetCommaText()), [&](Fields& f) {
      abbrevs.AddWithData(Cut(TextOrEmpty(f["SiteAbbrev"]), kAbbrevLength),
                          IntOrZero(f["LocationID"]));
    });
  }
  for (const auto& a : Approvals) {
    const std::string code = TLocations::CareTypeCode(a->CareType);
    // With several sites the label is abbreviation, hyphen and care type code. The abbreviation
    // takes at most 7 of the 15 characters and the hyphen one, which leaves 7 for the code.
    a->FundingLabel = Cut(
        sites.Count() < 2 ? code : abbrevs.StringOfData(a->LocationID) + "-" + code, kLabelLength);
  }
  if (persons.Count() > 0) {
    ForEachRow(gateway_, Format(kDefaultPersonsSql, persons.GetCommaText()), [&](Fields& f) {
      const int32_t personID = IntOrZero(f["PersonID"]);
      // The loop goes on after a match, since one person can be the default for several approvals.
      for (const auto& a : Approvals) {
        if (a->DefaultAuthPersonID == personID) {
          a->FirstName = PersonField(f["FirstName"], kNameLength);
          a->LastName = PersonField(f["LastName"], kNameLength);
          a->SPPersonnelId = PersonField(f["SPPersonnelId"], kIdLength);
        }
      }
    });
  }
  // A default person the query did not return leaves the id and name fields empty; "<not set>" is
  // shown only where the approval has no default at all.
  for (const auto& a : Approvals) {
    auto* row = new QTreeWidgetItem(lvwAuthPersons);
    row->setText(0, QString::fromStdString(a->FundingLabel));
    row->setText(
        1, QString::fromStdString(a->DefaultAuthPersonID != 0 ? a->SPPersonnelId : "<not set>"));
    row->setText(2, QString::fromStdString(a->FirstName + " " + a->LastName));
  }
  for (int c = 0; c < lvwAuthPersons->columnCount(); ++c) {
    lvwAuthPersons->resizeColumnToContents(c);
  }
  lvwAuthPersons->setFocus();
  QCoreApplication::processEvents();
}

void TAuthPersonsDlg::lvwAuthPersonsSelectItem(bool selected) {
  // The focus moves first because Qt passes it on to a widget of its own choosing when the focused
  // one is disabled.
  if (!selected && btnChange->hasFocus()) {
    lvwAuthPersons->setFocus();
    QCoreApplication::processEvents();
  }
  btnChange->setEnabled(selected);
}

void TAuthPersonsDlg::btnChangeClick() {
  if (IsRepeatClick(btnChange)) {
    return;
  }
  const QList<QTreeWidgetItem*> chosen = lvwAuthPersons->selectedItems();
  // An empty selection has to end here, as the row index below is used on Approvals unchecked.
  if (chosen.isEmpty()) {
    MessageBox(this, kNoneSelectedText, "No Funding Approval Selected", MB_ICONWARNING);
    return;
  }
  // This reference points into Approvals, which LoadAuthPersons empties, so it must not be used
  // after the reload at the end.
  const TFundingAuthPerson& approval =
      *Approvals[static_cast<size_t>(lvwAuthPersons->indexOfTopLevelItem(chosen.first()))];
  TSelectItemParams params;
  ForEachRow(gateway_, Format(kAuthorisedSql, approval.LocationID, approval.CareType),
             [&](Fields& f) {
               params.Items.push_back({Cut(Cut(TextOrEmpty(f["FirstName"]), kNameLength) + " " +
                                               Cut(TextOrEmpty(f["LastName"]), kNameLength),
                                           kItemLength),
                                       IntOrZero(f["PersonID"])});
             });
  if (params.Items.empty()) {
    MessageBox(this, kNoneAuthorisedText, "No Authorised Persons", MB_ICONWARNING);
    return;
  }
  // A single candidate is refused only when already the default. With default 12 and only 12
  // authorised the message appears; with only 15 authorised the choice is still offered.
  if (approval.DefaultAuthPersonID != 0 && params.Items.size() == 1 &&
      params.Items.front().Object == approval.DefaultAuthPersonID) {
    MessageBox(this, kOnlyOneText, "No Other Authorised Persons", MB_ICONWARNING);
    return;
  }
  params.Caption = Cut("Authorised Person for " + approval.FundingLabel, kSelectCaptionLength);
  params.OkText = "Select";
  params.UseObjects = true;
  // Zero can stand for a cancelled choice because it already means "no person" in
  // DefaultAuthPersonID.
  params.CancelResult = 0;
  params.Initial = approval.DefaultAuthPersonID;
  const int chosenPerson = ShowSelectItemDlg(this, params);
  // Cancelling or picking the current person again leaves the table untouched.
  if (chosenPerson == 0 || chosenPerson == approval.DefaultAuthPersonID) {
    return;
  }
  // The update comes before the reload, which reads the new default back from the server.
  gateway_.ExecuteSQL(Format(kSetDefaultSql, chosenPerson, approval.LocationID, approval.CareType));
  lvwAuthPersons->clear();
  LoadAuthPersons();
}

void TAuthPersonsDlg::btnCloseClick() {
  hide();
}

TAuthPersonsDlg* OpenAuthPersonsDlg(QWidget* owner, TVyDataModule& gateway, int scaleNumerator) {
  TAuthPersonsDlg* dlg = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == QLatin1String(kDialogName)) {
      // A widget of another class with the same name gives null here, and a new dialog is then
      // made.
      dlg = qobject_cast<TAuthPersonsDlg*>(widget);
    }
  }
  if (!dlg) {
    dlg = new TAuthPersonsDlg(owner, gateway);
    // Scaling is done once, when the dialog is made; a numerator of 12 enlarges it to 120 percent,
    // and 10 is its plain size. For a dialog found again, the owner and the numerator have no
    // effect.
    if (scaleNumerator > 0 && scaleNumerator != 10) {
      ScaleWidget(dlg, scaleNumerator, 10);
    }
  }
  // Shown before loading, so the window is already on screen with an empty list while the queries
  // run.
  dlg->show();
  QCoreApplication::processEvents();
  dlg->lvwAuthPersons->clear();
  dlg->LoadAuthPersons();
  return dlg;
}

}  // namespace qb
