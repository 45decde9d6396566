// The Children tab's commands: saving each details field as it is left,
// the census choices, adding and deleting a child, and the commands of the
// notes, locations and children-at-other-services lists.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "core/day_numbers.h"
#include "core/input_checks.h"
#include "core/name_case.h"
#include "core/sql_text.h"
#include "core/text_helpers.h"
#include "families/child_details.h"
#include "families/child_locations.h"
#include "families/child_notes.h"
#include "families/ext_children.h"
#include "families/fam_summary.h"
#include "families/ui/child_note_dlg.h"
#include "families/ui/customer_frame.h"
#include "families/ui/ext_children_dlg.h"
#include "families/ui/saved_edit_text.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/soap/soap_errors.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/wait_cursor.h"
#include "server/vy_data_module.h"
#include "shell/controls/orv_mask_edit.h"
#include "shell/controls/select_item_dlg.h"

namespace qb {

namespace {

// Message-table texts and captions.
constexpr int kMsgDateInvalid = 6;           // "Date is incomplete or invalid."
constexpr int kMsgCaptionInvalidDate = 236;  // "Invalid Date"
constexpr int kMsgCaptionNoLocation = 263;   // "No Location Selected"
constexpr int kMsgCaptionCannotDeleteName = 359;
constexpr int kMsgCannotDeleteName = 360;
constexpr int kMsgCaptionCannotSave = 385;  // "Cannot Save Field"
constexpr int kMsgCaptionNoNote = 386;
constexpr int kMsgEditWhichNote = 393;
constexpr int kMsgDeleteWhichNote = 394;
constexpr int kMsgCaptionNoteDeleted = 395;
constexpr int kMsgChildNoteDeleted = 397;
constexpr int kMsgOnlyMOrF = 435;
constexpr int kMsgCaptionInvalidGender = 436;

// The value is put in as it stands, without quotes around its %s, so callers must pass a finished
// SQL literal, as QuotedStrOrNull and BooleanText do here.
const char* const kSqlUpdateChildField = "UPDATE Child SET %s = %s\r\nWHERE ((Child.ChildID)=%d);";
// Gives one row for each session type, however many bookings match, because the bookings are
// tested inside Exists. The date test is strictly greater: bookings on the given day itself do not
// count.
const char* const kSqlFutureBookingTypes =
    "SELECT SessionTypes.SessionType\r\nFROM SessionTypes\r\nWHERE (((Exists (SELECT * FROM "
    "Bookings WHERE (((Bookings.SessionDate)>%d) AND "
    "((Bookings.SessTypeID)=(SessionTypes.SessTypeID)) AND ((Bookings.ChildID)=%d) AND "
    "((Bookings.Status)<>4))))=True));";

std::string Trimmed(const QString& text) {
  std::string s = text.toStdString();
  TrimPChar(s);
  return s;
}

// The column a control saves: its name without the type prefix.
std::string ColumnOf(const QWidget* control) {
  // A control named "edtGrade" gives "Grade". The result goes into the SQL text as a column name,
  // so renaming such a control also changes the column that is written.
  return control->objectName().mid(3).toStdString();
}

// The lists of this tab keep the row's ID in the user data of column 0. With nothing selected the
// result is 0, which callers take as "no row".
int32_t SelectedRowData(const QTreeWidget* list) {
  const QList<QTreeWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt();
}

// The day number of a date box: true with day 0 for a blank box, false for
// an invalid date.
bool ReadDateBox(const TOrvMaskEdit* edit, int32_t& day) {
  TDateTime date = 0;
  bool blank = false;
  if (!TryParseDateText(edit->Text().toStdString(), date, blank)) {
    return false;
  }
  // The cast drops the time of day. Callers can't tell a blank box from day 0, and don't need to:
  // both are saved as 0.
  day = blank ? 0 : static_cast<int32_t>(date);
  return true;
}

}  // namespace

// Meant to be called from a catch block, after the field has been put back. ExitRefused is set
// before the message is shown, so it already holds while the box is open. A SOAP fault gets its
// caption from the fault code; other errors share one fixed caption.
void TCustomerFrame::ShowFieldSaveError(const std::exception& e) {
  ExitRefused = true;
  if (const auto* fault = dynamic_cast<const soap::ESOAPFault*>(&e)) {
    MessageBox(OwnerWidget(), e.what(), TextAfterColon(fault->FaultCode()), MB_OK | MB_ICONWARNING);
  } else {
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
  }
}

// Runs when either name box is left, and takes one of three ways: a current child with a name is
// updated, a current child with a blank name is refused and the old text comes back, and with no
// current child the name waits until a new child can be added.
void TCustomerFrame::edtChildNameExit(QLineEdit* edit) {
  if (!edit->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string name = ProperCaseName(Trimmed(edit->text()));
  // QLineEdit::setText clears the modified flag. The branch for a new child sets it again, or
  // leaving the box a second time would return at the top and the child could not be added from
  // there.
  edit->setText(QString::fromStdString(name));
  if (ChildID != 0 && !name.empty()) {
    try {
      TWaitCursor wait;
      gateway_.UpdateChildName(ChildID, name, edit->property("Tag").toInt());
      // Makes the new name the one that a later UndoEditText returns to.
      SetSavedEditText(edit, name);
    } catch (const std::exception& e) {
      UndoEditText(edit);
      edit->setFocus();
      ShowFieldSaveError(e);
    }
    return;
  }
  if (ChildID != 0) {
    UndoEditText(edit);
    edit->setFocus();
    ExitRefused = true;
    MsgBoxIds(OwnerWidget(), kMsgCannotDeleteName, kMsgCaptionCannotDeleteName,
              MB_OK | MB_ICONWARNING);
    return;
  }
  // A new child: added once both names are there.
  edit->setModified(true);
  // The box being left supplies the cased name from above, the other one its current text. With
  // "Ann" entered and no last name yet, nothing is sent; leaving the last name box later adds the
  // child with both.
  const std::string first = edit == edtFirstName ? name : Trimmed(edtFirstName->text());
  const std::string last = edit == edtLastName ? name : Trimmed(edtLastName->text());
  if (first.empty() || last.empty() || ParentID == 0) {
    return;
  }
  try {
    TWaitCursor wait;
    // ChildID is assigned only when AddChild returns, so after a failure it is still 0 and the
    // panel still stands for a new child.
    ChildID = gateway_.AddChild(ParentID, first, last);
  } catch (const std::exception& e) {
    // Both names stay in the boxes, but leaving this one again does nothing until its text is
    // changed.
    edit->setModified(false);
    ShowFieldSaveError(e);
    return;
  }
  SetSavedEditText(edtFirstName, first);
  SetSavedEditText(edtLastName, last);
  // The fields already show this child, so StartChildLoads won't clear and close them when it is
  // picked again.
  detailsShownFor_ = ChildID;
  // The row with ID 0 is the entry for a new child. It is turned into the added child's row, so
  // that the list never shows both; a row is appended only if there is no such entry.
  QListWidgetItem* entry = nullptr;
  for (int i = 0; i < lbxChildFirstNames->count() && !entry; ++i) {
    if (lbxChildFirstNames->item(i)->data(Qt::UserRole).toInt() == 0) {
      entry = lbxChildFirstNames->item(i);
    }
  }
  if (!entry) {
    entry = new QListWidgetItem(lbxChildFirstNames);
    SelectChildEntry(lbxChildFirstNames->row(entry));
  }
  entry->setText(QString::fromStdString(first));
  entry->setData(Qt::UserRole, ChildID);
  // Works only after ChildID is set, since RunChildLoad drops child loads while it is 0.
  LoadChildOptions();
}

void TCustomerFrame::edtSexExit() {
  if (!edtSex->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string sex = Trimmed(edtSex->text());
  // A blank is accepted and clears the value. The comparison is case-sensitive: "f" is refused.
  // The check comes before the test for a current child, so it also holds for one not yet added.
  if (!sex.empty() && sex != "F" && sex != "M") {
    UndoEditText(edtSex);
    edtSex->setFocus();
    ExitRefused = true;
    MsgBoxIds(OwnerWidget(), kMsgOnlyMOrF, kMsgCaptionInvalidGender, MB_OK | MB_ICONWARNING);
    return;
  }
  if (ChildID == 0) {
    return;
  }
  try {
    TWaitCursor wait;
    gateway_.UpdateChildGender(ChildID, sex);
    SetSavedEditText(edtSex, sex);
  } catch (const std::exception& e) {
    UndoEditText(edtSex);
    edtSex->setFocus();
    ShowFieldSaveError(e);
  }
}

// Serves the birthdate and the two census dates. The text is checked even when no child is
// current; saving needs one. The census dates are sent together with the index of their combo box,
// because the gateway takes the two in one call.
void TCustomerFrame::ChildDateExit(TOrvMaskEdit* edit) {
  if (!edit->isModified()) {
    return;
  }
  ExitRefused = false;
  TDateTime date = 0;
  bool blank = false;
  if (!TryParseDateText(edit->Text().toStdString(), date, blank)) {
    edit->Revert();
    ExitRefused = true;
    MsgBoxIds(OwnerWidget(), kMsgDateInvalid, kMsgCaptionInvalidDate, MB_OK | MB_ICONWARNING);
    return;
  }
  if (ChildID == 0) {
    return;
  }
  const int32_t day = blank ? 0 : static_cast<int32_t>(date);
  try {
    TWaitCursor wait;
    if (edit == edtBirthdate) {
      gateway_.UpdateChildDOB(ChildID, blank, date);
    } else if (edit == mskedtDisabilityDate && cboDisability->currentIndex() >= 0) {
      gateway_.SetDisability(ChildID, cboDisability->currentIndex(), day);
    } else if (edit == mskedtSpecialNeedsDate && cboSpecialNeeds->currentIndex() >= 0) {
      gateway_.SetSpecialNeeds(ChildID, cboSpecialNeeds->currentIndex(), day);
    }
    // The loads fill the date boxes through SetText too, so a saved date and a loaded one leave
    // the box in the same state.
    edit->SetText(edit->Text());
  } catch (const std::exception& e) {
    edit->Revert();
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
  }
}

// Saves a plain text column straight through SQL, with the column taken from the control's name.
// The text is sent as typed, without trimming.
void TCustomerFrame::ChildTextExit(QLineEdit* edit) {
  if (!edit->isModified() || ChildID == 0) {
    return;
  }
  ExitRefused = false;
  try {
    TWaitCursor wait;
    gateway_.ExecuteSQL(Format(kSqlUpdateChildField, ColumnOf(edit),
                               QuotedStrOrNull(edit->text().toStdString()), ChildID));
  } catch (const std::exception& e) {
    ExitRefused = true;
    MsgBoxCaptionId(OwnerWidget(), e.what(), kMsgCaptionCannotSave, MB_OK | MB_ICONERROR);
  }
  // Done after a failure too: the typed text stays in the box, but it is sent again only after
  // another change.
  edit->setModified(false);
}

void TCustomerFrame::edtChildCRNExit() {
  if (!edtChildCRN->isModified()) {
    return;
  }
  ExitRefused = false;
  const std::string crn = Trimmed(edtChildCRN->Text());
  // An invalid number is put back without a message and without setting ExitRefused, so the user
  // can move on. A blank skips the check and is saved.
  if (!crn.empty() && !IsValidCRN(crn)) {
    edtChildCRN->Revert();
    return;
  }
  if (ChildID == 0) {
    return;
  }
  try {
    TWaitCursor wait;
    gateway_.UpdateChildCRN(ChildID, crn);
    edtChildCRN->SetText(QString::fromStdString(crn));
  } catch (const std::exception& e) {
    edtChildCRN->Revert();
    ShowFieldSaveError(e);
  }
}

void TCustomerFrame::ChildCheckboxClick() {
  if (ChildID == 0) {
    return;
  }
  // Only making a child inactive needs the search for future bookings; ticking the box goes
  // straight to the update.
  if (!chkActive->isChecked()) {
    std::unique_ptr<Recordset> rs =
        gateway_.GetRecordset(Format(kSqlFutureBookingTypes, gateway_.ServerDate(), ChildID));
    std::string names;
    // MoveFirst fails on an empty ADO recordset, so the count is asked first.
    if (rs->RecordCount() > 0) {
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        Field& type = rs->Fields()["SessionType"];
        // Joins the names as "Morning, Evening", each cut to 30 characters.
        if (!names.empty()) {
          names += ", ";
        }
        names += type.IsNull() ? std::string() : CutToChars(type.AsString(), 30);
      }
    }
    // Tests the count and not the names: a booking whose session type has a null name must also
    // stop the change.
    if (rs->RecordCount() > 0) {
      MessageBox(OwnerWidget(),
                 Format("The child still has future bookings for %s.\r\n\r\nYou need to delete "
                        "these bookings yourself using the Block\r\nBookings form before you can "
                        "make the child Inactive.",
                        names),
                 "Future Bookings Found", MB_OK | MB_ICONWARNING);
      // Puts the tick back without running this handler again; the return then skips the update,
      // so the stored value stays as it was.
      SetCheckedNoClick(chkActive, true);
      return;
    }
  }
  gateway_.ExecuteSQL(Format(kSqlUpdateChildField, ColumnOf(chkActive),
                             BooleanText(chkActive->isChecked()), ChildID));
}

void TCustomerFrame::rgIndigenousStatusClick() {
  if (ChildID != 0) {
    gateway_.SetIndigenousStatus(ChildID, rgIndigenousStatus->checkedId());
  }
}

// The choice and its date are saved together. A blank date goes as day 0, while an invalid one
// stops the save and leaves the message to ChildDateExit.
void TCustomerFrame::cboDisabilitySelect() {
  int32_t day = 0;
  if (ChildID != 0 && ReadDateBox(mskedtDisabilityDate, day)) {
    gateway_.SetDisability(ChildID, cboDisability->currentIndex(), day);
  }
}

void TCustomerFrame::cboSpecialNeedsSelect() {
  int32_t day = 0;
  if (ChildID != 0 && ReadDateBox(mskedtSpecialNeedsDate, day)) {
    gateway_.SetSpecialNeeds(ChildID, cboSpecialNeeds->currentIndex(), day);
  }
}

// With a child shown, moves to the entry for a new child, using one already in the list or
// appending it. If ChildID is already 0, nothing is cleared and names typed so far are kept; the
// focus just returns to the first name.
void TCustomerFrame::btnAddNewChildClick() {
  if (IsRepeatClick(btnAddNewChild)) {
    return;
  }
  if (ChildID != 0) {
    int entry = -1;
    for (int i = 0; i < lbxChildFirstNames->count() && entry < 0; ++i) {
      if (lbxChildFirstNames->item(i)->data(Qt::UserRole).toInt() == 0) {
        entry = i;
      }
    }
    if (entry < 0) {
      auto* item = new QListWidgetItem(QString::fromLatin1(kNewChildEntry), lbxChildFirstNames);
      item->setData(Qt::UserRole, 0);
      entry = lbxChildFirstNames->row(item);
    }
    SelectChildEntry(entry);
    // SelectChildEntry blocks the list's signals, so ChildID has to be set here. A load still
    // running for the previous child then no longer matches, and ChildLoadDone throws its result
    // away.
    ChildID = 0;
    ResetChildPanel();
  }
  edtFirstName->setFocus();
}

void TCustomerFrame::btnDeleteChildClick() {
  if (ChildID == 0) {
    return;
  }
  const std::string name =
      edtFirstName->text().toStdString() + " " + edtLastName->text().toStdString();
  if (MessageBox(OwnerWidget(), name, "Confirm Delete Child", MB_OKCANCEL | MB_ICONQUESTION) ==
      IDCANCEL) {
    return;
  }
  gateway_.DeleteChild(ChildID);
  // The whole list is loaded again; WMChildList then selects its last child, or the entry for a
  // new child when none is left.
  LoadChildPage();
}

void TCustomerFrame::lvwChildNotesSelectItem() {
  // Selections can still change while the frame is torn down, and the text must not be fetched
  // then.
  if (Destroying) {
    return;
  }
  const int32_t noteID = SelectedRowData(lvwChildNotes);
  if (noteID == 0) {
    edtChildNoteText->clear();
    return;
  }
  // The list rows hold no note text, so it is fetched for each selected note.
  const std::string text = gateway_.GetChildNoteText(noteID);
  edtChildNoteText->setText(text.empty() ? QString() : QString::fromStdString(NoteFirstLine(text)));
}

void TCustomerFrame::btnAddChildNoteClick() {
  if (IsRepeatClick(btnAddChildNote) || ChildID == 0) {
    return;
  }
  // 0 stands for a cancelled dialog as well as a failure already shown; neither needs the list
  // loaded again.
  if (ShowAddChildNoteDlg(OwnerWidget(), gateway_, ChildID) != 0) {
    LoadChildNotes();
  }
}

void TCustomerFrame::btnEditChildNoteClick() {
  if (IsRepeatClick(btnEditChildNote) || lvwChildNotes->topLevelItemCount() == 0) {
    return;
  }
  const int32_t noteID = SelectedRowData(lvwChildNotes);
  if (noteID == 0) {
    MsgBoxIds(OwnerWidget(), kMsgEditWhichNote, kMsgCaptionNoNote, MB_OK | MB_ICONINFORMATION);
    return;
  }
  // False covers Cancel, a failure and a save without changes.
  if (!ShowEditChildNoteDlg(OwnerWidget(), gateway_, noteID)) {
    return;
  }
  LoadChildNotes();
  QCoreApplication::processEvents();
  if (SelectedRowData(lvwChildNotes) != noteID) {
    for (int i = 0; i < lvwChildNotes->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = lvwChildNotes->topLevelItem(i);
      if (item->data(0, Qt::UserRole).toInt() == noteID) {
        lvwChildNotes->setCurrentItem(item);
        break;
      }
    }
  }
}

void TCustomerFrame::btnDeleteChildNoteClick() {
  if (IsRepeatClick(btnDeleteChildNote) || lvwChildNotes->topLevelItemCount() == 0) {
    return;
  }
  const int32_t noteID = SelectedRowData(lvwChildNotes);
  if (noteID == 0) {
    MsgBoxIds(OwnerWidget(), kMsgDeleteWhichNote, kMsgCaptionNoNote, MB_OK | MB_ICONINFORMATION);
    return;
  }
  gateway_.ExecuteSQL(ChildNoteDeleteSql(noteID));
  // With nothing selected, lvwChildNotesSelectItem finds ID 0 and empties the text box. The
  // pending events run before the reload, while the old rows are still there.
  lvwChildNotes->clearSelection();
  QCoreApplication::processEvents();
  LoadChildNotes();
  MsgBoxIds(OwnerWidget(), kMsgChildNoteDeleted, kMsgCaptionNoteDeleted,
            MB_OK | MB_ICONINFORMATION);
}

void TCustomerFrame::btnAddChildLocationClick() {
  if (ChildID == 0) {
    return;
  }
  // Each item carries its LocationID, and UseObjects makes the dialog return that instead of a
  // position. CancelResult is 0, so 0 below means that nothing was chosen.
  TSelectItemParams params;
  for (const TSiteChoice& site : OtherSitesForChild(gateway_, ChildID)) {
    params.Items.push_back({site.Name, site.LocationID});
  }
  if (params.Items.empty()) {
    MessageBox(OwnerWidget(), "This child has already been added to locations in this database.",
               "No Other Locations", MB_OK | MB_ICONWARNING);
    return;
  }
  params.Caption = "Add Location For Child";
  params.OkText = "Add";
  params.UseObjects = true;
  params.CancelResult = 0;
  params.Initial = -1;
  const int locationID = ShowSelectItemDlg(OwnerWidget(), params);
  if (locationID != 0) {
    AddChildLocation(gateway_, ChildID, locationID);
    LoadChildLocations();
  }
}

void TCustomerFrame::btnDeleteChildLocationClick() {
  const QList<QTreeWidgetItem*> selected = lvwChildLocations->selectedItems();
  if (selected.isEmpty()) {
    MsgBoxCaptionId(OwnerWidget(), "Click on the location you want to delete.",
                    kMsgCaptionNoLocation, MB_OK | MB_ICONWARNING);
    return;
  }
  if (ChildID == 0) {
    return;
  }
  const int32_t locationID = selected.front()->data(0, Qt::UserRole).toInt();
  // Asked before the confirmation, so the user isn't questioned about a deletion that will be
  // refused.
  if (BookedAtLocation(gateway_, ChildID, locationID)) {
    MessageBox(OwnerWidget(),
               "You cannot delete a child from a location\r\nthey have already been booked "
               "against.",
               "Child Booked at Location", MB_OK | MB_ICONINFORMATION);
    return;
  }
  const std::string question = Format(
      "Deleting this location for child \"%s\" prevents new bookings\r\nat this location "
      "being added for the child.\r\n(You can add the location back for the child later "
      "if necessary.)\r\n\r\nContinue?",
      ChildFirstName(gateway_, ChildID));
  if (MessageBox(OwnerWidget(), question, "Confirm Delete Child Location",
                 MB_OKCANCEL | MB_ICONQUESTION) == IDOK) {
    DeleteChildLocation(gateway_, ChildID, locationID);
    LoadChildLocations();
  }
}

void TCustomerFrame::btnExternalChildrenClick() {
  TExtChildrenParams params;
  params.MinDate = ExtChildrenMinDate(gateway_.ServerDate());
  // Both dialogs fill the same params, so the code below doesn't depend on which one ran.
  const int result = ScaleNum >= 13 ? ShowExtChildrenDlg13(OwnerWidget(), params)
                                    : ShowExtChildrenDlg(OwnerWidget(), params);
  // A number of 0 is saved; only negative ones are left out.
  if (result == IDOK && params.Number >= 0 && ParentID != 0) {
    gateway_.AddExternalChildren(ParentID, params.StartDate, params.Number);
    LoadExtChildren();
  }
}

}  // namespace qb
