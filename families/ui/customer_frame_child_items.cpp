// The Children tab's other child items with the school or group box, the
// checklist and the documents sheet: their controls, their loads in the
// child group, the displays of their results, their resets and commands.

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <optional>

#include "core/text_helpers.h"
#include "families/child_checklist.h"
#include "families/child_documents.h"
#include "families/child_other_items.h"
#include "families/ui/add_child_document_dlg.h"
#include "families/ui/add_child_other_item_dlg.h"
#include "families/ui/checklist_item_dlg.h"
#include "families/ui/customer_frame.h"
#include "families/ui/delete_child_doc_dlg.h"
#include "families/ui/list_views.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/ui/beep.h"
#include "platform/ui/kept_sizes.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/scale.h"
#include "platform/ui/shell_open.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/sys_image_list.h"

namespace qb {

namespace {

// "Cannot Save Field".
constexpr int kMsgCaptionCannotSave = 385;
// Second data slot on column 0 of a document row: Qt::UserRole itself holds the stored path there,
// and this one holds the icon index.
constexpr int kDocIconRole = Qt::UserRole + 1;

QPushButton* NewItemsButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromUtf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

// Both lists built here allow one selected row and no editing in place, because the delete and
// view commands act on a single selected row and rows change only when a load result is displayed.
QTreeWidget* NewItemsView(QWidget* parent, const char* name, const QStringList& columns) {
  auto* view = new QTreeWidget(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setHeaderLabels(columns);
  view->setRootIsDecorated(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setStretchLastSection(true);
  KeepMeasuredSizes(*view);
  return view;
}

// A sheet holding a list with its buttons in a row below it.
void LayOutListSheet(QWidget* sheet, QTreeWidget* view,
                     std::initializer_list<QPushButton*> buttons) {
  // Giving the sheet as parent installs the layout on it; the stretch factor of 1 below lets the
  // list take the spare height while the button row keeps its own.
  auto* layout = new QVBoxLayout(sheet);
  layout->addWidget(view, 1);
  auto* row = new QHBoxLayout();
  // The stretch comes before the buttons, so they are pushed to the right edge in the order given.
  row->addStretch();
  for (QPushButton* button : buttons) {
    row->addWidget(button);
  }
  layout->addLayout(row);
}

std::string RowText(const QTreeWidgetItem* row, int column) {
  return row->text(column).toStdString();
}

// The icon file shown for a document that cannot be reached.
QString MissingIconFile() {
  return QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath() +
         QStringLiteral("/missing.ico");
}

// Opens the file with its associated program in the file's folder; false
// with the reason when that failed.
bool OpenDocument(const std::string& fileName, std::string& message) {
  // The text returned is also the result: empty means the file was opened, so the message is
  // usable only when this function returns false.
  message = ShellOpenFileError(
      fileName, QFileInfo(QString::fromStdString(fileName)).absolutePath().toStdString());
  return message.empty();
}

void ShowIncompleteSettings(QWidget* owner) {
  MessageBox(owner,
             "No parent path for child documents has been set.\r\nThis must be set up on the "
             "Settings form.",
             "Incomplete Settings", MB_OK | MB_ICONWARNING);
}

}  // namespace

// Creates the two list sheets and wires their commands. The group box, the checklist and the
// checklist's two buttons are only connected here, so they must exist already. A second call would
// connect every command twice, and one click would then run it twice.
void TCustomerFrame::BuildChildItemsControls() {
  AddFieldExit(edtChildGroup, [this] { ChildACEditExit(); });

  lvwChildOther = NewItemsView(tabChildOther, "lvwChildOther",
                               {QStringLiteral("Item Name"), QStringLiteral("Item Value")});
  btnAddChildOther = NewItemsButton(tabChildOther, "btnAddChildOther", "Add");
  btnDeleteChildOther = NewItemsButton(tabChildOther, "btnDeleteChildOther", "Delete");
  LayOutListSheet(tabChildOther, lvwChildOther, {btnAddChildOther, btnDeleteChildOther});
  connect(btnAddChildOther, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAddChildOtherClick(); }); });
  connect(btnDeleteChildOther, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnDeleteChildOtherClick(); }); });

  // itemChanged fires for changes made by code as well as by the user. The methods that fill,
  // reset or add entries therefore block the list's signals, or each of them would reach the
  // handler as if the user had clicked. The item is not passed on, since the handler finds the
  // change by comparing the whole list.
  connect(chklbxChildOptions, &QListWidget::itemChanged, this,
          [this](QListWidgetItem*) { chklbxChildOptionsClickCheck(); });
  connect(btnAddChecklistItem, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAddChecklistItemClick(); }); });
  connect(btnDeleteChecklistItem, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnDeleteChecklistItemClick(); }); });

  sysimgChildDocs = new TSysImageList(this);
  sysimgChildDocs->setObjectName(QStringLiteral("sysimgChildDocs"));
  lvwChildDocuments =
      NewItemsView(tabChildDocuments, "lvwChildDocuments",
                   {QStringLiteral("Description"), QStringLiteral("File Path/Name")});
  // The size comes from the image list, so that must be created first. Rows later take their
  // pictures from the same list, and the two sizes agree.
  lvwChildDocuments->setIconSize(QSize(sysimgChildDocs->Width(), sysimgChildDocs->Height()));
  btnAddChildDocument = NewItemsButton(tabChildDocuments, "btnAddChildDocument", "Add");
  btnViewChildDocument = NewItemsButton(tabChildDocuments, "btnViewChildDocument", "View");
  btnDeleteChildDocument = NewItemsButton(tabChildDocuments, "btnDeleteChildDocument", "Delete");
  LayOutListSheet(tabChildDocuments, lvwChildDocuments,
                  {btnAddChildDocument, btnViewChildDocument, btnDeleteChildDocument});
  connect(btnAddChildDocument, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAddChildDocumentClick(); }); });
  connect(btnViewChildDocument, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnViewChildDocumentClick(); }); });
  connect(btnDeleteChildDocument, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnDeleteChildDocumentClick(); }); });
}

// The run is made for the child that is current at this moment. The user can pick another child
// before it finishes, which is why the display method compares the id that comes with the result
// against ChildID. The options and documents runs below follow the same pattern.
TChildGroupRun TCustomerFrame::NewChildOtherRun() {
  return MakeChildGroupRun<TChildOtherThread>(gateway_, ChildID);
}

TChildGroupRun TCustomerFrame::NewChildOptionsRun() {
  return MakeChildGroupRun<TChildOptionsThread>(gateway_, ChildID);
}

TChildGroupRun TCustomerFrame::NewChildDocumentsRun() {
  return MakeChildGroupRun<TChildDocumentsThread>(gateway_, ChildID);
}

// Other child items and the school or group.

void TCustomerFrame::WMChildOtherItems(int32_t childID, TWinMsgEvent& msg) {
  // The payload is taken before any test, so this method owns it and a result that is not
  // displayed is freed on return.
  std::unique_ptr<TShortStringList> items = msg.TakeLObject<TShortStringList>();
  // A result for a child no longer selected is dropped. If the run was made for child 12 and child
  // 15 is now current, 12 differs from 15 and the display stays as it is.
  if (!items || childID != ChildID) {
    return;
  }
  // A box lays its text out again on every setText: the same group is
  // left as it is.
  const QString group = QString::fromStdString(ChildGroupOf(*items));
  if (edtChildGroup->text() != group) {
    edtChildGroup->setText(group);
  }
  // Needed even when setText was skipped: the user may have typed exactly the group that was
  // loaded, leaving the flag set. ChildACEditExit would then save a value that came from the
  // server.
  edtChildGroup->setModified(false);
  ClearListRows(lvwChildOther);
  for (const TOtherItemRow& row : ListedOtherItems(*items)) {
    // Creating the row with the list as parent appends it and gives the list ownership, so
    // ClearListRows has nothing else to free.
    auto* item = new QTreeWidgetItem(lvwChildOther);
    item->setText(0, QString::fromStdString(row.Name));
    item->setText(1, QString::fromStdString(row.Value));
  }
}

// Empties the group box and the list together, since one load fills both. The text is cleared only
// when there is some, to spare the box a needless layout.
void TCustomerFrame::ClearChildOtherItems() {
  if (!edtChildGroup->text().isEmpty()) {
    edtChildGroup->clear();
  }
  // Emptying the box from code must not count as typing. With the flag left set, leaving the box
  // would store an empty group for whichever child is current by then.
  edtChildGroup->setModified(false);
  ClearListRows(lvwChildOther);
}

// Saves the group when the user leaves the box, but only if it was typed in and a child is
// selected. The group is stored as an other item under a fixed name, which is why
// WMChildOtherItems finds it in the same list as the rows.
void TCustomerFrame::ChildACEditExit() {
  if (!edtChildGroup->isModified() || ChildID == 0) {
    return;
  }
  try {
    // Scoped to the try block, so the wait cursor has ended before the handler below puts up its
    // message.
    TWaitCursor wait;
    gateway_.SetChildOtherField(ChildID, kChildGroupName,
                                OtherItemText(edtChildGroup->text().toStdString()));
  } catch (const std::exception& e) {
    // Set before the message box opens, because the box runs its own event loop and other code can
    // look at the flag while the message is still showing.
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
  }
  // Reached after a failed save as well: the typed text stays in the box, but it is not sent again
  // on the next exit unless the user edits it.
  edtChildGroup->setModified(false);
}

// Asks for a name and value, writes them to the server and reloads. No row is added by hand, so
// the list shows what the server returns. A repeated click or a missing child ends the command
// before the server is asked for anything.
void TCustomerFrame::btnAddChildOtherClick() {
  if (IsRepeatClick(btnAddChildOther) || ChildID == 0) {
    return;
  }
  QStringList names;
  // The names come from the server before the dialog opens and serve as suggestions for the name
  // box.
  for (const std::string& name : OtherItemNamesToAdd(gateway_)) {
    names << QString::fromStdString(name);
  }
  TAddChildOtherItemDlg dlg(OwnerWidget(), gateway_);
  dlg.edtItemName->SetACStrings(names);
  dlg.setWindowTitle(QString::fromStdString(
      Format("Add Other Child Item (%s)", CutToChars(ChildListName(), kOtherItemTextMax))));
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The emptiness test is made on the converted name rather than the raw input, so text that
  // OtherItemText reduces to nothing is not saved either.
  const std::string name = OtherItemText(dlg.edtItemName->text().toStdString());
  if (name.empty()) {
    return;
  }
  gateway_.SetChildOtherField(ChildID, name, OtherItemText(dlg.edtItemValue->text().toStdString()));
  LoadChildOther();
}

// Removes the selected item after a question, then reloads the list. With nothing selected it only
// beeps.
void TCustomerFrame::btnDeleteChildOtherClick() {
  const QTreeWidgetItem* row = SelectedRow(lvwChildOther);
  if (!row) {
    MessageBeep();
    return;
  }
  // Copied before the question is asked. The message box handles events while open, and a load
  // result arriving then clears the list and deletes the row that this pointer refers to.
  const std::string name = RowText(row, 0);
  const std::string text =
      Format("Child: %s\r\nItem Name: %s", CutToChars(ChildListName(), kOtherItemTextMax),
             CutToChars(name, kOtherItemTextMax));
  if (MessageBox(OwnerWidget(), text, "Delete Item", MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return;
  }
  // Removal is requested by storing an empty value under the item's name. The full name is used
  // here; the shortened one is only for the question.
  gateway_.SetChildOtherField(ChildID, name, std::string());
  LoadChildOther();
}

// Finds the current child's entry by the id kept in its user data and returns the text shown
// there. It returns an empty string when the child is not listed, and the captions then show
// nothing in the name's place.
std::string TCustomerFrame::ChildListName() const {
  for (int i = 0; i < lbxChildFirstNames->count(); ++i) {
    const QListWidgetItem* entry = lbxChildFirstNames->item(i);
    if (entry->data(Qt::UserRole).toInt() == ChildID) {
      return entry->text().toStdString();
    }
  }
  return {};
}

// The checklist.

void TCustomerFrame::AddChecklistEntry(const std::string& name, int32_t optionID,
                                       Qt::CheckState state) {
  // The new entry is in the list from its first line on, so setting its data, flags and state
  // would each raise itemChanged. Unblocked, the click handler could see a half-built entry with
  // no option id yet.
  const QSignalBlocker block(chklbxChildOptions);
  auto* entry = new QListWidgetItem(QString::fromStdString(name), chklbxChildOptions);
  entry->setData(Qt::UserRole, optionID);
  // The user tristate flag lets clicks cycle through all three states, so a user can go back to
  // the partly checked state as well as choose yes or no.
  entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                  Qt::ItemIsUserTristate);
  entry->setCheckState(state);
}

// Resets the marks but keeps the entries, because the checklist is the same for every child and
// only the answers differ. Signals are blocked so that the reset is not saved as answers, and the
// loaded values are dropped along with it.
void TCustomerFrame::ClearChildOptions() {
  const QSignalBlocker block(chklbxChildOptions);
  for (int i = 0; i < chklbxChildOptions->count(); ++i) {
    chklbxChildOptions->item(i)->setCheckState(Qt::PartiallyChecked);
  }
  ChildOptions.reset();
}

void TCustomerFrame::WMChildOptions(int32_t childID, TWinMsgEvent& msg) {
  std::unique_ptr<TChildBooleanOptionsList> options = msg.TakeLObject<TChildBooleanOptionsList>();
  if (options && childID == ChildID) {
    // Without the block, the first setCheckState would run the click handler halfway through the
    // display, and it would compare the new marks with the previous values and start saving them.
    const QSignalBlocker block(chklbxChildOptions);
    for (int i = 0; i < chklbxChildOptions->count(); ++i) {
      QListWidgetItem* entry = chklbxChildOptions->item(i);
      const int32_t optionID = entry->data(Qt::UserRole).toInt();
      // The mark depends on two things: the value loaded for this child and option, and whether
      // the option is one of those that default to false.
      const Qt::CheckState state = ChecklistState(options->GetOption(childID, optionID),
                                                  DefaultFalseOptions.IndexOf(optionID) >= 0);
      if (entry->checkState() != state) {
        entry->setCheckState(state);
      }
    }
  }
  // The frame keeps the list after displaying it, because chklbxChildOptionsClickCheck needs the
  // loaded values to tell which mark the user changed.
  ChildOptions = std::move(options);
}

// Takes a snapshot of every entry and looks for the first that differs from what is known, taking
// into account the loaded values, the saves in optionSaves_ and the defaults. One option is saved
// per call, which suits a signal that is raised for one entry at a time.
void TCustomerFrame::chklbxChildOptionsClickCheck() {
  if (ChildID == 0) {
    return;
  }
  std::vector<TChecklistEntry> entries;
  for (int i = 0; i < chklbxChildOptions->count(); ++i) {
    const QListWidgetItem* entry = chklbxChildOptions->item(i);
    entries.push_back({entry->data(Qt::UserRole).toInt(), entry->checkState()});
  }
  // The result is a position in the snapshot, which has the same order as the list, and is
  // negative when nothing differs. A result of 2 means the third entry, whose option id and state
  // are then sent.
  const int changed =
      FirstChangedEntry(entries, ChildOptions.get(), optionSaves_, ChildID, DefaultFalseOptions);
  if (changed < 0) {
    return;
  }
  const TChecklistEntry& entry = entries[static_cast<size_t>(changed)];
  StartSetChildOption(entry.OptionID, ChecklistValue(entry.State));
}

// Adds an item to the checklist shared by all children. The server is asked first, since the id it
// returns is needed for both the defaults and the new entry; if that call throws, neither is
// changed.
void TCustomerFrame::btnAddChecklistItemClick() {
  TChecklistItemRec rec;
  if (ShowChecklistItemDlg(OwnerWidget(), rec) == 0) {
    return;
  }
  const int32_t optionID = gateway_.AddChildBooleanOptionName(rec.Name, rec.DefaultToFalse);
  // The id must be recorded here, because later displays and comparisons look it up in
  // DefaultFalseOptions to decide how the option is treated.
  if (rec.DefaultToFalse) {
    DefaultFalseOptions.Add(optionID);
  }
  // An item that defaults to false starts unchecked; any other starts partly checked.
  AddChecklistEntry(rec.Name, optionID, rec.DefaultToFalse ? Qt::Unchecked : Qt::PartiallyChecked);
}

void TCustomerFrame::btnDeleteChecklistItemClick() {
  QListWidgetItem* entry = chklbxChildOptions->currentItem();
  // A list can have a current item that is not selected, so both are tested; otherwise an item the
  // user does not see highlighted could be deleted.
  if (!entry || !entry->isSelected()) {
    MessageBox(OwnerWidget(), "Click on the item you want to delete.", "Nothing Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  const std::string text = Format(
      "This will delete the \"%s\" item for ALL children.\r\n\r\nAre you sure you want to "
      "continue?",
      CutToChars(entry->text().toStdString(), kChecklistNameMax));
  // No is the default button, so pressing Enter by habit does not delete the item for all
  // children.
  if (MessageBox(OwnerWidget(), text, "Confirm Delete Item",
                 MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) != IDYES) {
    return;
  }
  // The server goes first: if it throws, the entry is still in the list and matches what is
  // stored.
  gateway_.DeleteChildBooleanOption(entry->data(Qt::UserRole).toInt());
  const QSignalBlocker block(chklbxChildOptions);
  entry->setSelected(false);
  // Deleting the item also takes it out of the list, so no separate removal is needed. Signals are
  // blocked until the method ends.
  delete entry;
}

// Documents.

void TCustomerFrame::WMChildDocuments(int32_t childID, TWinMsgEvent& msg) {
  std::unique_ptr<TShortStringList> documents = msg.TakeLObject<TShortStringList>();
  if (!documents || childID != ChildID) {
    return;
  }
  // The root folder is tested once for the whole list. When it is unset or missing, no document is
  // looked for on disk and every row gets the missing icon.
  const bool rootUsable = !ChildDocsRoot.empty() && FolderExists(ChildDocsRoot);
  // Every document that cannot be reached shows the same icon, looked up
  // once for the list.
  std::optional<int> missingIcon;
  const auto iconOf = [&](const std::string& file) {
    if (!file.empty()) {
      return sysimgChildDocs->GetFileIconIndex(QString::fromStdString(file));
    }
    // An optional is used rather than a special number, so an index of 0 counts as found too. If
    // every document is reachable, the missing icon is never looked up.
    if (!missingIcon) {
      missingIcon = sysimgChildDocs->GetFileIconIndex(MissingIconFile());
    }
    return *missingIcon;
  };
  ClearListRows(lvwChildDocuments);
  for (int i = 0; i < documents->Count(); ++i) {
    // Each line of the list pairs a description, as its name, with the stored path, as its value.
    const std::string stored = documents->ValueFromIndex(i);
    auto* row = new QTreeWidgetItem(lvwChildDocuments);
    row->setText(0, QString::fromStdString(CutToChars(documents->Names(i), kDocDescriptionMax)));
    row->setText(
        1, QString::fromStdString(CutToChars(LocalRelativePath(stored), kDocRelativePathMax)));
    // The path is kept exactly as stored, because column 1 shows it converted and possibly cut
    // short. Viewing and deleting need the stored form to find the file and its catalogue entry.
    row->setData(0, Qt::UserRole, QString::fromStdString(stored));
    // An empty name, from an unusable root or from a file that was not found, makes iconOf choose
    // the missing icon.
    const int icon = iconOf(rootUsable ? ExistingDocumentFile(ChildDocsRoot, stored) : "");
    row->setData(0, kDocIconRole, icon);
    row->setIcon(0, QIcon(sysimgChildDocs->Image(icon)));
  }
}

void TCustomerFrame::ClearChildDocuments() {
  ClearListRows(lvwChildDocuments);
}

// Opens the selected document after three checks, each with its own message: a row is selected, a
// root is set, and the file exists.
void TCustomerFrame::btnViewChildDocumentClick() {
  const QTreeWidgetItem* row = SelectedRow(lvwChildDocuments);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the document you want to view.", "No Document Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  if (ChildDocsRoot.empty()) {
    ShowIncompleteSettings(OwnerWidget());
    return;
  }
  const std::string stored = row->data(0, Qt::UserRole).toString().toStdString();
  // Looked up again at the click instead of relying on the icon, since the file may have appeared
  // or gone since the list was loaded.
  const std::string file = ExistingDocumentFile(ChildDocsRoot, stored);
  if (file.empty()) {
    MessageBox(OwnerWidget(),
               Format("There is no file with the following location:\r\n%s",
                      DocumentPathText(ChildDocsRoot, stored)),
               "Cannot Open Document", MB_OK | MB_ICONINFORMATION);
    return;
  }
  std::string message;
  if (!OpenDocument(file, message)) {
    MessageBox(OwnerWidget(), message, "Cannot Open Document", MB_OK | MB_ICONINFORMATION);
  }
}

// Catalogues a document for the current child. The root must be set and reachable before the
// dialog opens, as the dialog works from that folder.
void TCustomerFrame::btnAddChildDocumentClick() {
  if (ChildID == 0) {
    return;
  }
  if (ChildDocsRoot.empty()) {
    ShowIncompleteSettings(OwnerWidget());
    return;
  }
  const std::string root = RootPassedOn(ChildDocsRoot);
  if (!FolderExists(root)) {
    MessageBox(OwnerWidget(),
               "The folder specified as the Child Documents root\r\nfolder does not exist, or is "
               "not currently accessible.",
               "Invalid Setting", MB_OK | MB_ICONWARNING);
    return;
  }
  // The child's descriptions are read from the server before the dialog is built and are handed to
  // it.
  TdlgAddChildDocument dlg(this, root, LoadChildDocDescriptions(gateway_, ChildID));
  // The dialog keeps its built size when ScaleNum is 0 or 10. Any other value is applied before
  // exec, so the dialog appears already scaled.
  if (ScaleNum != 0 && ScaleNum != 10) {
    ScaleWidget(&dlg, ScaleNum);
  }
  if (dlg.exec() != QDialog::Accepted) {
    return;
  }
  // The path is saved relative to the root; viewing and deleting combine it with ChildDocsRoot
  // again.
  InsertChildDocument(gateway_, ChildID, dlg.RelativePath(),
                      dlg.edtDocDescription->text().toStdString());
  LoadChildDocuments();
}

// Removes a document from the catalogue and, if the user asks for it, its file from disk. A choice
// of 0 cancels, 2 includes the file, and any other value touches only the catalogue.
void TCustomerFrame::btnDeleteChildDocumentClick() {
  if (IsRepeatClick(btnDeleteChildDocument)) {
    return;
  }
  const QTreeWidgetItem* row = SelectedRow(lvwChildDocuments);
  if (!row) {
    MessageBox(OwnerWidget(), "Click on the document you want to delete.", "Nothing Selected",
               MB_OK | MB_ICONWARNING);
    return;
  }
  // Copied before any dialog opens, because a load result handled meanwhile can replace the rows.
  const std::string stored = row->data(0, Qt::UserRole).toString().toStdString();
  const int choice = ShowDeleteChildDocDlg(OwnerWidget(), RowText(row, 0));
  if (choice == 0) {
    return;
  }
  if (choice == 2) {
    if (!ChildDocsRoot.empty() && FolderExists(ChildDocsRoot)) {
      // A document that cannot be reached inside the root is only
      // de-catalogued; a failure to delete is not reported.
      const std::string file = ExistingDocumentFile(ChildDocsRoot, stored);
      if (!file.empty()) {
        std::remove(file.c_str());
      }
    } else if (MessageBox(OwnerWidget(),
                          "The folder specified in Settings as the Child Documents parent "
                          "folder\r\ndoes not exist, therefore the document cannot be deleted "
                          "from here.\r\n\r\nDo you want to de-catalogue this document anyway?",
                          "Cannot Delete File", MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL) {
      return;
    }
  }
  // The entry is identified by the child and the exact stored path, so the text from column 1
  // would not do here.
  DeleteChildDocument(gateway_, ChildID, stored);
  LoadChildDocuments();
}

}  // namespace qb
