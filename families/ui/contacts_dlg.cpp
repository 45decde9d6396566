/*
 * Edits one contact and its ordered list of detail lines, sending changes to the gateway as they
 * are made instead of on a final OK. Leaving the name or relationship box stores the contact and
 * sets ContactID, which has to be nonzero before a detail can be added. The detail commands call
 * the gateway first and touch the list only when that call returns, so a failed call leaves the
 * rows as they were. Closing with an unsaved box is held back: a posted message saves it, then
 * closes the dialog unless ErrorFlag was raised.
 */
#include "families/ui/contacts_dlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/message_table.h"
#include "core/name_case.h"
#include "core/short_string_list.h"
#include "core/text_helpers.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

// Message-table texts and captions.
constexpr int kMsgCaptionBlankContact = 10;  // "Cannot Modify Blank Contact"
constexpr int kMsgBlankContact = 15;
constexpr int kMsgCaptionCannotSave = 385;  // "Cannot Save Field"
constexpr int kMsgCaptionBlankName = 402;   // "Blank Name Not Allowed"
constexpr int kMsgBlankName = 403;
constexpr int kMsgCaptionNoDescription = 405;  // "Detail Description Blank"
constexpr int kMsgNoDescription = 406;
constexpr int kMsgCaptionBlankItem = 407;  // "Cannot Set Item to Blank"
constexpr int kMsgBlankItem = 408;
constexpr int kMsgCaptionBlankDetails = 409;  // "Cannot Add Blank Details"
constexpr int kMsgBlankDetails = 410;
constexpr int kMsgCaptionConfirmDelete = 412;  // "Confirm Delete Detail Item"

constexpr int kContactNameMax = 35;
constexpr int kRelationshipMax = 20;
constexpr int kDescriptionMax = 15;
constexpr int kDetailsMax = 50;
constexpr int kNameSentMax = 50;

std::string Trimmed(const QString& text) {
  std::string s = text.toStdString();
  TrimPChar(s);
  return s;
}

QStringList ToStringList(const TShortStringList& list) {
  QStringList strings;
  for (int i = 0; i < list.Count(); ++i) {
    strings << QString::fromStdString(list.GetString(i));
  }
  return strings;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Enter in a box never presses a button.
  button->setAutoDefault(false);
  return button;
}

TACEdit* NewACEdit(QWidget* parent, const char* name, TACOptions options) {
  auto* edit = new TACEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetACOptions(options);
  return edit;
}

// Passing the view to the constructor appends the row and makes the view its owner. The order
// number goes into a data role instead of a column, so it travels with the row without being
// shown.
QTreeWidgetItem* NewDetailRow(QTreeWidget* view, const std::string& description,
                              const std::string& details, int order) {
  auto* row = new QTreeWidgetItem(view);
  row->setText(0, QString::fromStdString(description));
  row->setText(1, QString::fromStdString(details));
  row->setData(0, kRowOrderRole, order);
  return row;
}

}  // namespace

// gateway_ is a reference, so the data module has to outlive the dialog. The controls are built
// first because FormCreate fills two of them.
TAddContactDlg::TAddContactDlg(QWidget* owner, TVyDataModule& gateway)
    : QDialog(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("TAddContactDlg"));
  setWindowTitle(QStringLiteral("Add Contact"));
  BuildControls();
  FormCreate();
}

void TAddContactDlg::BuildControls() {
  edtContactName = new QLineEdit(this);
  edtContactName->setObjectName(QStringLiteral("edtContactName"));
  edtContactName->setMaxLength(kContactNameMax);
  edtRelationship = NewACEdit(this, "edtRelationship", acAutoSuggest | acUseArrowKey);
  grpAdditionalDetails = new QGroupBox(QStringLiteral("Additional Details"), this);
  grpAdditionalDetails->setObjectName(QStringLiteral("grpAdditionalDetails"));
  edtDescription = NewACEdit(grpAdditionalDetails, "edtDescription", kAllACOptions);
  edtDescription->setMaxLength(kDescriptionMax);
  edtDetails = new QLineEdit(grpAdditionalDetails);
  edtDetails->setObjectName(QStringLiteral("edtDetails"));
  edtDetails->setMaxLength(kDetailsMax);
  btnAddDetail = NewButton(grpAdditionalDetails, "btnAddDetail", QStringLiteral("Add"));
  lvwDetails = new QTreeWidget(this);
  lvwDetails->setObjectName(QStringLiteral("lvwDetails"));
  lvwDetails->setRootIsDecorated(false);
  lvwDetails->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Details")});
  lvwDetails->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwDetails->header()->resizeSection(0, 110);
  spbtnUp = NewMoveButton(this, "spbtnUp", TOrientation::orUp);
  spbtnDown = NewMoveButton(this, "spbtnDown", TOrientation::orDown);
  spbtnDelete = new QToolButton(this);
  spbtnDelete->setObjectName(QStringLiteral("spbtnDelete"));
  spbtnDelete->setText(QStringLiteral("X"));
  spbtnDelete->setFixedSize(28, 24);
  // Nothing is selected yet. From here on lvwDetailsSelectItem switches the button.
  spbtnDelete->setEnabled(false);

  auto* fields = new QGridLayout();
  const struct {
    const char* caption;
    QLineEdit* edit;
  } rows[] = {{"Name", edtContactName}, {"Relationship", edtRelationship}};
  int r = 0;
  for (const auto& row : rows) {
    auto* label = new QLabel(QString::fromUtf8(row.caption), this);
    label->setBuddy(row.edit);
    fields->addWidget(label, r, 0);
    fields->addWidget(row.edit, r++, 1);
  }
  auto* detailGrid = new QGridLayout(grpAdditionalDetails);
  auto* descriptionLabel = new QLabel(QStringLiteral("Description:"), grpAdditionalDetails);
  descriptionLabel->setBuddy(edtDescription);
  auto* detailsLabel = new QLabel(QStringLiteral("Details:"), grpAdditionalDetails);
  detailsLabel->setBuddy(edtDetails);
  detailGrid->addWidget(descriptionLabel, 0, 0);
  detailGrid->addWidget(edtDescription, 0, 1);
  detailGrid->addWidget(detailsLabel, 1, 0);
  detailGrid->addWidget(edtDetails, 1, 1);
  detailGrid->addWidget(btnAddDetail, 1, 2);
  auto* listLabel = new QLabel(QStringLiteral("Details Added"), this);
  listLabel->setBuddy(lvwDetails);
  auto* listRow = new QHBoxLayout();
  listRow->addWidget(lvwDetails, 1);
  auto* moves = new QVBoxLayout();
  // The list type is spelled out because the buttons may be of different classes, and a plain
  // braced list of mixed pointer types would not compile.
  for (QAbstractButton* b :
       std::initializer_list<QAbstractButton*>{spbtnUp, spbtnDown, spbtnDelete}) {
    moves->addWidget(b);
  }
  moves->addStretch();
  listRow->addLayout(moves);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(grpAdditionalDetails);
  layout->addWidget(listLabel);
  layout->addLayout(listRow, 1);
  setMinimumSize(380, 360);

  // The relationship and description boxes are left out, so Enter in those stays with the
  // autocomplete control.
  for (QLineEdit* edit : {edtContactName, edtDetails}) {
    edit->installEventFilter(this);
  }
  // Both exit handlers catch their own errors, so they are connected directly, unlike the commands
  // below.
  connect(edtContactName, &QLineEdit::editingFinished, this, &TAddContactDlg::edtContactNameExit);
  connect(edtRelationship, &QLineEdit::editingFinished, this, &TAddContactDlg::edtRelationshipExit);
  connect(lvwDetails, &QTreeWidget::itemSelectionChanged, this,
          &TAddContactDlg::lvwDetailsSelectItem);
  const struct {
    QAbstractButton* button;
    void (TAddContactDlg::*handler)();
  } commands[] = {{btnAddDetail, &TAddContactDlg::btnAddDetailClick},
                  {spbtnUp, &TAddContactDlg::spbtnUpClick},
                  {spbtnDown, &TAddContactDlg::spbtnDownClick},
                  {spbtnDelete, &TAddContactDlg::spbtnDeleteClick}};
  for (const auto& command : commands) {
    // The command handlers let gateway errors out as exceptions, so each runs inside Guarded.
    // handler is copied into the lambda because the table ends with this method, long before a
    // click.
    connect(command.button, &QAbstractButton::clicked, this, [this, handler = command.handler] {
      Guarded([this, handler] { (this->*handler)(); });
    });
  }
}

void TAddContactDlg::FormCreate() {
  // The result is dereferenced without a test, so the gateway has to return a list here, if only
  // an empty one.
  edtRelationship->SetACStrings(ToStringList(*gateway_.GetContactRelations()));
  edtDescription->SetACStrings(ToStringList(*gateway_.GetContactDescriptions()));
}

// Switches the dialog to an existing contact: with ContactID set, later saves and detail commands
// refer to that contact. Rows already in the list are replaced.
void TAddContactDlg::LoadDetails(int32_t contactID) {
  ContactID = contactID;
  std::unique_ptr<Recordset> rs = gateway_.GetContactDetails(0, contactID);
  lvwDetails->clear();
  // In ADO, MoveFirst on an empty recordset raises an error, hence the count before the loop.
  if (rs->RecordCount() > 0) {
    Fields& f = rs->Fields();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      // A null text becomes an empty cell. The order number gets no such test, so each record is
      // expected to have one.
      NewDetailRow(lvwDetails, f["Description"].IsNull() ? "" : f["Description"].AsString(),
                   f["Details"].IsNull() ? "" : f["Details"].AsString(),
                   f["DetailOrderNo"].AsInteger());
    }
  }
  SortRowsByOrder(lvwDetails);
}

void TAddContactDlg::SetContactName(const std::string& name) {
  // This copy is what edtContactNameExit puts back when the user blanks the name of a stored
  // contact. The setText below leaves the box unmodified, so filling it in doesn't count as a
  // change to save.
  SavedName = name;
  edtContactName->setText(QString::fromStdString(name));
}

void TAddContactDlg::SetRelationship(const std::string& relationship) {
  SavedRelationship = relationship;
  edtRelationship->setText(QString::fromStdString(relationship));
}

// Stores the contact when the name was edited. With ContactID 0 the gateway might return 57, and
// that id then goes along with the next save. A blank name is ignored while there is no contact
// yet, but refused once there is one.
void TAddContactDlg::edtContactNameExit() {
  if (!edtContactName->isModified()) {
    return;
  }
  const std::string relationship = Trimmed(edtRelationship->text());
  const std::string name = ProperCaseName(Trimmed(edtContactName->text()));
  // Besides showing the adjusted name, setText clears the modified flag. This happens before any
  // message box, so if the box's signal arrives again meanwhile, the handler returns at once.
  edtContactName->setText(QString::fromStdString(name));
  if (!name.empty()) {
    try {
      TWaitCursor wait;
      ContactID = gateway_.AddOrUpdateContact(ParentID, ContactID, name, relationship);
      SavedName = name;
    } catch (const std::exception& e) {
      MsgBoxCaptionId(this, e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
      ErrorFlag = true;
    }
  } else if (ContactID != 0) {
    MsgBoxIds(this, kMsgBlankName, kMsgCaptionBlankName, MB_OK | MB_ICONWARNING);
    edtContactName->setText(QString::fromStdString(SavedName));
    ErrorFlag = true;
  }
}

void TAddContactDlg::edtRelationshipExit() {
  if (!edtRelationship->isModified()) {
    return;
  }
  // Cleared before the messages and the save, for the same reason as in the name handler.
  edtRelationship->setModified(false);
  // The relationship box has no length limit of its own, so the cut to 20 characters is made on
  // the text that is sent.
  const std::string relationship = CutToChars(Trimmed(edtRelationship->text()), kRelationshipMax);
  const std::string name = CutToChars(Trimmed(edtContactName->text()), kNameSentMax);
  if (name.empty()) {
    // Without a name there is no contact to attach the relationship to, so the text is removed
    // again. If both are blank there is nothing to report.
    if (!relationship.empty()) {
      MsgBoxIds(this, kMsgBlankContact, kMsgCaptionBlankContact, MB_OK | MB_ICONWARNING);
      edtRelationship->clear();
      ErrorFlag = true;
    }
    return;
  }
  try {
    TWaitCursor wait;
    ContactID = gateway_.AddOrUpdateContact(ParentID, ContactID, name, relationship);
    SavedRelationship = relationship;
    ErrorFlag = false;
  } catch (const std::exception& e) {
    MsgBoxCaptionId(this, e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
    ErrorFlag = true;
  }
}

// Answers whether the dialog may close now. With an edit pending it says no and posts
// WM_SAVEPENDING, so the save runs from the message loop after the current event has finished.
bool TAddContactDlg::FormCloseQuery() {
  if (edtContactName->isModified() || edtRelationship->isModified()) {
    PostMessage(WindowHandle(this), WM_SAVEPENDING);
    return false;
  }
  return true;
}

// Accepting, rejecting and closing the window all end up here in Qt, so this one test covers each
// way out.
void TAddContactDlg::done(int result) {
  if (FormCloseQuery()) {
    QDialog::done(result);
  }
}

// Saves one box per message, the name first. If both were edited, the first pass saves the name,
// done finds the relationship still modified and posts again, and the second pass saves that and
// closes. ErrorFlag is reset first so that an earlier failure can't keep the dialog open.
void TAddContactDlg::WMSavePending() {
  ErrorFlag = false;
  if (edtContactName->isModified()) {
    edtContactNameExit();
  } else {
    edtRelationshipExit();
  }
  if (!ErrorFlag) {
    done(QDialog::Accepted);
  }
}

bool TAddContactDlg::event(QEvent* e) {
  if (TWinMsgEvent* msg = AsWinMsg(e)) {
    if (msg->Msg() == WM_SAVEPENDING) {
      WMSavePending();
    }
    // Any window message event counts as handled, including those this dialog has no use for.
    return true;
  }
  return QDialog::event(e);
}

bool TAddContactDlg::eventFilter(QObject* watched, QEvent* e) {
  // edtContactNameKeyPress: Enter moves on to the next control.
  if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Moving the focus makes the edit emit editingFinished, so Enter in the name box also saves
      // the name. Because the key is swallowed, the edit doesn't emit the signal a second time for
      // Enter itself.
      FocusNextDlgControl(static_cast<QWidget*>(watched));
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

// Adds a detail, or changes the text of the one that already has this description. Details belong
// to a stored contact, so ContactID 0 is turned away first.
void TAddContactDlg::btnAddDetailClick() {
  if (IsRepeatClick(btnAddDetail)) {
    return;
  }
  if (ContactID == 0) {
    MsgBoxIds(this, kMsgBlankContact, kMsgCaptionBlankContact, MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string description = ProperCaseName(Trimmed(edtDescription->text()));
  if (description.empty()) {
    MsgBoxIds(this, kMsgNoDescription, kMsgCaptionNoDescription, MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string details = Trimmed(edtDetails->text());
  QTreeWidgetItem* existing = nullptr;
  for (int i = 0; i < lvwDetails->topLevelItemCount() && !existing; ++i) {
    QTreeWidgetItem* row = lvwDetails->topLevelItem(i);
    // The comparison ignores case, so entering "MOBILE" when the list has "Mobile" updates that
    // row.
    if (row->text(0).compare(QString::fromStdString(description), Qt::CaseInsensitive) == 0) {
      existing = row;
    }
  }
  if (details.empty()) {
    // Blank details are refused either way; the match only decides whether the message speaks of
    // blanking an item or of adding one.
    if (existing) {
      MsgBoxIds(this, kMsgBlankItem, kMsgCaptionBlankItem, MB_OK | MB_ICONWARNING);
    } else {
      MsgBoxIds(this, kMsgBlankDetails, kMsgCaptionBlankDetails, MB_OK | MB_ICONWARNING);
    }
    return;
  }
  {
    TWaitCursor wait;
    // If this throws, the list is unchanged and both boxes keep their text for another try. The
    // returned order number is used for a new row only; an existing row keeps its place.
    const int32_t order = gateway_.AddOrUpdateContactDetail(ContactID, description, details);
    if (existing) {
      existing->setText(1, QString::fromStdString(details));
    } else {
      NewDetailRow(lvwDetails, description, details, order);
    }
  }
  edtDescription->clear();
  edtDetails->clear();
}

void TAddContactDlg::lvwDetailsSelectItem() {
  EnableMoveButtons(lvwDetails, spbtnUp, spbtnDown);
  spbtnDelete->setEnabled(SelectedRow(lvwDetails) != nullptr);
}

void TAddContactDlg::spbtnUpClick() {
  MoveDetail(true);
}

void TAddContactDlg::spbtnDownClick() {
  MoveDetail(false);
}

// Swaps the selected row with the one above or below. With no selection, or with no row in that
// direction, there is no neighbour and nothing happens.
void TAddContactDlg::MoveDetail(bool up) {
  detailMoves_.Run([this, up] {
    QTreeWidgetItem* row = SelectedRow(lvwDetails);
    QTreeWidgetItem* neighbour = row ? NeighbourRow(lvwDetails, row, up) : nullptr;
    if (!neighbour) {
      return;
    }
    {
      TWaitCursor wait;
      // The gateway is told the two descriptions, not the order numbers, so within a contact a
      // description has to identify one detail.
      gateway_.SwapContactDescripOrder(ContactID, row->text(0).toStdString(),
                                       neighbour->text(0).toStdString());
    }
    // Rows with orders 3 and 5 become 5 and 3, and the sort then puts them in their new places.
    SwapRowOrders(row, neighbour);
    SortRowsByOrder(lvwDetails);
    // The same row is still selected but its position has changed, so the buttons are set again; a
    // row that has reached the top can't go further up.
    lvwDetailsSelectItem();
  });
}

void TAddContactDlg::spbtnDeleteClick() {
  QTreeWidgetItem* row = SelectedRow(lvwDetails);
  if (!row) {
    return;
  }
  const std::string description = row->text(0).toStdString();
  if (MessageBox(this,
                 Format("Delete contact detail for this contact for the\r\nitem labelled as: "
                        "\"%s\" ?",
                        description),
                 MessageText(kMsgCaptionConfirmDelete), MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Comes before the row is removed, so a detail that could not be deleted stays visible.
  gateway_.DeleteContactDetail(ContactID, description);
  // Deleting the item also takes it out of the view. The call after it brings the buttons in line
  // with the shorter list.
  delete row;
  lvwDetailsSelectItem();
}

}  // namespace qb
