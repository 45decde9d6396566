// The Contacts tab: the family's emergency contacts in their order of
// precedence, the second parent or guardian box, all contacts with their
// details as a page, and the commands that add, edit, move and delete them.

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/message_table.h"
#include "families/contacts_html.h"
#include "families/ui/contacts_dlg.h"
#include "families/ui/customer_frame.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/html_lite.h"
#include "platform/ui/kept_sizes.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/tree_rows.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/arrow_button.h"

namespace qb {

namespace {

// "Click on the contact you want to delete." / "...to edit." under "No
// Contact Selected"; "Confirm Delete Contact".
constexpr int kMsgDeleteWhichContact = 105;
constexpr int kMsgEditWhichContact = 411;
constexpr int kMsgCaptionNoContact = 404;
constexpr int kMsgCaptionConfirmDelete = 255;

// The DELETE * form is Access SQL. The ID goes in as a number, so it needs no quoting.
const char* const kSqlDeleteContact = "DELETE * FROM Contacts\r\nWHERE ((Contacts.ContactID)=%d);";
const char* const kNoParent2 = "(none, or not listed)";

QPushButton* NewContactButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// The contact's ID sits in Qt::UserRole and its place in kRowOrderRole, so swapping two rows'
// places never touches their identities.
int32_t RowContactID(const QTreeWidgetItem* row) {
  return row->data(0, Qt::UserRole).toInt();
}

// The contact dialog, scaled as the page is.
std::unique_ptr<TAddContactDlg> NewContactDlg(TVyDataModule& gateway, int scaleNum) {
  auto dlg = std::make_unique<TAddContactDlg>(nullptr, gateway);
  // A scale of 10 or of 0 leaves the dialog at the size it was built with.
  if (scaleNum != 0 && scaleNum != 10) {
    ScaleWidget(dlg.get(), scaleNum);
  }
  return dlg;
}

}  // namespace

void TCustomerFrame::BuildContactsTab(QWidget* sheet) {
  auto* columns = new QHBoxLayout(sheet);
  auto* left = new QVBoxLayout();
  auto* listLabel = new QLabel(QStringLiteral("Emergency Contacts"), sheet);
  lvwContacts = new QTreeWidget(sheet);
  lvwContacts->setObjectName(QStringLiteral("lvwContacts"));
  lvwContacts->setRootIsDecorated(false);
  lvwContacts->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Relationship")});
  lvwContacts->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwContacts->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwContacts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KeepMeasuredSizes(*lvwContacts);
  listLabel->setBuddy(lvwContacts);
  spbtnUp = NewMoveButton(sheet, "spbtnUp", TOrientation::orUp);
  spbtnDown = NewMoveButton(sheet, "spbtnDown", TOrientation::orDown);
  btnNewContact = NewContactButton(sheet, "btnNewContact", "Add");
  btnEditContact = NewContactButton(sheet, "btnEditContact", "Edit");
  btnDeleteContact = NewContactButton(sheet, "btnDeleteContact", "Delete");
  cboParent2 = new QComboBox(sheet);
  cboParent2->setObjectName(QStringLiteral("cboParent2"));
  auto* parent2Label = new QLabel(QStringLiteral("Parent/Guardian 2"), sheet);
  parent2Label->setBuddy(cboParent2);

  auto* listRow = new QHBoxLayout();
  listRow->addWidget(lvwContacts, 1);
  auto* moves = new QVBoxLayout();
  moves->addWidget(spbtnUp);
  moves->addWidget(spbtnDown);
  moves->addStretch();
  listRow->addLayout(moves);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  for (QPushButton* b : {btnNewContact, btnEditContact, btnDeleteContact}) {
    buttons->addWidget(b);
  }
  left->addWidget(listLabel);
  left->addLayout(listRow, 1);
  left->addLayout(buttons);
  left->addWidget(parent2Label);
  left->addWidget(cboParent2);
  columns->addLayout(left, 2);

  htmlLite1 = new THtmlLite(sheet);
  htmlLite1->setObjectName(QStringLiteral("htmlLite1"));
  columns->addWidget(htmlLite1, 3);

  // Connected once both move buttons exist, since the handler enables and disables them.
  connect(lvwContacts, &QTreeWidget::itemSelectionChanged, this,
          &TCustomerFrame::lvwContactsSelectItem);
  const struct {
    QAbstractButton* button;
    void (TCustomerFrame::*handler)();
  } commands[] = {{spbtnUp, &TCustomerFrame::spbtnUpClick},
                  {spbtnDown, &TCustomerFrame::spbtnDownClick},
                  {btnNewContact, &TCustomerFrame::btnNewContactClick},
                  {btnEditContact, &TCustomerFrame::btnEditContactClick},
                  {btnDeleteContact, &TCustomerFrame::btnDeleteContactClick}};
  for (const auto& command : commands) {
    // The handler pointer is copied into the lambda: the commands table is local and is gone by
    // the time a button is clicked. Guarded wraps each command here, so the click methods
    // themselves need no error handling.
    connect(command.button, &QAbstractButton::clicked, this, [this, handler = command.handler] {
      Guarded([this, handler] { (this->*handler)(); });
    });
  }
}

void TCustomerFrame::RefreshContactsTab() {
  // Without a family everything is emptied, the remembered page text included. If that text
  // stayed, a later page with the same text would count as already shown and the box would remain
  // blank.
  if (ParentID == 0) {
    ClearDoctorBox();
    lvwContacts->clear();
    cboParent2->clear();
    htmlLite1->Clear();
    contactsHtml_.clear();
    ContactsShownFor = 0;
    return;
  }
  // A failed load is shown and read again the next time the tab shows.
  Guarded([this] {
    TWaitCursor wait;
    ShowDoctorDetails();
    ShowContactsHtml(LoadContactsList());
    // Reached only when nothing above threw, so after a failed load the tab does not count as
    // showing this family.
    ContactsShownFor = ParentID;
  });
}

// Fills the list and the second parent box in one pass over a single read, then returns the
// contacts so that ShowContactsHtml can build the page from them without reading the summary
// again.
std::vector<TContactSummary> TCustomerFrame::LoadContactsList() {
  std::vector<TContactSummary> contacts = ReadContactSummary(gateway_, ParentID);
  cboParent2->clear();
  // The entry for no second parent carries the ID 0 and stands at index 0, which is also what
  // parent2Index keeps when no contact matches Parent2ContactID.
  cboParent2->addItem(QString::fromLatin1(kNoParent2), 0);
  int parent2Index = 0;
  lvwContacts->setUpdatesEnabled(false);
  lvwContacts->clear();
  TColumnTexts texts;
  TTreeRows rows;
  rows.reserve(contacts.size());
  int number = 0;
  for (const TContactSummary& contact : contacts) {
    const QString name = QString::fromStdString(contact.Name);
    cboParent2->addItem(name, contact.ContactID);
    QTreeWidgetItem& row = *rows.emplace_back(std::make_unique<QTreeWidgetItem>());
    SetNotedText(row, number, 0, name, texts);
    SetNotedText(row, number, 1, QString::fromStdString(contact.Relationship), texts);
    row.setData(0, Qt::UserRole, contact.ContactID);
    // The row's texts are noted under a number counted from 0, its order number counts from 1: the
    // first contact is noted as row 0 and then ordered as 1. The increment must therefore stay
    // below both SetNotedText calls.
    row.setData(0, kRowOrderRole, ++number);
    if (contact.ContactID == Parent2ContactID) {
      // The entry just added is the last one. The third contact, for instance, is at index 3,
      // since index 0 holds the entry for none.
      parent2Index = cboParent2->count() - 1;
    }
  }
  AddTopLevelRows(lvwContacts, std::move(rows));
  AutoSizeTextColumns(lvwContacts, texts, contactsWidths_);
  lvwContacts->setUpdatesEnabled(true);
  cboParent2->setCurrentIndex(parent2Index);
  // Called directly, so that the move buttons fit the refilled list whether or not the refill
  // changed the selection.
  lvwContactsSelectItem();
  return contacts;
}

// For callers that changed a contact without reloading the list: the summary is read afresh, so
// the page shows what is now stored.
void TCustomerFrame::ShowContactsHtml() {
  ShowContactsHtml(ReadContactSummary(gateway_, ParentID));
}

void TCustomerFrame::ShowContactsHtml(const std::vector<TContactSummary>& contacts) {
  std::vector<std::string> lines = {"<HTML><HEAD><TITLE>Contact Detail</TITLE></HEAD><BODY>"};
  // The last argument is nine tenths of the visible width plus one, in whole numbers: a viewport
  // 505 wide gives 4545 / 10 = 454, then 455. The page text can therefore change with the width of
  // the box.
  BuildContactsHtml(gateway_, contacts, ParentID, Parent2ContactID, lines,
                    htmlLite1->viewport()->width() * 9 / 10 + 1);
  lines.push_back("</BODY></HTML>");
  std::string html;
  for (const std::string& line : lines) {
    html += line;
    html += "\r\n";
  }
  // The finished text is compared with what was loaded last, so an unchanged page is not loaded
  // again.
  if (html == contactsHtml_) {
    return;
  }
  htmlLite1->LoadFromString(html);
  // Kept only after the load, so a load that throws is not remembered as shown. The move empties
  // html, which is why it comes last.
  contactsHtml_ = std::move(html);
}

void TCustomerFrame::lvwContactsSelectItem() {
  EnableMoveButtons(lvwContacts, spbtnUp, spbtnDown);
}

void TCustomerFrame::spbtnUpClick() {
  MoveContact(true);
}

void TCustomerFrame::spbtnDownClick() {
  MoveContact(false);
}

void TCustomerFrame::MoveContact(bool up) {
  // Run's answer is ignored: a click refused for coming too soon simply does nothing.
  contactMoves_.Run([this, up] {
    QTreeWidgetItem* row = SelectedRow(lvwContacts);
    QTreeWidgetItem* neighbour = row ? NeighbourRow(lvwContacts, row, up) : nullptr;
    // Nothing is selected, or the row is already at that end. The attempt still counts as an
    // accepted move, so the 400 ms gap starts from it.
    if (!neighbour) {
      return;
    }
    {
      TWaitCursor wait;
      // The stored precedence is swapped before the rows are. If this throws, the rows keep their
      // numbers and the list still shows the old order.
      gateway_.SwapContactPrecedence(RowContactID(row), RowContactID(neighbour));
      ShowContactsHtml();
    }
    SwapRowOrders(row, neighbour);
    SortRowsByOrder(lvwContacts);
    // The sort runs with the list's signals blocked, so the buttons are set by hand. A row that
    // moved from second to first place must lose its up button.
    lvwContactsSelectItem();
  });
}

void TCustomerFrame::btnDeleteContactClick() {
  if (IsRepeatClick(btnDeleteContact)) {
    return;
  }
  QTreeWidgetItem* row = SelectedRow(lvwContacts);
  if (!row) {
    MsgBoxIds(OwnerWidget(), kMsgDeleteWhichContact, kMsgCaptionNoContact, MB_OK | MB_ICONWARNING);
    return;
  }
  if (MessageBox(OwnerWidget(), Format("Delete contact: %s ?", row->text(0).toStdString()),
                 MessageText(kMsgCaptionConfirmDelete), MB_YESNO | MB_ICONQUESTION) == IDNO) {
    return;
  }
  // The row's ID has to be read before the reload below, which clears the list and deletes its
  // items, leaving row dangling.
  gateway_.ExecuteSQL(Format(kSqlDeleteContact, RowContactID(row)));
  lvwContacts->clearSelection();
  // Reloading also numbers the remaining rows from 1 again, which closes the gap left by the
  // deleted one.
  ShowContactsHtml(LoadContactsList());
}

void TCustomerFrame::btnNewContactClick() {
  if (IsRepeatClick(btnNewContact)) {
    return;
  }
  std::unique_ptr<TAddContactDlg> dlg = NewContactDlg(gateway_, ScaleNum);
  dlg->ParentID = ParentID;
  dlg->exec();
  // Reloaded whatever way the dialog ended: it saves while it is open, so even a dismissed dialog
  // may have added a contact.
  ShowContactsHtml(LoadContactsList());
}

void TCustomerFrame::btnEditContactClick() {
  if (IsRepeatClick(btnEditContact)) {
    return;
  }
  QTreeWidgetItem* row = SelectedRow(lvwContacts);
  if (!row) {
    MsgBoxIds(OwnerWidget(), kMsgEditWhichContact, kMsgCaptionNoContact, MB_OK | MB_ICONWARNING);
    return;
  }
  std::unique_ptr<TAddContactDlg> dlg = NewContactDlg(gateway_, ScaleNum);
  dlg->setWindowTitle(QStringLiteral("Edit Contact"));
  dlg->ParentID = ParentID;
  dlg->LoadDetails(RowContactID(row));
  // The name and relationship come from the row's own texts, whereas LoadDetails is given the
  // contact's ID.
  dlg->SetContactName(row->text(0).toStdString());
  dlg->SetRelationship(row->text(1).toStdString());
  dlg->exec();
  // Only this row's texts are replaced, so the list keeps its selection and order without a
  // reload. The dialog's result is not asked for, because what was saved stands however it was
  // closed. The row pointer stays valid across exec only as long as nothing refills the list
  // meanwhile.
  const QString name = QString::fromStdString(dlg->SavedName);
  const QString relationship = QString::fromStdString(dlg->SavedRelationship);
  if (name.compare(row->text(0), Qt::CaseInsensitive) != 0) {
    row->setText(0, name);
  }
  if (relationship.compare(row->text(1), Qt::CaseInsensitive) != 0) {
    row->setText(1, relationship);
  }
  // Runs even when both texts are unchanged, since the detail lines may have been edited.
  ShowContactsHtml();
}

}  // namespace qb
