/*
 * Runs the staff page: a person is picked or started, edited and saved, and the services and dated
 * updates beside the editor follow that choice. Choosing a person fills the services list;
 * selecting a service row queries its updates through the ids stored on that row. Activate has to
 * run first, because service rows read Locations and update rows read RoleNames.
 * DetailsFrame->PersonID tells the handlers whether the person is stored, 0 meaning not yet.
 * Adding a service or changing a role records the update through the gateway, has it sent, and
 * then shows the service's updates again.
 */
#include "ccms/service/ui/personnel_frame.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <string>

#include "ccms/service/recordset_rows.h"
#include "ccms/service/ui/add_service_personnel_dlg.h"
#include "ccms/service/ui/change_role_dlg.h"
#include "ccms/service/ui/personnel_details_frame.h"
#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "server/main_requests.h"
#include "server/vy_data_module.h"
#include "sessions/locations.h"
#include "shell/app_exception.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

constexpr int kPersonnelTag = 18;
constexpr int kRoleChars = 30;
// The single UpdatePersonnel result handled as a failure; the callers carry on as successful with
// other values.
constexpr int32_t kUpdateFailed = 2;
constexpr int kFieldsRequiredText = 71330;
constexpr int kNewWithEndDateText = 71331;
constexpr int kPastDateText = 71332;

// A services row's keys.
constexpr int kLocationRole = Qt::UserRole;
// The three keys sit on column 0 of a services row, so a handler can address the database from the
// row without searching Personnel.
constexpr int kCareTypeRole = Qt::UserRole + 1;
constexpr int kPersonRole = Qt::UserRole + 2;
// An updates row's date of effect.
constexpr int kDoERole = Qt::UserRole;

const char kRolesSql[] = "SELECT RoleID, Role FROM Roles;";
// The column order matters: lvwPersonServicesSelectItem reads the fields by position, 0 for DoE up
// to 3 for RoleID. ORDER BY DoE gives the list its oldest-first order, as the view does no
// sorting.
const char kUpdatesSql[] =
    "SELECT DoE, PersonnelRowId, Status, RoleID FROM PersonnelUpdates WHERE LocationID = %d AND "
    "CareType = %d AND PersonID = %d ORDER BY DoE;";
// Deleteupdate1Click runs this before the DELETE below and takes a null PersonnelRowId as "not
// sent yet".
const char kUpdateRowIdSql[] =
    "SELECT PersonnelRowId FROM PersonnelUpdates WHERE LocationID = %d AND CareType = %d AND "
    "PersonID = %d AND DoE = %d;";
// Carries no test of PersonnelRowId itself, so the check that the update is unsent has to come
// before it.
const char kDeleteUpdateSql[] =
    "DELETE FROM PersonnelUpdates WHERE LocationID = %d AND CareType = %d AND PersonID = %d AND "
    "DoE = %d;";

const char kPersonAddedText[] =
    "Please remember to add the person to one or more Services\r\nusing the \"Add Service\" "
    "button.";
const char kPersonUpdatedText[] =
    "Please do \"CCMS Tasks\" as soon as possible (must be today) to\r\nsend through this update "
    "which has been dated from tomorrow.";
const char kUpdateMissingText[] = "Quillaby cannot find the Personnel Update you want to delete.";
const char kUpdateSentText[] =
    "The Personnel Update you have selected has already been sent\r\nto CCMS. Only future unsent "
    "updates can be deleted.\r\n\r\nIf you need to fix the one you are trying to delete, create a "
    "new\r\nPersonnel Update with the same Date of Effect or with the next\r\navailable date of "
    "effect.";
const char kNotSavedText[] =
    "Please use the \"Save Changes\" button to save the\r\nnew staff member before adding them to "
    "a Service.";
const char kUpdateFailedText[] =
    "There was an error recording the new Personnel information.\r\nPlease refer to Personnel "
    "Errors in the CCMS Tasks list.";
const char kNoServiceSelectedText[] =
    "Click on the service in the Services list that you\r\nwant to change the staff member's role "
    "for.";

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Reads a field for display: null becomes an empty string, and longer text is cut. With maxChars
// 15, a 20-character row id shows its first 15 characters.
std::string Text(const Field& field, int maxChars) {
  return field.IsNull() ? std::string() : CutToChars(field.AsString(), maxChars);
}

// Builds the flat, read-only list used for both services and updates. Single selection is what
// lets the handlers take selectedItems().value(0) as the whole selection.
QTreeWidget* ListView(QWidget* parent, const char* name, const QStringList& columns) {
  auto* view = new QTreeWidget(parent);
  view->setObjectName(QLatin1String(name));
  view->setRootIsDecorated(false);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setHeaderLabels(columns);
  return view;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* button = new QPushButton(QLatin1String(caption), parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

// Copies the edited values but leaves PersonID and Services alone, so a person already in
// Personnel keeps the same identity and service list after a save. A field added to the editor
// needs a line here too, or the in-memory record would show the old value when the person is
// chosen again.
void AssignStaffMember(TPersonnel& person, const TNewStaffMember& m) {
  person.FirstName = m.FirstName;
  person.LastName = m.LastName;
  person.Title = m.Title;
  person.DOB = m.DOB;
  person.StartDate = m.StartDate;
  person.EndDate = m.EndDate;
  person.Relationship = m.Relationship;
  person.PositionType = m.PositionType;
  person.PositionTitle = m.PositionTitle;
  person.PhoneNumber = m.PhoneNumber;
  person.EmailAddress = m.EmailAddress;
  person.NqaId = m.NqaId;
  person.Qualification1 = m.Qualification1;
  person.Qualification2 = m.Qualification2;
  person.Qualification3 = m.Qualification3;
  person.QualificationOther = m.QualificationOther;
}

// Joins the ids stored on a service row with a date and a role. Callers that need just the three
// ids pass 0 for both doe and roleID. The braces fill TPersonnelUpdate by position, so the order
// must follow its fields: location, care type, person, date, role.
TPersonnelUpdate UpdateOf(const QTreeWidgetItem* serviceRow, int32_t doe, int32_t roleID) {
  return {serviceRow->data(0, kLocationRole).toInt(), serviceRow->data(0, kCareTypeRole).toInt(),
          serviceRow->data(0, kPersonRole).toInt(), doe, roleID};
}

}  // namespace

// Builds the widgets, lays them out, then connects the signals. No data is loaded here; that waits
// for Activate.
TPersonnelFrame::TPersonnelFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("PersonnelFrame"));
  Tag = kPersonnelTag;
  lblCaption->setText(QStringLiteral("Personnel"));

  auto* selectLabel = new QLabel(QStringLiteral("Select Person:"), this);
  cboSelectPerson = new QComboBox(this);
  cboSelectPerson->setObjectName(QStringLiteral("cboSelectPerson"));
  cboSelectPerson->setMinimumContentsLength(30);
  btnNewStaff = Button(this, "New", "btnNewStaff");

  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
  ScrollBox1->setWidgetResizable(true);
  // Created without a parent because QScrollArea::setWidget takes ownership of it on the next
  // line.
  DetailsFrame = new TPersonnelDetailsFrame();
  ScrollBox1->setWidget(DetailsFrame);
  btnSaveStaff = Button(this, "Save Changes", "btnSaveStaff");

  auto* services = new QGroupBox(QStringLiteral("Services"), this);
  pnlServices = services;
  pnlServices->setObjectName(QStringLiteral("pnlServices"));
  btnAddPersService = Button(services, "Add Service", "btnAddPersService");
  lvwPersonServices = ListView(services, "lvwPersonServices",
                               {QStringLiteral("Funding"), QStringLiteral("CCMS Personnel Id"),
                                QStringLiteral("SPID"), QStringLiteral("Authorisation Status"),
                                QStringLiteral("Updated By"), QStringLiteral("Updated")});
  lvwPersonServices->headerItem()->setTextAlignment(2, Qt::AlignCenter);

  auto* updates = new QGroupBox(QStringLiteral("Updates"), this);
  pnlUpdates = updates;
  pnlUpdates->setObjectName(QStringLiteral("pnlUpdates"));
  btnChangeRole = Button(updates, "Change Role", "btnChangeRole");
  lvwPersUpdates = ListView(updates, "lvwPersUpdates",
                            {QStringLiteral("Date of Effect"), QStringLiteral("Row Id"),
                             QStringLiteral("Role"), QStringLiteral("Status")});
  // Without this policy Qt would not emit customContextMenuRequested, and the delete menu would
  // not open.
  lvwPersUpdates->setContextMenuPolicy(Qt::CustomContextMenu);
  pmnuUpdates = new QMenu(lvwPersUpdates);
  pmnuUpdates->setObjectName(QStringLiteral("pmnuUpdates"));
  Deleteupdate1 = pmnuUpdates->addAction(QStringLiteral("Delete update"));
  Deleteupdate1->setObjectName(QStringLiteral("Deleteupdate1"));

  auto* top = new QHBoxLayout();
  top->addWidget(selectLabel);
  top->addWidget(cboSelectPerson);
  top->addWidget(btnNewStaff);
  top->addStretch(1);
  auto* left = new QVBoxLayout();
  left->addWidget(ScrollBox1, 1);
  left->addWidget(btnSaveStaff, 0, Qt::AlignLeft);
  auto* servicesLayout = new QVBoxLayout(services);
  servicesLayout->addWidget(btnAddPersService, 0, Qt::AlignLeft);
  servicesLayout->addWidget(lvwPersonServices, 1);
  auto* updatesLayout = new QVBoxLayout(updates);
  updatesLayout->addWidget(btnChangeRole, 0, Qt::AlignLeft);
  updatesLayout->addWidget(lvwPersUpdates, 1);
  auto* right = new QVBoxLayout();
  right->addWidget(services, 1);
  right->addWidget(updates, 1);
  auto* body = new QHBoxLayout();
  body->addLayout(left, 1);
  body->addLayout(right, 1);
  // The cast relies on TPageFrame having already installed a QVBoxLayout; the rows added here go
  // below whatever it put there.
  auto* page = static_cast<QVBoxLayout*>(layout());
  page->addLayout(top);
  page->addLayout(body, 1);

  // The casts give the braced list one element type, which the range-for needs to deduce it. These
  // edits share the Enter handling in eventFilter.
  for (QLineEdit* edit :
       {DetailsFrame->edtFirstName, DetailsFrame->edtLastName, DetailsFrame->edtNqaId,
        static_cast<QLineEdit*>(DetailsFrame->edtEndDate), DetailsFrame->edtPosnTitle,
        DetailsFrame->edtPhoneNumber, DetailsFrame->edtEmailAddress,
        static_cast<QLineEdit*>(DetailsFrame->edtDOB),
        static_cast<QLineEdit*>(DetailsFrame->edtStartDate)}) {
    edit->installEventFilter(this);
  }
  // QComboBox emits activated for a user's choice and not for setCurrentIndex, so NewPerson and
  // the save handler can move the index without reloading the editor.
  connect(cboSelectPerson, &QComboBox::activated, this,
          [this] { Guarded([this] { cboSelectPersonSelect(); }); });
  connect(btnNewStaff, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnNewStaffClick(); }); });
  connect(btnSaveStaff, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnSaveStaffClick(); }); });
  connect(btnAddPersService, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAddPersServiceClick(); }); });
  connect(btnChangeRole, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnChangeRoleClick(); }); });
  connect(Deleteupdate1, &QAction::triggered, this,
          [this] { Guarded([this] { Deleteupdate1Click(); }); });
  connect(lvwPersUpdates, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // For a scroll area the signal's point is in viewport coordinates, so it is mapped from the
    // viewport; mapping from the list itself would shift the menu by the header's height.
    pmnuUpdates->popup(lvwPersUpdates->viewport()->mapToGlobal(at));
  });
  // Kept apart from the other connections because this one is switched off while the services list
  // is refilled.
  AttachServiceSelect();
}

// The list is a child widget and is destroyed in the QWidget destructor, after this class's
// members are gone. Disconnecting first keeps a late selection signal from running the handler on
// them.
TPersonnelFrame::~TPersonnelFrame() {
  DetachServiceSelect();
}

// Picks the parent for message boxes: the widget behind OwnerWnd, or this frame's top-level window
// when the lookup gives nothing or an object that is not a widget.
QWidget* TPersonnelFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

// Stores the connection so that DetachServiceSelect can remove exactly this one. Calling it twice
// without a detach would run the updates query twice per selection and lose the first handle.
void TPersonnelFrame::AttachServiceSelect() {
  serviceSelect_ = connect(lvwPersonServices, &QTreeWidget::itemSelectionChanged, this, [this] {
    Guarded([this] {
      // Clearing the list also empties the selection, so row can be null here; the handler then
      // just empties the updates list.
      QTreeWidgetItem* row = SelectedService();
      lvwPersonServicesSelectItem(row, row != nullptr);
    });
  });
}

void TPersonnelFrame::DetachServiceSelect() {
  disconnect(serviceSelect_);
}

QTreeWidgetItem* TPersonnelFrame::SelectedService() const {
  return lvwPersonServices->selectedItems().value(0);
}

// Goes by the PersonID held as item data, not by position, so the combo box and Personnel need not
// share an order. Returns null with nothing chosen or when the id is not in Personnel.
TPersonnel* TPersonnelFrame::ChosenPerson() const {
  const int index = cboSelectPerson->currentIndex();
  return index < 0 ? nullptr : Personnel.Find(cboSelectPerson->itemData(index).toInt());
}

void TPersonnelFrame::AddPersonChoice(const TPersonnel& person) {
  cboSelectPerson->addItem(Q(PersonName(person)), QVariant(person.PersonID));
}

// Appends a row, since a QTreeWidgetItem built with a tree as its parent adds itself at the end,
// and stores the keys that UpdateOf reads back. Locations must be loaded. A LastUpdatedOn of 0
// shows as an empty cell, not as a date.
QTreeWidgetItem* TPersonnelFrame::AddServiceRow(const TPersonService& service) {
  auto* row = new QTreeWidgetItem(
      lvwPersonServices,
      {Q(Locations->CareTypeLabel(service.LocationID, service.CareType)),
       Q(service.CCMSPersonnelId), QLatin1String(service.CCMSHasSPID ? "Yes" : "No"),
       Q(service.AuthorisationStatus), Q(service.LastUpdatedBy),
       Q(service.LastUpdatedOn == 0 ? std::string() : LongTimeToText(service.LastUpdatedOn))});
  row->setTextAlignment(2, Qt::AlignCenter);
  row->setData(0, kLocationRole, service.LocationID);
  row->setData(0, kCareTypeRole, service.CareType);
  row->setData(0, kPersonRole, service.PersonID);
  return row;
}

// Reloads the lookups and the staff list on each activation, then starts on a blank person. Edits
// left unsaved in the editor are replaced.
void TPersonnelFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  Locations = LoadLocations(gateway_);
  // Emptied first, or a second activation would append the roles again and the role combo boxes
  // would show them twice.
  RoleNames.Clear();
  ForEachRow(gateway_, kRolesSql, [this](Fields& f) {
    RoleNames.AddWithData(Text(f[1], kRoleChars), NumberOrZero(f[0]));
  });
  LoadPersonnel();
  cboSelectPerson->clear();
  cboSelectPerson->setCurrentIndex(-1);
  for (const TPersonnel* person : Personnel) {
    AddPersonChoice(*person);
  }
  // Needed after the loop as well: QComboBox makes the first item added to an empty box current,
  // so the index would otherwise stand at 0 beside a blank editor.
  NewPerson();
}

// Drops Locations only; Personnel and RoleNames stay in memory. Code that needs location labels
// must therefore run between Activate and this call.
void TPersonnelFrame::Deactivate() {
  TPageFrame::Deactivate();
  Locations.reset();
}

void TPersonnelFrame::LoadPersonnel() {
  lvwPersonServices->clear();
  // The qualifier is required, because the member function of the same name hides the free
  // function that does the loading.
  qb::LoadPersonnel(Personnel, gateway_);
}

// Puts the page in its "new person" state by showing a default record. The save handler tells new
// from existing by the PersonID it reads back from the editor, not by the combo box index.
void TPersonnelFrame::NewPerson() {
  cboSelectPerson->setCurrentIndex(-1);
  ShowPersonnel(DetailsFrame, TPersonnel());
  lvwPersonServices->clear();
  lvwPersUpdates->clear();
}

void TPersonnelFrame::btnNewStaffClick() {
  if (IsRepeatClick(btnNewStaff)) {
    return;
  }
  NewPerson();
}

// Fills the page from the in-memory record; only the updates come from the database, through the
// selection made at the end.
void TPersonnelFrame::cboSelectPersonSelect() {
  const TPersonnel* person = ChosenPerson();
  if (!person) {
    NewPerson();
    return;
  }
  ShowPersonnel(DetailsFrame, *person);
  lvwPersUpdates->clear();
  // Clearing the old rows changes the selection, so the handler is taken off while the list is
  // rebuilt. With no services it stays off until a later fill or btnAddPersServiceClick attaches
  // it again.
  DetachServiceSelect();
  lvwPersonServices->setUpdatesEnabled(false);
  lvwPersonServices->clear();
  for (const TPersonService* service : person->Services) {
    AddServiceRow(*service);
  }
  lvwPersonServices->setUpdatesEnabled(true);
  if (person->Services.Count() > 0) {
    AutoSizeListViewColumns(lvwPersonServices);
    AttachServiceSelect();
    // Has to follow AttachServiceSelect: the selection signal raised here is what loads the first
    // service's updates.
    lvwPersonServices->setCurrentItem(lvwPersonServices->topLevelItem(0));
  }
}

// Reloads the updates list for one service. It serves as the selection handler and is also called
// directly when the data changed but the selection did not. A null item or selected false leaves
// the list empty.
void TPersonnelFrame::lvwPersonServicesSelectItem(QTreeWidgetItem* item, bool selected) {
  lvwPersUpdates->clear();
  if (!selected || !item) {
    return;
  }
  const TPersonnelUpdate keys = UpdateOf(item, 0, 0);
  ForEachRow(gateway_, Format(kUpdatesSql, keys.LocationID, keys.CareType, keys.PersonID),
             [this](Fields& f) {
               // The day number is kept on the row beside its text, so a delete can match DoE
               // exactly without parsing the date shown.
               const int32_t doe = NumberOrZero(f[0]);
               auto* row = new QTreeWidgetItem(
                   lvwPersUpdates,
                   {Q(DayNoToText(doe)), Q(Text(f[1], 15)),
                    Q(RoleNames.StringOfData(NumberOrZero(f[3]))), Q(Text(f[2], 30))});
               row->setData(0, kDoERole, doe);
             });
  if (lvwPersUpdates->topLevelItemCount() > 0) {
    AutoSizeListViewColumns(lvwPersUpdates);
  }
}

// Checks the editor, stores the record, then brings Personnel and the lists into line. A refused
// check returns before the gateway is called, so nothing is stored.
void TPersonnelFrame::btnSaveStaffClick() {
  if (IsRepeatClick(btnSaveStaff)) {
    return;
  }
  const TNewStaffMember m = StaffMemberOf(*DetailsFrame);
  // One qualification is enough, but it must be Qualification1 or QualificationOther: a person
  // with just Qualification2 filled in is refused.
  if (m.Title.empty() || m.FirstName.empty() || m.LastName.empty() || m.StartDate == 0 ||
      m.Relationship.empty() || (m.Qualification1.empty() && m.QualificationOther.empty())) {
    MessageBox(OwnerWidget(), LoadStr(kFieldsRequiredText), "Fields Incomplete", MB_ICONWARNING);
    return;
  }
  if (m.PersonID == 0 && m.EndDate != 0) {
    MessageBox(OwnerWidget(), LoadStr(kNewWithEndDateText), "End Date Must Be Blank",
               MB_ICONWARNING);
    return;
  }
  const int32_t personID = gateway_.SaveStaffMember(m);
  // m was read before the save, so its PersonID still tells an existing person from a new one,
  // here and at the closing message, even after the editor has been given the new id.
  if (m.PersonID != 0) {
    if (TPersonnel* person = Personnel.Find(personID)) {
      AssignStaffMember(*person, m);
    }
  } else {
    auto person = std::make_unique<TPersonnel>();
    person->PersonID = personID;
    AssignStaffMember(*person, m);
    // Reads the person before the move into Personnel on the next line, which leaves this pointer
    // empty.
    AddPersonChoice(*person);
    Personnel.Add(std::move(person));
    cboSelectPerson->setCurrentIndex(cboSelectPerson->count() - 1);
    // Gives the editor the new id, so another save updates this person instead of adding a second
    // one, and RefuseUnsavedPerson lets the service actions through.
    DetailsFrame->PersonID = personID;
  }
  if (lvwPersonServices->topLevelItemCount() > 0) {
    // Selecting a row that is already selected raises no signal, so the updates are reloaded by a
    // direct call; with no selection, making the first row current triggers the same load.
    if (QTreeWidgetItem* row = SelectedService()) {
      lvwPersonServicesSelectItem(row, true);
    } else {
      lvwPersonServices->setCurrentItem(lvwPersonServices->topLevelItem(0));
    }
  }
  if (m.PersonID == 0) {
    MessageBox(OwnerWidget(), kPersonAddedText, "Person Added", MB_ICONINFORMATION);
  } else {
    MessageBox(OwnerWidget(), kPersonUpdatedText, "Person Updated", MB_ICONINFORMATION);
  }
}

bool TPersonnelFrame::eventFilter(QObject* watched, QEvent* event) {
  // EditBoxKeyPress: Enter moves on to the next control.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Returning true
    // consumes the key, so the edit does not see it as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FocusNextDlgControl(static_cast<QWidget*>(watched));
      return true;
    }
  }
  return TPageFrame::eventFilter(watched, event);
}

// Deletes the selected update from the database and the list. The stored state is queried again
// first, because the row on screen may date from before the update was sent.
void TPersonnelFrame::Deleteupdate1Click() {
  QTreeWidgetItem* service = SelectedService();
  QTreeWidgetItem* update = lvwPersUpdates->selectedItems().value(0);
  if (!service || !update) {
    return;
  }
  const TPersonnelUpdate keys = UpdateOf(service, update->data(0, kDoERole).toInt(), 0);
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(
      Format(kUpdateRowIdSql, keys.LocationID, keys.CareType, keys.PersonID, keys.DoE));
  if (rs->RecordCount() == 0) {
    MessageBox(OwnerWidget(), kUpdateMissingText, "Application Problem", MB_ICONWARNING);
    return;
  }
  rs->MoveFirst();
  // A PersonnelRowId marks the update as sent, so only a row where it is null goes on to the
  // delete.
  if (!rs->Fields()[0].IsNull()) {
    MessageBox(OwnerWidget(), kUpdateSentText, "Personnel Update Already Sent", MB_ICONWARNING);
    return;
  }
  gateway_.ExecuteSQL(
      Format(kDeleteUpdateSql, keys.LocationID, keys.CareType, keys.PersonID, keys.DoE));
  // Deleting a QTreeWidgetItem also takes it out of its list, so no reload is needed.
  delete update;
  MessageBox(OwnerWidget(), "Personnel Update deleted.", "Done", MB_ICONINFORMATION);
}

// Shows the message and returns true when the person has no id yet. Callers test IsRepeatClick
// before it, so an ignored click brings up no message.
bool TPersonnelFrame::RefuseUnsavedPerson() {
  if (DetailsFrame->PersonID != 0) {
    return false;
  }
  MessageBox(OwnerWidget(), kNotSavedText, "Staff Member Not Saved", MB_ICONINFORMATION);
  return true;
}

void TPersonnelFrame::ReportUpdateFailed() {
  MessageBox(this, kUpdateFailedText, "Update Failed", MB_ICONWARNING);
}

void TPersonnelFrame::btnAddPersServiceClick() {
  if (IsRepeatClick(btnAddPersService) || RefuseUnsavedPerson()) {
    return;
  }
  TAddServicePersonnelDlg dlg(GetHostForm(), gateway_);
  FillComboBox(dlg.cboRole, RoleNames);
  // Starts with no role chosen, so that an index below 0 after the dialog means the user picked
  // none.
  dlg.cboRole->setCurrentIndex(-1);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  if (dlg.cboApprovalID->currentIndex() < 0) {
    MessageBox(OwnerWidget(), "An ApprovalID must be selected.", "No Action Taken", MB_ICONWARNING);
    return;
  }
  const int tag = dlg.cboApprovalID->currentData().toInt();
  if (dlg.cboRole->currentIndex() < 0) {
    return;
  }
  const int32_t personID = DetailsFrame->PersonID;
  // The approval's item data packs two ids into one number, location times 256 plus care type. A
  // tag of 1283 gives location 5 (1283 / 256) and care type 3 (1283 % 256), which works while care
  // types stay below 256. The date is left at 0, since this dialog's date is not read here.
  const TPersonnelUpdate update{tag / 256, tag % 256, personID, 0,
                                dlg.cboRole->currentData().toInt()};
  gateway_.AddServicePersonnel(update);
  if (gateway_.UpdatePersonnel(update.LocationID, update.CareType, personID) == kUpdateFailed) {
    ReportUpdateFailed();
    return;
  }
  auto service = std::make_unique<TPersonService>();
  service->LocationID = update.LocationID;
  service->CareType = update.CareType;
  service->PersonID = personID;
  // Detaching before attaching leaves exactly one connection, whether or not the handler was on:
  // it is off after choosing a person without services.
  DetachServiceSelect();
  QTreeWidgetItem* row = AddServiceRow(*service);
  AttachServiceSelect();
  // The row was filled from *service above, before ownership passes to the person's list here.
  if (TPersonnel* person = Personnel.Find(personID)) {
    person->Services.Add(std::move(service));
  }
  lvwPersonServices->setCurrentItem(row);
  MessageBox(this, "Personnel Update sent to CCMS", "Person Updated", MB_ICONINFORMATION);
}

// Records a dated role change for the selected service and has it sent. The person must be stored,
// have a service and have one selected, and each missing condition gets its own message.
void TPersonnelFrame::btnChangeRoleClick() {
  if (IsRepeatClick(btnChangeRole) || RefuseUnsavedPerson()) {
    return;
  }
  const TPersonnel* person = Personnel.Find(DetailsFrame->PersonID);
  if (!person || person->Services.Count() == 0) {
    MessageBox(OwnerWidget(), "Must add staff to a service before changing roles.",
               "No Services Added", MB_ICONWARNING);
    return;
  }
  QTreeWidgetItem* row = SelectedService();
  if (!row) {
    MessageBox(OwnerWidget(), kNoServiceSelectedText, "No Service Selected", MB_ICONWARNING);
    return;
  }
  const TPersonnelUpdate keys = UpdateOf(row, 0, 0);
  TChangeRoleDlg dlg(GetHostForm());
  FillComboBox(dlg.cboNewRole, RoleNames);
  dlg.cboNewRole->setCurrentIndex(-1);
  dlg.lblFundingType->setText(Q(Locations->CareTypeLabel(keys.LocationID, keys.CareType)));
  // The earliest date comes from the server's date, not the PC's clock. It is both the dialog's
  // starting value and the lower limit checked afterwards: with 41000 as earliest, 40999 is
  // refused and 41000 accepted.
  const int32_t earliest = NextWeekday(gateway_.ServerDate());
  dlg.SetDoE(earliest);
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  const int32_t doe = dlg.DoE();
  if (doe < earliest) {
    MessageBox(OwnerWidget(), LoadStr(kPastDateText), "Past Date Not Allowed", MB_ICONWARNING);
    return;
  }
  if (dlg.cboNewRole->currentIndex() < 0) {
    return;
  }
  gateway_.UpdateStaffRole(UpdateOf(row, doe, dlg.cboNewRole->currentData().toInt()));
  if (gateway_.UpdatePersonnel(keys.LocationID, keys.CareType, keys.PersonID) == kUpdateFailed) {
    ReportUpdateFailed();
    return;
  }
  // The row is still selected, so no signal would come; the direct call makes the new update
  // appear.
  lvwPersonServicesSelectItem(row, true);
}

}  // namespace qb
