// The Children tab's controls: the child list, the children at other
// services, the details panel and its lower sheets (notes, census,
// locations; the other items and documents sheets are filled by their own
// unit).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "families/ui/customer_frame.h"
#include "families/ui/field_widgets.h"
#include "families/ui/list_views.h"
#include "platform/ui/kept_sizes.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/dialog_items.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

constexpr const char* kBirthdateMask = "!#9/#9/9999;1;_";
constexpr const char* kCRNMask = "000-000-000>L;0;_";
constexpr const char* kCensusDateMask = "!99/99/0000;1;_";

// Runs a field's exit handler when the focus moves to another control of
// the window (not when another window or a popup takes it), and moves on
// to the next control on Enter, whose focus then runs the handler.
class TFieldExit : public QObject {
 public:
  // The edit is the parent, so Qt deletes the filter along with it and nobody else has to keep the
  // pointer. handler is taken by value and moved, so this object holds a copy of its own.
  TFieldExit(QLineEdit* edit, std::function<void()> handler)
      : QObject(edit), handler_(std::move(handler)) {
    edit->installEventFilter(this);
  }

 protected:
  // A filter sees an event before the edit does. On FocusOut the handler therefore runs first, and
  // the false returned afterwards lets the edit do its own focus work, such as hiding the cursor
  // and emitting editingFinished.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The handler isn't called here, because moving the focus raises the FocusOut that calls
        // it; calling it in both places would run it twice for one Enter. Returning true swallows
        // the key, so the edit and the window around it never see Enter.
        FocusNextDlgControl(static_cast<QWidget*>(watched));
        return true;
      }
    } else if (e->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        handler_();
      }
    }
    return false;
  }

 private:
  std::function<void()> handler_;
};

QPushButton* NewChildButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QComboBox* NewChoiceBox(QWidget* parent, const char* name, const QStringList& items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

}  // namespace

// Makes the handler reachable in two ways: by looking the edit up in exitHandlers_, and by the
// focus filter. Call it once per edit: a second call would replace the map entry but add another
// filter beside the first, and both handlers would then run on each exit.
void TCustomerFrame::AddFieldExit(QLineEdit* edit, std::function<void()> handler) {
  // This has to be a copy and has to come first, since the next statement moves handler away and
  // leaves nothing dependable to store.
  exitHandlers_[edit] = handler;
  new TFieldExit(edit, std::move(handler));
}

// Builds the tab from the outside in: the left column with the two lists, then the details panel
// with its tabs, then the signals. Every member widget gets a Qt parent, so the widget tree owns
// it and the members are plain pointers. LockChildDetails and the enabling methods use these
// pointers untested, so they may run only after this.
void TCustomerFrame::BuildChildrenTab(QWidget* sheet) {
  auto* sheetLayout = new QVBoxLayout(sheet);
  pnlChildren = new QWidget(sheet);
  pnlChildren->setObjectName(QStringLiteral("pnlChildren"));
  sheetLayout->addWidget(pnlChildren);
  auto* columns = new QHBoxLayout(pnlChildren);

  auto* left = new QVBoxLayout();
  lbxChildFirstNames = new QListWidget(pnlChildren);
  lbxChildFirstNames->setObjectName(QStringLiteral("lbxChildFirstNames"));
  left->addWidget(Caption("Children", pnlChildren, lbxChildFirstNames));
  // The stretch factors of 2 here and 1 for the group of other services share out the spare
  // height, so the child list gets about two thirds of what the buttons leave.
  left->addWidget(lbxChildFirstNames, 2);
  btnAddNewChild = NewChildButton(pnlChildren, "btnAddNewChild", "Add New Child");
  btnDeleteChild = NewChildButton(pnlChildren, "btnDeleteChild", "Delete Child");
  left->addWidget(btnAddNewChild);
  left->addWidget(btnDeleteChild);
  auto* external = new QGroupBox(QStringLiteral("Children at Other Services"), pnlChildren);
  auto* externalLayout = new QVBoxLayout(external);
  lvwExtChildren = NewReportList(external, "lvwExtChildren", {"Start Date", "Number"});
  KeepMeasuredSizes(*lvwExtChildren);
  // This centres the heading of column 1, "Number", and leaves the cells below it as they are.
  lvwExtChildren->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  btnExternalChildren = NewChildButton(external, "btnExternalChildren", "Add / Change");
  externalLayout->addWidget(lvwExtChildren);
  externalLayout->addWidget(btnExternalChildren);
  left->addWidget(external, 1);
  // The left column has stretch 1 and the details panel 3. In a tab 800 pixels wide that is
  // roughly 200 against 600, apart from margins and minimum widths.
  columns->addLayout(left, 1);

  pnlChildDetails = new QWidget(pnlChildren);
  pnlChildDetails->setObjectName(QStringLiteral("pnlChildDetails"));
  auto* details = new QVBoxLayout(pnlChildDetails);
  details->setContentsMargins(0, 0, 0, 0);
  // Sets pnlChildInfo but adds it to no layout, so the next line can work only after this call.
  BuildChildInfo(pnlChildDetails);
  details->addWidget(pnlChildInfo);
  pgcChildDetails = new QTabWidget(pnlChildDetails);
  pgcChildDetails->setObjectName(QStringLiteral("pgcChildDetails"));
  // Each entry holds the address of a member pointer, which lets the loop create the widget and
  // store it in the member in one go. The order of the entries is the order of the tabs: "Notes
  // List" gets index 0 and "Documents" index 4.
  const struct {
    QWidget** sheet;
    const char* name;
    const char* caption;
  } sheets[] = {{&tabChildNotes, "tabChildNotes", "Notes List"},
                {&tabChildOther, "tabChildOther", "Other Child Items"},
                {&tabCensus, "tabCensus", "Census"},
                {&tabChildLocations, "tabChildLocations", "Locations"},
                {&tabChildDocuments, "tabChildDocuments", "Documents"}};
  for (const auto& s : sheets) {
    *s.sheet = new QWidget(pgcChildDetails);
    (*s.sheet)->setObjectName(QString::fromLatin1(s.name));
    pgcChildDetails->addTab(*s.sheet, QString::fromUtf8(s.caption));
  }
  // The sheets are null or stale until the loop above has run, so the builders that receive them
  // have to come after it.
  BuildChildNotesSheet(tabChildNotes);
  BuildCensusSheet(tabCensus);
  BuildChildLocationsSheet(tabChildLocations);
  details->addWidget(pgcChildDetails, 1);
  columns->addWidget(pnlChildDetails, 3);
  BuildChildItemsControls();

  // Listening to the current row rather than to clicks also covers the arrow keys and changes made
  // from code. The row number, which is -1 when there is no current row, is dropped, so the
  // handler has to ask the list itself.
  connect(lbxChildFirstNames, &QListWidget::currentRowChanged, this,
          [this] { lbxChildFirstNamesClick(); });
  connect(btnAddNewChild, &QPushButton::clicked, this, &TCustomerFrame::btnAddNewChildClick);
  connect(btnDeleteChild, &QPushButton::clicked, this, &TCustomerFrame::btnDeleteChildClick);
  connect(btnExternalChildren, &QPushButton::clicked, this,
          &TCustomerFrame::btnExternalChildrenClick);
}

// Creates the upper details box: the fields in a grid on the left, the checklist on the right. It
// ends by attaching the exit handlers, which needs the edits to exist already.
void TCustomerFrame::BuildChildInfo(QWidget* parent) {
  pnlChildInfo = new QGroupBox(parent);
  pnlChildInfo->setObjectName(QStringLiteral("pnlChildInfo"));
  auto* columns = new QHBoxLayout(pnlChildInfo);
  auto* grid = new QGridLayout();
  edtFirstName = NewFieldEdit(pnlChildInfo, "edtFirstName", 20);
  edtFirstName->setProperty("Tag", 1);
  edtLastName = NewFieldEdit(pnlChildInfo, "edtLastName", 25);
  edtLastName->setProperty("Tag", 3);
  edtSex = NewFieldEdit(pnlChildInfo, "edtSex", 1);
  edtSex->setMaximumWidth(40);
  // Upper case as typed; the change stays a modification to save.
  connect(edtSex, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited is emitted for typing but not for setText, so the correction below doesn't call
    // this lambda again. Typing "m" puts "M" in the box, while "M" passes through untouched.
    if (text != text.toUpper()) {
      edtSex->setText(text.toUpper());
      // setText has just cleared the modified flag. Without this line a lower case letter would
      // look like an unchanged field, and an upper case one would not.
      edtSex->setModified(true);
    }
  });
  edtBirthdate = NewMaskEdit(pnlChildInfo, "edtBirthdate", kBirthdateMask);
  edtGrade = NewFieldEdit(pnlChildInfo, "edtGrade", 10);
  edtChildCRN = NewMaskEdit(pnlChildInfo, "edtChildCRN", kCRNMask);
  lblChildCLinkName = new QLabel(pnlChildInfo);
  lblChildCLinkName->setObjectName(QStringLiteral("lblChildCLinkName"));
  QFont bold = lblChildCLinkName->font();
  bold.setBold(true);
  lblChildCLinkName->setFont(bold);
  chkActive = new QCheckBox(QStringLiteral("Active"), pnlChildInfo);
  chkActive->setObjectName(QStringLiteral("chkActive"));
  // The template argument makes the helper return a TACEdit, which the call to SetACOptions below
  // needs.
  edtChildGroup = NewFieldEdit<TACEdit>(pnlChildInfo, "edtChildGroup", 50);
  edtChildGroup->SetACOptions(kAllACOptions);

  grid->addWidget(Caption("First Name:", pnlChildInfo, edtFirstName), 0, 0);
  grid->addWidget(edtFirstName, 0, 1);
  grid->addWidget(Caption("Last Name:", pnlChildInfo, edtLastName), 0, 2);
  grid->addWidget(edtLastName, 0, 3);
  grid->addWidget(Caption("Sex:", pnlChildInfo, edtSex), 1, 0);
  grid->addWidget(edtSex, 1, 1, Qt::AlignLeft);
  grid->addWidget(Caption("Birth Date:", pnlChildInfo, edtBirthdate), 1, 2);
  grid->addWidget(edtBirthdate, 1, 3);
  grid->addWidget(Caption("Class:", pnlChildInfo, edtGrade), 2, 0);
  grid->addWidget(edtGrade, 2, 1);
  grid->addWidget(Caption("CRN:", pnlChildInfo, edtChildCRN), 2, 2);
  grid->addWidget(edtChildCRN, 2, 3);
  // This caption is given no partner control, because the name beside it is a label that can't
  // take the focus. Caption and name each span two of the four columns.
  grid->addWidget(Caption("Child's Centrelink Name:", pnlChildInfo), 3, 0, 1, 2);
  grid->addWidget(lblChildCLinkName, 3, 2, 1, 2);
  grid->addWidget(chkActive, 4, 1);
  grid->addWidget(Caption("School / Group:", pnlChildInfo, edtChildGroup), 5, 0);
  grid->addWidget(edtChildGroup, 5, 1, 1, 3);
  // Row 6 is empty and takes all the spare height, which keeps rows 0 to 5 together at the top
  // when the box grows.
  grid->setRowStretch(6, 1);
  columns->addLayout(grid, 3);

  auto* checklist = new QVBoxLayout();
  chklbxChildOptions = new QListWidget(pnlChildInfo);
  chklbxChildOptions->setObjectName(QStringLiteral("chklbxChildOptions"));
  btnAddChecklistItem = NewChildButton(pnlChildInfo, "btnAddChecklistItem", "Add");
  btnDeleteChecklistItem = NewChildButton(pnlChildInfo, "btnDeleteChecklistItem", "Delete");
  checklist->addWidget(chklbxChildOptions, 1);
  auto* checklistButtons = new QHBoxLayout();
  checklistButtons->addWidget(btnAddChecklistItem);
  checklistButtons->addWidget(btnDeleteChecklistItem);
  checklist->addLayout(checklistButtons);
  columns->addLayout(checklist, 2);

  for (QLineEdit* edit : {edtFirstName, edtLastName}) {
    // Both names share one handler, which is told which edit was left. edit is captured by value
    // because the loop variable is gone by the time the focus moves.
    AddFieldExit(edit, [this, edit] { edtChildNameExit(edit); });
  }
  AddFieldExit(edtSex, [this] { edtSexExit(); });
  AddFieldExit(edtBirthdate, [this] { ChildDateExit(edtBirthdate); });
  AddFieldExit(edtGrade, [this] { ChildTextExit(edtGrade); });
  AddFieldExit(edtChildCRN, [this] { edtChildCRNExit(); });
  // clicked follows a user's click but not setChecked, so code can fill in the box for another
  // child without running ChildCheckboxClick.
  connect(chkActive, &QCheckBox::clicked, this, &TCustomerFrame::ChildCheckboxClick);
}

// Puts the notes list above a read-only line of text and the three buttons. The selection in the
// list drives lvwChildNotesSelectItem.
void TCustomerFrame::BuildChildNotesSheet(QWidget* sheet) {
  auto* layout = new QVBoxLayout(sheet);
  lvwChildNotes =
      NewReportList(sheet, "lvwChildNotes", {"Note Date", "Medical", "Priority", "Topic"});
  KeepMeasuredSizes(*lvwChildNotes);
  layout->addWidget(lvwChildNotes, 1);
  pnlFirstLineOfNote = new QWidget(sheet);
  pnlFirstLineOfNote->setObjectName(QStringLiteral("pnlFirstLineOfNote"));
  auto* firstLine = new QVBoxLayout(pnlFirstLineOfNote);
  // The box stays 4 pixels narrower than the panel.
  firstLine->setContentsMargins(0, 0, 4, 0);
  edtChildNoteText = NewFieldEdit(pnlFirstLineOfNote, "edtChildNoteText", 0);
  // Read-only still lets the user select and copy the text. As nothing can be typed here, the box
  // gets no exit handler.
  edtChildNoteText->setReadOnly(true);
  firstLine->addWidget(Caption("First Line of Note (ie. note selected in Notes List above)",
                               pnlFirstLineOfNote, edtChildNoteText));
  firstLine->addWidget(edtChildNoteText);
  layout->addWidget(pnlFirstLineOfNote);
  auto* buttons = new QHBoxLayout();
  btnAddChildNote = NewChildButton(sheet, "btnAddChildNote", "Add");
  btnEditChildNote = NewChildButton(sheet, "btnEditChildNote", "Edit");
  btnDeleteChildNote = NewChildButton(sheet, "btnDeleteChildNote", "Delete");
  buttons->addStretch();
  for (QPushButton* b : {btnAddChildNote, btnEditChildNote, btnDeleteChildNote}) {
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  // The signal carries no row and is also emitted when the selection becomes empty, so the handler
  // has to look up the selection and cope with finding none.
  connect(lvwChildNotes, &QTreeWidget::itemSelectionChanged, this,
          &TCustomerFrame::lvwChildNotesSelectItem);
  connect(btnAddChildNote, &QPushButton::clicked, this, &TCustomerFrame::btnAddChildNoteClick);
  connect(btnEditChildNote, &QPushButton::clicked, this, &TCustomerFrame::btnEditChildNoteClick);
  connect(btnDeleteChildNote, &QPushButton::clicked, this,
          &TCustomerFrame::btnDeleteChildNoteClick);
}

// Lays out the status buttons on the left and two pairs of choice and date on the right. The
// choices reach their handlers as positions in the lists written here, so reordering or inserting
// texts changes the numbers those handlers receive.
void TCustomerFrame::BuildCensusSheet(QWidget* sheet) {
  auto* layout = new QHBoxLayout(sheet);
  grpIndigenousStatus = new QGroupBox(QStringLiteral("Indigenous Status"), sheet);
  grpIndigenousStatus->setObjectName(QStringLiteral("grpIndigenousStatus"));
  auto* statusLayout = new QVBoxLayout(grpIndigenousStatus);
  // The button group is no widget and draws nothing; it maps buttons to ids. The group box is what
  // shows them.
  rgIndigenousStatus = new QButtonGroup(grpIndigenousStatus);
  rgIndigenousStatus->setObjectName(QStringLiteral("rgIndigenousStatus"));
  const char* const statuses[] = {
      "Not stated or inadequately described", "Not Aboriginal or Torres Strait Islander",
      "Aboriginal, not Torres Strait Islander", "Torres Strait Islander, not Aboriginal",
      "Aboriginal and Torres Strait Islander"};
  int id = 0;
  for (const char* status : statuses) {
    auto* button = new QRadioButton(QString::fromUtf8(status), grpIndigenousStatus);
    // The ids are given explicitly and count from 0, so "Aboriginal, not Torres Strait Islander"
    // is 2 and the last status is 4. Left to itself, Qt would hand out negative ids.
    rgIndigenousStatus->addButton(button, id++);
    statusLayout->addWidget(button);
  }
  layout->addWidget(grpIndigenousStatus);

  auto* right = new QGridLayout();
  cboDisability =
      NewChoiceBox(sheet, "cboDisability",
                   {"No Disabilities", "Learning difficulty", "Communication", "Mobility",
                    "Self Care", "Interpersonal & relationship", "Other - eg. Domestic or social"});
  mskedtDisabilityDate = NewMaskEdit(sheet, "mskedtDisabilityDate", kCensusDateMask);
  cboSpecialNeeds =
      NewChoiceBox(sheet, "cboSpecialNeeds",
                   {"No Special Needs", "Culturally and linguistically diverse background",
                    "Refugee background subjected to trauma", "Indigenous child",
                    "Place sought by state/territory child protection",
                    "In care of the state, or other out of home care"});
  mskedtSpecialNeedsDate = NewMaskEdit(sheet, "mskedtSpecialNeedsDate", kCensusDateMask);
  right->addWidget(Caption("Disability:", sheet, cboDisability), 0, 0);
  right->addWidget(cboDisability, 0, 1);
  right->addWidget(Caption("Date:", sheet, mskedtDisabilityDate), 0, 2);
  right->addWidget(mskedtDisabilityDate, 0, 3);
  right->addWidget(Caption("Special Needs:", sheet, cboSpecialNeeds), 1, 0);
  right->addWidget(cboSpecialNeeds, 1, 1);
  right->addWidget(Caption("Date:", sheet, mskedtSpecialNeedsDate), 1, 2);
  right->addWidget(mskedtSpecialNeedsDate, 1, 3);
  right->setRowStretch(2, 1);
  layout->addLayout(right, 1);

  connect(rgIndigenousStatus, &QButtonGroup::idClicked, this,
          &TCustomerFrame::rgIndigenousStatusClick);
  // activated is emitted when the user picks an entry, even the one already shown, and not when
  // code calls setCurrentIndex. Picking "Mobility" passes 3. qOverload names the signal that
  // carries the index, in case the class also has one with the text.
  connect(cboDisability, qOverload<int>(&QComboBox::activated), this,
          &TCustomerFrame::cboDisabilitySelect);
  connect(cboSpecialNeeds, qOverload<int>(&QComboBox::activated), this,
          &TCustomerFrame::cboSpecialNeedsSelect);
  for (TOrvMaskEdit* edit : {mskedtDisabilityDate, mskedtSpecialNeedsDate}) {
    // The same handler serves the birth date, so it has to tell the dates apart by the edit it is
    // given.
    AddFieldExit(edit, [this, edit] { ChildDateExit(edit); });
  }
}

// The two buttons are switched by EnableChildCommands together with the note buttons, without
// regard to whether a location is selected.
void TCustomerFrame::BuildChildLocationsSheet(QWidget* sheet) {
  auto* layout = new QVBoxLayout(sheet);
  lvwChildLocations = NewReportList(sheet, "lvwChildLocations", {"Abbrev", "Location"});
  KeepMeasuredSizes(*lvwChildLocations);
  layout->addWidget(Caption("Child Locations", sheet, lvwChildLocations));
  layout->addWidget(lvwChildLocations, 1);
  auto* buttons = new QHBoxLayout();
  btnAddChildLocation = NewChildButton(sheet, "btnAddChildLocation", "Add");
  btnDeleteChildLocation = NewChildButton(sheet, "btnDeleteChildLocation", "Delete");
  buttons->addStretch();
  buttons->addWidget(btnAddChildLocation);
  buttons->addWidget(btnDeleteChildLocation);
  layout->addLayout(buttons);
  connect(btnAddChildLocation, &QPushButton::clicked, this,
          &TCustomerFrame::btnAddChildLocationClick);
  connect(btnDeleteChildLocation, &QPushButton::clicked, this,
          &TCustomerFrame::btnDeleteChildLocationClick);
}

// Locks the details panel while leaving the child list itself usable. The buttons under that list
// lie outside the panel, so disabling the panel doesn't reach them, and EnableChildListCommands
// has to work out their state again.
void TCustomerFrame::LockChildDetails(bool locked) {
  childDetailsLocked_ = locked;
  pnlChildDetails->setEnabled(!locked);
  EnableChildListCommands();
}

// Stores the flag before calling EnableChildListCommands, which reads it. The buttons on the lower
// sheets need no test of the lock: Qt keeps a button in a disabled panel disabled, and remembers
// the state set here until the panel is enabled again.
void TCustomerFrame::EnableChildCommands(bool enabled) {
  childCommandsEnabled_ = enabled;
  EnableChildListCommands();
  for (QPushButton* button :
       {btnAddChildNote, btnEditChildNote, btnDeleteChildNote, btnAddChildLocation,
        btnDeleteChildLocation, btnAddChildOther, btnDeleteChildOther, btnAddChildDocument,
        btnViewChildDocument, btnDeleteChildDocument}) {
    button->setEnabled(enabled);
  }
}

void TCustomerFrame::EnableChildListCommands() {
  // Both flags count, so the order in which the two callers set them doesn't matter. With commands
  // allowed but the details locked the result is false, and unlocking alone brings the buttons
  // back.
  const bool enabled = childCommandsEnabled_ && !childDetailsLocked_;
  for (QPushButton* button : {btnAddNewChild, btnDeleteChild, btnExternalChildren}) {
    button->setEnabled(enabled);
  }
}

}  // namespace qb
