// The customer page's refresh, its background loads and their messages, the
// Summary tab's display and the parent-note commands.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "families/fam_summary.h"
#include "families/parent_notes.h"
#include "families/ui/acct_hist_sheet.h"
#include "families/ui/attendances_tab.h"
#include "families/ui/bookings_sheet.h"
#include "families/ui/customer_frame.h"
#include "families/ui/enrolments_tab.h"
#include "families/ui/parent_note_dlg.h"
#include "families/ui/saved_edit_text.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/format.h"
#include "platform/rtl/format_date_time.h"
#include "platform/ui/column_autosize.h"
#include "platform/ui/post_message.h"
#include "platform/ui/repeat_click.h"
#include "platform/ui/tree_rows.h"
#include "platform/ui/window_messages.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"
#include "shell/controls/ta_edit.h"

namespace qb {

namespace {

// "Click on the Parent Note you want to edit." / "...to delete." under "No
// Note Selected"; "Parent Note deleted." under "Note Deleted".
constexpr int kMsgEditWhichNote = 387;
constexpr int kMsgDeleteWhichNote = 388;
constexpr int kMsgCaptionNoNote = 386;
constexpr int kMsgNoteDeleted = 396;
constexpr int kMsgCaptionNoteDeleted = 395;

// The rows made apart from the list in place of what it showed.
void ReplaceRows(QTreeWidget* list, TTreeRows rows) {
  // Clearing deletes the old items and with them the selection, so no pointer to a row may be kept
  // across this call. Ownership of the new rows passes to the list in the next step.
  list->clear();
  AddTopLevelRows(list, std::move(rows));
}

}  // namespace

// Brings the page in line with ParentID; without a NavList there is nothing to show and it
// returns. It is also called after each summary message, so RefreshTab has to recognise a tab that
// is already up to date.
void TCustomerFrame::RefreshPage() {
  if (!NavList) {
    return;
  }
  // A tab read in the background starts its load before the navigator and
  // the family box are brought up to date, so that the server reads
  // meanwhile; the other tabs are read once they are.
  const int tag = ActiveTag();
  const bool background = tag == 0 || tag == 2 || tag == 6;
  if (background) {
    RefreshTab(tag);
  }
  // A ParentID of 0 stands for a new family, so the New button stays down for as long as that
  // lasts.
  spbtnNew->setChecked(ParentID == 0);
  UpdateNavigator();
  SelectFamilyBoxItem();
  if (!background) {
    RefreshTab(tag);
  }
}

// Reads only the tab in front. Several tabs remember the family they show in a ShownFor field and
// are read again only when it differs from ParentID, which makes repeated refreshes cheap.
void TCustomerFrame::RefreshTab(int tag) {
  switch (tag) {
    case 0:
      if (SummaryShownFor != ParentID) {
        CopyDownArmed = true;
        LoadSummary();
        // Another family's data never stays beside this family's name. The
        // tab is cleared, its edits and commands disabled, while the server
        // reads the new family.
        if (ParentID != 0 && SummaryShownFor != 0) {
          // Reached only when one family replaces another. If the summary showed family 40 and
          // ParentID is now 52, the load starts first, then the tab is blanked and marked 0, and
          // WMSummary later marks it 52. For a new family LoadSummary does the clearing itself and
          // leaves the edits enabled, so this step must not disable them.
          ClearSummaryTab();
          EnableSummaryEdits(false);
          SummaryShownFor = 0;
        }
      }
      break;
    case 1:
      if (CustomerShownFor != ParentID) {
        // Marked before the read, so a refresh that arrives while the family is being read does
        // not start a second read.
        CustomerShownFor = ParentID;
        Guarded([this] { ParentID == 0 ? ClearCustomerTab() : ShowFamilyDetails(); });
      }
      break;
    case 2:
      // There is no family test here: as with the other tabs refreshed without one, the decision
      // to read is left to the called method.
      RefreshChildrenTab();
      break;
    case 3:
      if (ContactsShownFor != ParentID) {
        RefreshContactsTab();
      }
      break;
    case 4:
      Guarded([this] { EnrolmentsTab->Refresh(); });
      break;
    case 5:
      if (CCBShownFor != ParentID) {
        RefreshCCBTab();
      }
      break;
    case 6:
      AcctHistSheet->Refresh();
      break;
    case 7:
      Guarded([this] { BookingsSheet->Refresh(); });
      break;
    case 8:
      Guarded([this] { AttendancesTab->Refresh(); });
      break;
    default:
      break;
  }
}

// Runs at most one summary load at a time. If none is running it starts one; if one is running for
// another family it is told to stop; if it is for the same family, a repeat is noted. In the last
// two cases SummaryDone starts the next load.
void TCustomerFrame::LoadSummary() {
  if (!SummaryLoading) {
    // A new family has nothing to read, so the tab is emptied at once and its edits are enabled
    // for typing.
    if (ParentID == 0) {
      ClearSummaryTab();
      EnableSummaryEdits(true);
      SummaryShownFor = 0;
      return;
    }
    SummaryLoading = true;
    SummaryThread = std::make_unique<TSummaryPageThread>(gateway_, ParentID);
    // The load works through a plain pointer, so SummaryThread must keep the object alive until
    // SummaryDone takes it over. This is why a running load is stopped rather than replaced.
    RunLoad([load = SummaryThread.get()] { load->Execute(); }, [this] { SummaryDone(); });
  } else if (SummaryThread->ParentID != ParentID) {
    // The new family's load is not started here. SummaryDone compares the ids when this one ends
    // and reads whichever family is current by then, so passing quickly over several families does
    // not start a load for each.
    SummaryThread->Terminate();
  } else {
    // The family changed on the server (a note command) while its summary
    // was being read: read it again once this load is done.
    summaryAgain_ = true;
  }
}

// Ends a load and either reports its error, starts another or posts the result. The loading flag
// and the thread member are released first, because LoadSummary tests the flag and stores its new
// thread in that member.
void TCustomerFrame::SummaryDone() {
  SummaryLoading = false;
  const bool again = std::exchange(summaryAgain_, false);
  std::unique_ptr<TSummaryPageThread> thread = std::move(SummaryThread);
  if (thread->Failed()) {
    ErrorText = thread->ErrorText();
    PostMessage(WindowHandle(this), WM_CUSTERROR);
    // After a failure only a different family is read. Retrying the same one could repeat the
    // error message without end.
    if (thread->ParentID != ParentID) {
      LoadSummary();
    }
    return;
  }
  // Comparing the ids alone is not enough. If the user goes from family 40 to 52 and back while 40
  // is being read, the ids agree again, but the load was told to stop on the way and its data may
  // be incomplete.
  if (thread->ParentID != ParentID || thread->StoppedEarly() || again) {
    LoadSummary();
    return;
  }
  // The id travels with the summary, because the family can change once more before the message is
  // handled.
  PostMessage(WindowHandle(this), WM_SUMMARY, static_cast<WPARAM>(thread->ParentID),
              TPayload(thread->TakeSummary()));
}

// Receives the page's posted messages. Other events go to the base class, and the child group gets
// the first look at each message. A payload must be taken as the type it was posted with.
bool TCustomerFrame::event(QEvent* e) {
  TWinMsgEvent* msg = AsWinMsg(e);
  if (!msg) {
    return TPageFrame::event(e);
  }
  if (ChildGroupMessage(*msg)) {
    return true;
  }
  switch (msg->Msg()) {
    case WM_SUMMARY:
      WMSummary(static_cast<int32_t>(msg->WParam()), msg->TakeLObject<TFamSummary>());
      break;
    case WM_ACCTHISTORY:
      AcctHistSheet->WMAcctHistory(static_cast<int32_t>(msg->WParam()),
                                   msg->TakeLObject<AcctHist::TAcctHistoryList>());
      break;
    case WM_RELATIONSHIPTEXTS:
      WMParentRelns(msg->TakeLObject<TShortStringList>());
      break;
    case WM_CUSTERROR:
      WMCustError();
      break;
    case WM_LOADDONE:
      // The message carries the function to run. It is owned here and freed after the call, and an
      // empty payload is ignored.
      if (std::unique_ptr<std::function<void()>> done = msg->TakeLObject<std::function<void()>>()) {
        (*done)();
      }
      break;
    case WM_ENROLTYPEREFUSED:
      WMEnrolmentTypeRefused();
      break;
    case WM_PRESSNEW:
      // Setting the button down from code emits no clicked signal, so the handler is called
      // directly.
      spbtnNew->setChecked(true);
      spbtnNewClick();
      break;
    default:
      break;
  }
  return true;
}

void TCustomerFrame::WMSummary(int32_t parentID, std::unique_ptr<TFamSummary> summary) {
  // A result that arrives after the family changed again is not shown.
  if (summary && parentID == ParentID) {
    // Must be set before the refresh below: RefreshTab would otherwise still see a difference and
    // load the same summary again after each display.
    SummaryShownFor = parentID;
    ShowSummary(*summary);
    EnableSummaryEdits(true);
  }
  RefreshPage();
}

void TCustomerFrame::ShowSummary(const TFamSummary& s) {
  // The family name box shows capitals: given them, it is laid out once
  // rather than again by its own upper-casing.
  const std::string familyName = QString::fromStdString(s.FamilyName).toUpper().toStdString();
  // The table holds references to the texts, not copies, so the summary and the local capitals
  // must outlive the loop that uses it.
  const struct {
    QLineEdit* edit;
    const std::string& text;
  } fields[] = {{edtFamilyName, familyName},           {edtHomePhone, s.HomePhone},
                {edtHAddress1, s.HAddress1},           {edtHAddress2, s.HAddress2},
                {edtMAddress1, s.MAddress1},           {edtMAddress2, s.MAddress2},
                {edtEmailAddresses, s.EmailAddresses}, {edtAccountName, s.AccountName},
                {edtBPAYCustRef, s.BPAYCustRef},       {edtMMobile, s.MMobile}};
  for (const auto& f : fields) {
    SetSavedEditText(f.edit, f.text);
  }
  // Keeps the name as the server sent it, not the capitals shown in the box.
  savedFamilyName_ = s.FamilyName;
  {
    // Blocks the signals, so that showing the stored value is not taken for a click by the user.
    const QSignalBlocker block(chkEmailInvoice);
    chkEmailInvoice->setChecked(s.EmailInvoice);
  }

  TTreeRows children;
  TColumnTexts texts;
  int row = 0;
  for (const TChildSummary* child : s.Children) {
    auto& item = children.emplace_back(std::make_unique<QTreeWidgetItem>());
    // The age is worked out against the date supplied with the summary rather than this computer's
    // clock.
    const QString cells[] = {
        QString::fromStdString(child->FirstName),
        QString::fromStdString(AgeInYearsText(child->BirthDate, s.Children.Today)),
        child->Active ? QStringLiteral("Active") : QStringLiteral("Inactive")};
    for (int c = 0; c < 3; ++c) {
      // Each text is also noted in texts, from which the columns are sized once all the rows are
      // in the list.
      SetNotedText(*item, row, c, cells[c], texts);
    }
    item->setData(0, Qt::UserRole, child->ChildID);
    item->setTextAlignment(1, Qt::AlignCenter);
    ++row;
  }
  ReplaceRows(lvwChildren, std::move(children));
  AutoSizeTextColumns(lvwChildren, texts, childrenWidths_);

  cboDistribChild->clear();
  // The first entry, with id 0, stands for no child. It stays selected when DistribChild matches
  // none of the children listed.
  cboDistribChild->addItem(QStringLiteral("(none)"), 0);
  int selected = 0;
  for (const TChildSummary* child : s.Children) {
    // A child with a grade appears as "Sam (Gr: 3)", and one without a grade by first name alone.
    const std::string text = child->Grade.empty()
                                 ? child->FirstName
                                 : Format("%s (Gr: %s)", child->FirstName, child->Grade);
    cboDistribChild->addItem(QString::fromStdString(text), child->ChildID);
    if (child->ChildID == s.DistribChild) {
      // The entry was just added at the end, so its index is the count less one. With children 7
      // and 9 and DistribChild 9, the entries are none, 7 and 9, and the index selected is 2.
      selected = cboDistribChild->count() - 1;
    }
  }
  cboDistribChild->setCurrentIndex(selected);

  TTreeRows notes;
  for (const TParentNote* note : s.Notes) {
    auto& item = notes.emplace_back(std::make_unique<QTreeWidgetItem>());
    item->setText(0, QString::fromStdString(FormatDateTime("d/mm/yy", note->NoteDate)));
    // The id read back by SelectedNoteID; the row shows only the date and first line, which need
    // not be unique.
    item->setData(0, Qt::UserRole, note->NoteID);
    item->setText(1, QString::fromStdString(NoteFirstLine(note->Notes)));
  }
  ReplaceRows(lvwParentNotes, std::move(notes));
}

// Empties the fields and lists but does not touch whether they are enabled, since one caller then
// enables the edits for a new family and another disables them until a load ends.
void TCustomerFrame::ClearSummaryTab() {
  for (QLineEdit* edit :
       {edtFamilyName, edtBPAYCustRef, edtAccountName, edtHomePhone, edtHAddress1, edtHAddress2,
        edtMAddress1, edtMAddress2, edtMMobile, edtEmailAddresses}) {
    SetSavedEditText(edit, {});
  }
  savedFamilyName_.clear();
  {
    const QSignalBlocker block(chkEmailInvoice);
    chkEmailInvoice->setChecked(false);
  }
  lvwChildren->clear();
  lvwParentNotes->clear();
  cboDistribChild->clear();
}

// A control that edits the family must be in this list, or it stays usable while the tab is blank
// and the next family is being read.
void TCustomerFrame::EnableSummaryEdits(bool enabled) {
  // Only the controls that edit the family or act on it: the labels and the
  // emptied lists need no change of state, and each widget disabled tells
  // every widget inside it.
  for (QWidget* control : std::initializer_list<QWidget*>{
           edtFamilyName, edtBPAYCustRef, edtAccountName, edtHomePhone, edtHAddress1, edtHAddress2,
           spbtnCopyHAddress, edtMAddress1, edtMAddress2, edtMMobile, edtEmailAddresses,
           chkEmailInvoice, btnChangeStatus, btnAddParentNote, edtEditParentNote,
           btnDeleteParentNote, cboDistribChild}) {
    control->setEnabled(enabled);
  }
}

void TCustomerFrame::WMCustError() {
  // The message box handles events while it is open, so another error message can arrive in the
  // meantime. It is ignored rather than stacked as a second box.
  if (ErrorShowing) {
    return;
  }
  ErrorShowing = true;
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_OK | MB_ICONERROR);
  ErrorShowing = false;
}

bool TCustomerFrame::LoadsPending() const {
  return SummaryLoading || ParentRelnsLoading || AcctHistSheet->AcctHistLoading ||
         ChildLoadsPending();
}

// Returns 0 when no note is selected, and the edit and delete commands treat that as their cue to
// ask for one.
int32_t TCustomerFrame::SelectedNoteID() const {
  const QList<QTreeWidgetItem*> selected = lvwParentNotes->selectedItems();
  return selected.isEmpty() ? 0 : selected.front()->data(0, Qt::UserRole).toInt();
}

void TCustomerFrame::btnAddParentNoteClick() {
  if (IsRepeatClick(btnAddParentNote) || ParentID == 0) {
    return;
  }
  TParentNoteParams note;
  note.NoteDate = gateway_.ServerDate();
  ShowParentNoteDlg(OwnerWidget(), note);
  // No text after the dialog means there is nothing to add, and a note number is requested only
  // once there is.
  if (!note.Text) {
    return;
  }
  InsertParentNote(gateway_, NextParentNoteID(gateway_), ParentID, note);
  // If a summary of this family is already being read, this call makes it run again, so the new
  // note is not missed.
  LoadSummary();
}

void TCustomerFrame::edtEditParentNoteClick() {
  if (IsRepeatClick(edtEditParentNote)) {
    return;
  }
  const int32_t noteID = SelectedNoteID();
  if (noteID == 0) {
    MsgBoxIds(OwnerWidget(), kMsgEditWhichNote, kMsgCaptionNoNote, MB_OK | MB_ICONWARNING);
    return;
  }
  TParentNoteParams note;
  if (!ReadParentNote(gateway_, noteID, note)) {
    return;
  }
  // Copied before the dialog, which changes the note in place; the comparison below needs the
  // values from before.
  const std::optional<std::string> oldText = note.Text;
  const bool oldPriority = note.Priority;
  ShowParentNoteDlg(OwnerWidget(), note);
  // A note left without text is deleted instead of being stored empty.
  if (!note.Text) {
    DeleteParentNote(gateway_, noteID);
  } else if (note.Text != oldText || note.Priority != oldPriority) {
    // The note takes the server's date only when its text or priority changed, so opening it just
    // to read leaves its date alone.
    note.NoteDate = gateway_.ServerDate();
    UpdateParentNote(gateway_, noteID, note);
  }
  LoadSummary();
}

void TCustomerFrame::btnDeleteParentNoteClick() {
  if (IsRepeatClick(btnDeleteParentNote)) {
    return;
  }
  const int32_t noteID = SelectedNoteID();
  if (noteID == 0) {
    MsgBoxIds(OwnerWidget(), kMsgDeleteWhichNote, kMsgCaptionNoNote, MB_OK | MB_ICONWARNING);
    return;
  }
  DeleteParentNote(gateway_, noteID);
  // The row stays in the list until the reload is shown. Clearing the selection keeps a further
  // click from acting on the note just deleted.
  lvwParentNotes->clearSelection();
  LoadSummary();
  MsgBoxIds(OwnerWidget(), kMsgNoteDeleted, kMsgCaptionNoteDeleted, MB_OK | MB_ICONINFORMATION);
}

}  // namespace qb
