// The second tab of the permanent waiting list page: one child's details,
// read in the background, saved as a new row or as the changed columns of
// its row, and the checks on leaving the tab or the page.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "core/day_numbers.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/message_box_str.h"
#include "platform/ui/post_message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "sessions/ui/perm_waiting_frame.h"
#include "shell/app_exception.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

const char* const kDateMask = "!99/99/0000;1;_";
// SaveChanges fills %s with the joined "column = value" settings and %d with the record's id, so
// it must have at least one setting before it uses this text.
const char* const kSqlUpdateChild =
    "UPDATE ChildWaiting SET %s\r\nWHERE ((ChildWaiting.ChildWaitingID)=%d);";
const char* const kSqlMaxChildWaitingID =
    "SELECT Max(ChildWaitingID) AS MaxOfChildWaitingID\r\nFROM ChildWaiting;";

// A need's place here is its bit in NeedsCategories: row 0 is bit 0 (1), row 2 is bit 2 (4).
// Inserting or reordering entries would change what the stored masks mean. NeedsTicked returns a
// uint8_t, so the list can hold at most eight entries.
const char* const kNeeds[] = {"Aboriginal / Torres Strait", "Disabled person in family",
                              "Low Income Family",          "Non-English speaking",
                              "Socially isolated family",   "Children of single parents"};

const char* const kInsufficientCaption = "Insufficient Detail to Save";
const char* const kInsufficientText =
    "First Name, Last Name, and Session Type are required to save a new record.";

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Trimming comes before the cut, so leading blanks do not use up any of the maxChars allowed for
// the column.
std::string Trimmed(const QString& text, int maxChars) {
  return CutToChars(text.trimmed().toStdString(), maxChars);
}

int32_t DateBoxDay(const TOrvMaskEdit* edit) {
  return ParseDateText(edit->Text().toStdString());
}

void ShowDate(TOrvMaskEdit* edit, int32_t day) {
  edit->SetText(Q(DateTimeToPaddedDMY(day)));
}

// The text is cut before it is quoted, so the quotes that SQL needs are not counted against
// maxChars.
std::string TextSetting(const char* column, const QString& text, int maxChars) {
  return Format("%s = %s", column, QuotedStrOrNull(Trimmed(text, maxChars)));
}

}  // namespace

QLineEdit* TPermWaitingFrame::AddEdit(const char* name, int maxLength) {
  auto* edit = new QLineEdit(tabChildDetails);
  edit->setObjectName(QString::fromLatin1(name));
  // A maxLength of 0 leaves Qt's own limit in place. edtEmailAddress is built that way, and its
  // text is cut to 50 characters when it is saved.
  if (maxLength > 0) {
    edit->setMaxLength(maxLength);
  }
  edit->installEventFilter(this);
  TrackChanges(edit);
  return edit;
}

TOrvMaskEdit* TPermWaitingFrame::AddDateEdit(const char* name) {
  auto* edit = new TOrvMaskEdit(tabChildDetails);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetEditMask(QString::fromLatin1(kDateMask));
  edit->installEventFilter(this);
  TrackChanges(edit);
  return edit;
}

// Puts the edit in modifiedEdits_ at its first change, and the set ignores repeats. The save
// methods look edits up there by pointer to decide what to write. textChanged also fires when code
// sets the text, so fillingDetails_ must be true while the page fills the edits itself. An object
// that is neither of the two types below is not tracked.
void TPermWaitingFrame::TrackChanges(QObject* edit) {
  const auto changed = [this, edit] {
    if (!fillingDetails_) {
      modifiedEdits_.insert(edit);
    }
  };
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    connect(line, &QLineEdit::textChanged, this, changed);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) {
    connect(memo, &QPlainTextEdit::textChanged, this, changed);
  }
}

void TPermWaitingFrame::BuildDetailsTab() {
  auto* layout = new QHBoxLayout(tabChildDetails);
  auto* left = new QVBoxLayout();
  layout->addLayout(left, 1);

  auto* child = new QGroupBox(QStringLiteral("Child Details"), tabChildDetails);
  auto* childForm = new QFormLayout(child);
  edtFirstName = AddEdit("edtFirstName", 50);
  edtLastName = AddEdit("edtLastName", 50);
  edtDOB = AddDateEdit("edtDOB");
  edtGender = AddEdit("edtGender", 1);
  edtGender->setAlignment(Qt::AlignCenter);
  // textEdited fires for the user's typing but not for setText, so putting the capital back does
  // not call this handler again. The setText still raises textChanged, which TrackChanges listens
  // to.
  connect(edtGender, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text != text.toUpper()) {
      edtGender->setText(text.toUpper());
    }
  });
  childForm->addRow(QStringLiteral("First Name *"), edtFirstName);
  childForm->addRow(QStringLiteral("Last Name *"), edtLastName);
  childForm->addRow(QStringLiteral("Date of Birth"), edtDOB);
  childForm->addRow(QStringLiteral("Gender"), edtGender);
  left->addWidget(child);

  auto* application = new QGroupBox(QStringLiteral("Application Details"), tabChildDetails);
  auto* appForm = new QFormLayout(application);
  edtDateApplied = AddDateEdit("edtDateApplied");
  cboSessTypes = new QComboBox(application);
  cboSessTypes->setObjectName(QStringLiteral("cboSessTypes"));
  edtRequiredBy = AddDateEdit("edtRequiredBy");
  cboPriority = new QComboBox(application);
  cboPriority->setObjectName(QStringLiteral("cboPriority"));
  cboPriority->addItems({QStringLiteral("1 - Child at Risk"),
                         QStringLiteral("2 - Single Working Parent"),
                         QStringLiteral("3 - None of the above")});
  // A combo box selects its first entry when items are added to an empty one. Index -1 stands for
  // no priority and is saved as 0.
  cboPriority->setCurrentIndex(-1);
  appForm->addRow(QStringLiteral("Date Applied"), edtDateApplied);
  appForm->addRow(QStringLiteral("Session Type *"), cboSessTypes);
  appForm->addRow(QStringLiteral("Required On"), edtRequiredBy);
  appForm->addRow(QStringLiteral("Priority"), cboPriority);
  auto* days = new QHBoxLayout();
  // The table holds the addresses of the member pointers, so the loop can create each box and
  // store it in its member.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
  } dayBoxes[] = {{&chkMon, "chkMon", "MON"},
                  {&chkTue, "chkTue", "TUE"},
                  {&chkWed, "chkWed", "WED"},
                  {&chkThu, "chkThu", "THU"},
                  {&chkFri, "chkFri", "FRI"}};
  for (const auto& d : dayBoxes) {
    *d.box = new QCheckBox(QString::fromLatin1(d.caption), application);
    (*d.box)->setObjectName(QString::fromLatin1(d.name));
    days->addWidget(*d.box);
    // toggled also fires for setChecked from code, and this handler does not look at
    // fillingDetails_. Code that sets the boxes must therefore call ClearModified afterwards, as
    // WMShowDetails and ClearDetails do; otherwise a freshly loaded child would count as changed.
    connect(*d.box, &QCheckBox::toggled, this, [this] { ChangedFlags |= cfDays; });
  }
  appForm->addRow(QStringLiteral("Days Required:"), days);
  chklstNeeds = new QListWidget(application);
  chklstNeeds->setObjectName(QStringLiteral("chklstNeeds"));
  for (const char* need : kNeeds) {
    // Passing the list as parent appends the item and gives the list ownership of it.
    auto* item = new QListWidgetItem(QString::fromLatin1(need), chklstNeeds);
    // Leaving out the selectable flag means a row can be ticked but not highlighted.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  appForm->addRow(new QLabel(QStringLiteral("Needs (tick those applicable)"), application));
  appForm->addRow(chklstNeeds);
  left->addWidget(application);
  // activated fires only when the user picks an entry, not for setCurrentIndex, so these two combo
  // handlers need no fillingDetails_ check.
  connect(cboPriority, &QComboBox::activated, this, [this] { ChangedFlags |= cfPriority; });
  connect(cboSessTypes, &QComboBox::activated, this, [this] { ChangedFlags |= cfSessType; });
  // itemChanged fires for every setCheckState, from code as well as from the user. Connecting
  // after the rows are built keeps their first unticking from counting as a change, and
  // fillingDetails_ covers later fills.
  connect(chklstNeeds, &QListWidget::itemChanged, this, [this] {
    if (!fillingDetails_) {
      ChangedFlags |= cfNeeds;
    }
  });

  auto* right = new QVBoxLayout();
  layout->addLayout(right, 1);
  auto* parent = new QGroupBox(QStringLiteral("Parent/Guardian Details"), tabChildDetails);
  auto* parentForm = new QFormLayout(parent);
  edtParentName = AddEdit("edtParentName", 50);
  edtHomePhone = AddEdit("edtHomePhone", 14);
  edtHomeAddress1 = AddEdit("edtHomeAddress1", 50);
  edtHomeAddress2 = AddEdit("edtHomeAddress2", 50);
  edtMobilePhone = AddEdit("edtMobilePhone", 15);
  edtWorkPhone = AddEdit("edtWorkPhone", 14);
  edtEmailAddress = AddEdit("edtEmailAddress", 0);
  mmoNote = new QPlainTextEdit(parent);
  mmoNote->setObjectName(QStringLiteral("mmoNote"));
  TrackChanges(mmoNote);
  parentForm->addRow(QStringLiteral("Parent Name"), edtParentName);
  parentForm->addRow(QStringLiteral("Home Phone"), edtHomePhone);
  parentForm->addRow(QStringLiteral("Street Address"), edtHomeAddress1);
  parentForm->addRow(QStringLiteral("Suburb, State"), edtHomeAddress2);
  parentForm->addRow(QStringLiteral("Mobile Phone"), edtMobilePhone);
  parentForm->addRow(QStringLiteral("Work Phone"), edtWorkPhone);
  parentForm->addRow(QStringLiteral("Email Address"), edtEmailAddress);
  parentForm->addRow(QStringLiteral("Note"), mmoNote);
  right->addWidget(parent, 1);
  btnSave = new QPushButton(QStringLiteral("Save"), tabChildDetails);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  right->addWidget(btnSave, 0, Qt::AlignRight);
  connect(btnSave, &QPushButton::clicked, this, [this] { Guarded([this] { btnSaveClick(); }); });
}

// Only one child is read at a time. A call made during a load starts nothing; the caller has
// already put the wanted id in RequestedID, and DetailLoadDone compares it with the id that was
// read. If 12 is loading when 15 is asked for, the end of 12 starts the load of 15.
void TPermWaitingFrame::StartDetailLoad() {
  if (LoadingDetails) {
    return;
  }
  detailThread_ = std::make_unique<TChildWaitingThread>(gateway_, RequestedID);
  // Connected before start, so that even a very quick load cannot finish unnoticed.
  connect(detailThread_.get(), &TLoadThread::finished, this, [this] { DetailLoadDone(); });
  LoadingDetails = true;
  detailThread_->start();
}

void TPermWaitingFrame::DetailLoadDone() {
  // Cleared first, because StartDetailLoad returns at once while this is true and the reload below
  // would never start.
  LoadingDetails = false;
  // Taking the thread out of the member lets StartDetailLoad put a new one there while this one's
  // results are still being read. The finished thread is freed when the method returns.
  std::unique_ptr<TChildWaitingThread> done = std::move(detailThread_);
  if (done->Error) {
    LastError = done->ErrorText;
    // An error text containing "Login As" is sent to the top-level window as a request to
    // reconnect. Other errors are shown by this page through WMLoadError, which reads LastError.
    if (LastError.find("Login As") != std::string::npos) {
      PostMessage(WindowHandle(window()), WM_RECONNECT);
    } else {
      PostMessage(WindowHandle(this), WM_LOADERROR);
    }
  }
  // The user has asked for another child since this load began, so its result is dropped unseen
  // and the newer id is read. This is tested before the error exit, so a failed load of the old
  // child does not stop the new one.
  if (done->ChildWaitingID != RequestedID) {
    StartDetailLoad();
    return;
  }
  if (done->Error) {
    return;
  }
  // The result is moved into the message, since the thread object that held it is freed on return.
  // It arrives in WMShowDetails.
  PostMessage(WindowHandle(this), WM_SHOWDETAILS, 0, TPayload(std::move(done->Result)));
}

void TPermWaitingFrame::WMLoadError() {
  // The message box runs its own message loop, so another WM_LOADERROR can arrive while it is
  // open. That one is dropped instead of opening a second box on top.
  if (ErrorShowing) {
    return;
  }
  ErrorShowing = true;
  RestoreDefaultCursor();
  MessageBoxStr(OwnerWidget(), LastError, "Error", MB_OK | MB_ICONERROR);
  ErrorShowing = false;
}

void TPermWaitingFrame::WMShowDetails(std::unique_ptr<TChildWaitingFull> full) {
  if (!full) {
    return;
  }
  // From here a save updates this child's row. An EditingID of 0 would make SaveDetails insert a
  // new one.
  EditingID = full->ChildWaitingID;
  fillingDetails_ = true;
  edtFirstName->setText(Q(full->FirstName));
  edtLastName->setText(Q(full->LastName));
  edtGender->setText(Q(full->Gender));
  edtMobilePhone->setText(Q(full->MobilePhone));
  edtHomePhone->setText(Q(full->HomePhone));
  edtWorkPhone->setText(Q(full->WorkPhone));
  edtHomeAddress1->setText(Q(full->HAddress1));
  edtHomeAddress2->setText(Q(full->HAddress2));
  edtEmailAddress->setText(Q(full->EmailAddress));
  edtParentName->setText(Q(full->ParentName));
  ShowDate(edtDOB, full->DateOfBirth);
  ShowDate(edtDateApplied, full->DateApplied);
  ShowDate(edtRequiredBy, full->ExpectedStart);
  // Priorities 1 to 3 are rows 0 to 2, so priority 2 selects row 1. Any other value shows no
  // selection instead of a wrong one.
  cboPriority->setCurrentIndex(full->Priority >= 1 && full->Priority <= 3 ? full->Priority - 1
                                                                          : -1);
  // findData gives -1 when the child's session type is not in the combo, which leaves it without a
  // selection. SaveDetails then asks for a session type before it saves.
  const int sessType = cboSessTypes->findData(QVariant(full->SessTypeID));
  cboSessTypes->setCurrentIndex(sessType);
  QCheckBox* const days[] = {chkMon, chkTue, chkWed, chkThu, chkFri};
  for (int i = 0; i < 5; ++i) {
    // Bit 0 is Monday and bit 4 is Friday, so a mask of 5 (1 + 4) ticks Monday and Wednesday.
    // DaysTicked must use the same order.
    days[i]->setChecked((full->DaysOfWeekNeeded & (1u << i)) != 0);
  }
  for (int i = 0; i < chklstNeeds->count(); ++i) {
    chklstNeeds->item(i)->setCheckState((full->NeedsCategories & (1u << i)) ? Qt::Checked
                                                                            : Qt::Unchecked);
  }
  mmoNote->setPlainText(Q(full->Note));
  fillingDetails_ = false;
  // Needed even though fillingDetails_ was set, because the day boxes have raised cfDays during
  // the fill.
  ClearModified();
}

bool TPermWaitingFrame::IsModified() const {
  return ChangedFlags != 0 || !modifiedEdits_.empty();
}

void TPermWaitingFrame::ClearModified() {
  modifiedEdits_.clear();
  ChangedFlags = 0;
}

// Empties the tab and leaves it unmodified. EditingID is not touched, so a caller that wants a new
// record must reset it, as btnNewClick does.
void TPermWaitingFrame::ClearDetails() {
  ChangedFlags = 0;
  fillingDetails_ = true;
  for (QLineEdit* edit :
       {edtFirstName, edtLastName, edtGender, edtParentName, edtHomePhone, edtHomeAddress1,
        edtHomeAddress2, edtMobilePhone, edtWorkPhone, edtEmailAddress}) {
    edit->clear();
  }
  for (TOrvMaskEdit* edit : {edtDOB, edtDateApplied, edtRequiredBy}) {
    edit->SetText(QString());
  }
  cboSessTypes->setCurrentIndex(-1);
  cboPriority->setCurrentIndex(-1);
  for (QCheckBox* day : {chkMon, chkTue, chkWed, chkThu, chkFri}) {
    day->setChecked(false);
  }
  for (int i = 0; i < chklstNeeds->count(); ++i) {
    chklstNeeds->item(i)->setCheckState(Qt::Unchecked);
  }
  mmoNote->clear();
  fillingDetails_ = false;
  ClearModified();
}

// Builds the mask that WMShowDetails reads back: Tuesday and Friday ticked give 2 + 16 = 18, and
// no ticks give 0.
uint8_t TPermWaitingFrame::DaysTicked() const {
  uint8_t days = 0;
  QCheckBox* const boxes[] = {chkMon, chkTue, chkWed, chkThu, chkFri};
  for (int i = 0; i < 5; ++i) {
    if (boxes[i]->isChecked()) {
      days = static_cast<uint8_t>(days | (1u << i));
    }
  }
  return days;
}

// The row number is the bit number, following the order of kNeeds: rows 1 and 3 ticked give 2 + 8
// = 10.
uint8_t TPermWaitingFrame::NeedsTicked() const {
  uint8_t needs = 0;
  for (int i = 0; i < chklstNeeds->count(); ++i) {
    if (chklstNeeds->item(i)->checkState() == Qt::Checked) {
      needs = static_cast<uint8_t>(needs | (1u << i));
    }
  }
  return needs;
}

void TPermWaitingFrame::btnNewClick() {
  // With EditingID 0 the tab already belongs to a new child, so anything typed so far is kept.
  // Details of an existing child are cleared first.
  if (EditingID != 0) {
    ClearDetails();
    EditingID = 0;
  }
  PageControl1->setCurrentWidget(tabChildDetails);
  edtFirstName->setFocus();
}

void TPermWaitingFrame::btnViewClick() {
  QTreeWidgetItem* item = lvwWaiting->currentItem();
  // A tree can have a current item that is not selected, so both are checked before a child is
  // opened.
  if (!item || !item->isSelected()) {
    return;
  }
  // Set before StartDetailLoad, which hands this id to the thread. The tab is shown straight away
  // and filled later, when the result's message arrives.
  RequestedID = ItemChild(item)->ChildWaitingID;
  StartDetailLoad();
  PageControl1->setCurrentWidget(tabChildDetails);
}

bool TPermWaitingFrame::SaveDetails() {
  if (edtFirstName->text().trimmed().isEmpty() || edtLastName->text().trimmed().isEmpty() ||
      cboSessTypes->currentIndex() < 0) {
    MessageBoxStr(OwnerWidget(), kInsufficientText, kInsufficientCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  // A child that already has a row gets an UPDATE of its changed columns. Only a new one goes on
  // to the INSERT below.
  if (EditingID != 0) {
    SaveChanges(FindItem(EditingID));
    return true;
  }
  auto child = std::make_unique<TChildWaiting>();
  if (SaveNewChild(child.get())) {
    // The list takes the child only after the INSERT has succeeded. If SaveNewChild throws, the
    // unique_ptr frees the record and Waiting stays as it was.
    Waiting.push_back(std::move(child));
    PostMessage(WindowHandle(this), WM_SHOWLIST);
  }
  return true;
}

void TPermWaitingFrame::btnSaveClick() {
  if (IsModified()) {
    SaveDetails();
  }
}

// Inserts the whole row, then copies the values into item for the list; item may be null. Returns
// false without writing when a name is blank. If the INSERT throws, EditingID stays 0 and the
// changes stay marked, so the next save is again that of a new child.
bool TPermWaitingFrame::SaveNewChild(TChildWaiting* item) {
  const std::string firstName = Trimmed(edtFirstName->text(), 50);
  const std::string lastName = Trimmed(edtLastName->text(), 50);
  if (firstName.empty() || lastName.empty()) {
    return false;
  }
  const int32_t dob = DateBoxDay(edtDOB);
  // Row 0 is priority 1, so adding one to the index gives the stored value, and no selection (-1)
  // gives 0.
  const int32_t priority = cboPriority->currentIndex() + 1;
  const int32_t sessType = ComboSelectedObject(cboSessTypes);
  const int32_t applied = DateBoxDay(edtDateApplied);
  const int32_t required = DateBoxDay(edtRequiredBy);
  const uint8_t days = DaysTicked();
  const uint8_t needs = NeedsTicked();
  // The id comes from the server's rows, read just before the INSERT, not
  // from the page's list, which may be old or filtered.
  int32_t newID = 1;
  {
    auto rs = gateway_.GetRecordset(kSqlMaxChildWaitingID);
    // Max over an empty table still returns one row, holding NULL, so the first child gets id 1.
    // With a highest id of 41 the new one is 42.
    if (!rs->Eof() && !rs->Fields()[0].IsNull()) {
      newID = rs->Fields()[0].AsInteger() + 1;
    }
    rs->Close();
  }
  TFieldValueList fields;
  fields.AddInteger("ChildWaitingID", newID);
  fields.AddString("FirstName", firstName);
  fields.AddString("LastName", lastName);
  fields.AddInteger("DateOfBirth", dob);
  fields.AddString("Gender", Trimmed(edtGender->text(), 7));
  fields.AddString("MobilePhone", Trimmed(edtMobilePhone->text(), 15));
  fields.AddString("HomePhone", Trimmed(edtHomePhone->text(), 15));
  fields.AddString("WorkPhone", Trimmed(edtWorkPhone->text(), 15));
  fields.AddString("HAddress1", Trimmed(edtHomeAddress1->text(), 50));
  fields.AddString("HAddress2", Trimmed(edtHomeAddress2->text(), 50));
  fields.AddString("EmailAddress", Trimmed(edtEmailAddress->text(), 50));
  fields.AddInteger("Priority", priority);
  fields.AddInteger("SessTypeID", sessType);
  fields.AddInteger("DateApplied", applied);
  fields.AddInteger("ExpectedStart", required);
  fields.AddInteger("DaysOfWeekNeeded", days);
  fields.AddInteger("NeedsCategories", needs);
  fields.AddString("ParentName", Trimmed(edtParentName->text(), 50));
  gateway_.ExecuteSQL(fields.InsertSQL("ChildWaiting"));
  // The note is stored by its own call, which needs the new id, so it follows the INSERT. An
  // untouched note is not sent.
  if (modifiedEdits_.count(mmoNote)) {
    gateway_.SetChildWaitingNote(newID, mmoNote->toPlainText().toStdString());
  }
  if (item) {
    item->ChildWaitingID = newID;
    item->FirstName = firstName;
    item->LastName = lastName;
    item->DateOfBirth = dob;
    item->Priority = priority;
    item->SessTypeID = sessType;
    item->DateApplied = applied;
    item->ExpectedStart = required;
    item->DaysOfWeekNeeded = days;
    // The list's record keeps how many needs are ticked, not which ones; the mask itself goes only
    // to the server.
    item->NeedsCount = CountNeeds(needs);
  }
  // From now on the tab shows an existing child, so a second Save updates this row instead of
  // inserting it again.
  EditingID = newID;
  ClearModified();
  return true;
}

// Writes only the columns whose edit or flag is marked, so columns the user did not touch keep
// whatever the server holds. Values are collected in a copy, written, and only then put in the
// list's record and its row.
void TPermWaitingFrame::SaveChanges(QTreeWidgetItem* item) {
  TChildWaiting* record = item ? ItemChild(item) : nullptr;
  // FindItem gives null when the child has no row in the view, so the record is then looked up in
  // Waiting by EditingID.
  if (!record) {
    for (const auto& child : Waiting) {
      if (child->ChildWaitingID == EditingID) {
        record = child.get();
      }
    }
  }
  if (!record) {
    return;
  }
  const auto modified = [this](const QObject* edit) { return modifiedEdits_.count(edit) > 0; };
  // The record's new values, taken only once the server has them.
  TChildWaiting updated = *record;
  std::vector<std::string> settings;
  if (modified(edtFirstName)) {
    updated.FirstName = Trimmed(edtFirstName->text(), 50);
    settings.push_back(Format("%s = %s", "FirstName", QuotedStrOrNull(updated.FirstName)));
  }
  if (modified(edtLastName)) {
    updated.LastName = Trimmed(edtLastName->text(), 50);
    settings.push_back(Format("%s = %s", "LastName", QuotedStrOrNull(updated.LastName)));
  }
  if (modified(edtDOB)) {
    updated.DateOfBirth = DateBoxDay(edtDOB);
    settings.push_back(Format("%s = %d", "DateOfBirth", updated.DateOfBirth));
  }
  if (ChangedFlags & cfPriority) {
    updated.Priority = cboPriority->currentIndex() + 1;
    settings.push_back(Format("%s = %d", "Priority", updated.Priority));
  }
  if (ChangedFlags & cfSessType) {
    updated.SessTypeID = ComboSelectedObject(cboSessTypes);
    settings.push_back(Format("%s = %d", "SessTypeID", updated.SessTypeID));
  }
  if (modified(edtDateApplied)) {
    updated.DateApplied = DateBoxDay(edtDateApplied);
    settings.push_back(Format("%s = %d", "DateApplied", updated.DateApplied));
  }
  if (modified(edtRequiredBy)) {
    updated.ExpectedStart = DateBoxDay(edtRequiredBy);
    settings.push_back(Format("%s = %d", "ExpectedStart", updated.ExpectedStart));
  }
  if (ChangedFlags & cfDays) {
    updated.DaysOfWeekNeeded = DaysTicked();
    settings.push_back(Format("%s = %d", "DaysOfWeekNeeded", int{updated.DaysOfWeekNeeded}));
  }
  if (ChangedFlags & cfNeeds) {
    const uint8_t needs = NeedsTicked();
    updated.NeedsCount = CountNeeds(needs);
    settings.push_back(Format("%s = %d", "NeedsCategories", int{needs}));
  }
  // These columns go only to the server; unlike the ones above, they are not copied into updated.
  const struct {
    QLineEdit* edit;
    const char* column;
    int maxChars;
  } texts[] = {{edtHomePhone, "HomePhone", 15},
               {edtWorkPhone, "WorkPhone", 15},
               {edtMobilePhone, "MobilePhone", 15},
               {edtHomeAddress1, "HAddress1", 50},
               {edtHomeAddress2, "HAddress2", 50},
               {edtEmailAddress, "EmailAddress", 50},
               {edtGender, "Gender", 7},
               {edtParentName, "ParentName", 50}};
  for (const auto& t : texts) {
    if (modified(t.edit)) {
      settings.push_back(TextSetting(t.column, t.edit->text(), t.maxChars));
    }
  }
  // A change to the note alone leaves no settings, and an UPDATE with an empty SET would be
  // invalid SQL.
  if (!settings.empty()) {
    std::string joined;
    for (const std::string& s : settings) {
      // The separator goes before every setting but the first, giving for example "DateOfBirth =
      // 0, Priority = 2".
      joined += (joined.empty() ? "" : ", ") + s;
    }
    gateway_.ExecuteSQL(Format(kSqlUpdateChild, joined, record->ChildWaitingID));
  }
  if (modified(mmoNote)) {
    gateway_.SetChildWaitingNote(record->ChildWaitingID, mmoNote->toPlainText().toStdString());
  }
  *record = updated;
  if (QTreeWidgetItem* row = item ? item : FindItem(record->ChildWaitingID)) {
    // The server's date is asked for only when there is a date of birth; otherwise FillItem gets 0
    // as today.
    FillItem(row, *record, record->DateOfBirth != 0 ? gateway_.ServerDate() : 0);
  }
  // Reached only when both writes have succeeded. If one throws, the changes stay marked and the
  // next save sends them again, which does no harm since the same values are set.
  ClearModified();
}

// Returns whether the tab change may go ahead. Only leaving the details tab with unsaved changes
// brings up the question.
bool TPermWaitingFrame::PageControl1Changing() {
  if (PageControl1->currentWidget() != tabChildDetails || !IsModified()) {
    return true;
  }
  switch (MessageBoxStr(OwnerWidget(),
                        "Leaving this page may cause unsaved changes to be lost.\r\n\r\nDo you "
                        "want the details to be saved now?",
                        "Unsaved Child Details", MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDNO:
      return true;
    case IDYES:
      // Yes lets the tab change only if the save was accepted; when a required entry is blank, the
      // user stays here to fill it in.
      return SaveDetails();
    // Cancel, or closing the box, keeps the user on the tab.
    default:
      return false;
  }
}

// An existing child's changes are saved without asking, whatever prompt says. A new child is never
// saved here: the user may go back to it, or it is discarded.
bool TPermWaitingFrame::CanLeave(bool prompt) {
  if (!IsModified()) {
    return true;
  }
  if (EditingID != 0) {
    // A refused save keeps the page, so the changes are not lost unseen.
    try {
      SaveChanges(FindItem(EditingID));
    } catch (const std::exception& e) {
      HandleException(e);
      return false;
    }
    return true;
  }
  // Without prompt the unsaved new child is cleared at once. With it, Yes returns to the details
  // tab and keeps the page open, and No falls through to the clearing.
  if (prompt &&
      MessageBoxStr(OwnerWidget(),
                    "A record has been started for a new child, but not yet saved.\r\n\r\nDo you "
                    "want to go back to the new record to save it?",
                    "New Child Record Not Saved", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    PageControl1->setCurrentWidget(tabChildDetails);
    return false;
  }
  // Also resets the change marks, so a later CanLeave does not ask about the discarded record
  // again.
  ClearDetails();
  return true;
}

}  // namespace qb
