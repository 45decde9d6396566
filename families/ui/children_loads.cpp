// The Children tab's loads: the child group (one load at a time, the others
// waiting; stale results thrown away and loaded again), their displays, the
// reset of the child panel, the names loaded on activation and the
// checklist saves that run beside the group.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <array>

#include "core/day_numbers.h"
#include "families/child_details.h"
#include "families/child_locations.h"
#include "families/child_notes.h"
#include "families/ext_children.h"
#include "families/set_child_option.h"
#include "families/ui/customer_frame.h"
#include "families/ui/list_views.h"
#include "families/ui/saved_edit_text.h"
#include "platform/ado/recordset.h"
#include "platform/rtl/format_date_time.h"
#include "platform/ui/list_controls.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "server/domain_lists.h"
#include "server/vy_data_module.h"
#include "shell/controls/ac_edit.h"
#include "shell/controls/date_mask_text.h"
#include "shell/controls/orv_mask_edit.h"

namespace qb {

namespace {

const char* const kSqlChildGroupNames =
    "SELECT ChildStringOptionValues.ValueID, ChildStringOptionValues.OptionValue\r\nFROM "
    "ChildStringOptionValues\r\nWHERE (((ChildStringOptionValues.OptionID)=3));";
const char* const kSqlChildOptionNames =
    "SELECT OptionID, OptionName, DefaultToFalse\r\nFROM ChildBooleanOptionNames;";

// Fills the last place of the shorter Next lists. Loads are numbered from 0, so it can't be
// mistaken for one.
constexpr int kNoLoad = -1;

// When a load of the group completes, the first waiting load of its list is
// started next.
struct TChildLoadRule {
  // Member pointers let one set of functions handle the flags of all the loads. Next holds
  // positions in the table below, so table, enum and numbers must change together. The children
  // list, 0, stands only in the list of the external children: after the other loads ChildLoadDone
  // starts a waiting children list itself.
  bool TCustomerFrame::*Loading;
  bool TCustomerFrame::*Pending;
  unsigned Message;
  std::array<int, 7> Next;
};

// Indexed by TCustomerFrame::TChildLoad.
const TChildLoadRule kChildLoadRules[] = {
    // children list: details, options, notes, locations, external, other, documents
    {&TCustomerFrame::ChildPageLoading,
     &TCustomerFrame::ChildPagePending,
     WM_CHILDLIST,
     {2, 6, 3, 4, 1, 5, 7}},
    // external children: list, details, options, notes, locations, other, documents
    {&TCustomerFrame::ExtChildrenLoading,
     &TCustomerFrame::ExtChildrenPending,
     WM_EXTCHILDREN,
     {0, 2, 6, 3, 4, 5, 7}},
    // details: options, notes, locations, external, other, documents
    {&TCustomerFrame::ChildDetailsLoading,
     &TCustomerFrame::ChildDetailsPending,
     WM_CHILDDETAILS,
     {6, 3, 4, 1, 5, 7, kNoLoad}},
    // notes: details, options, locations, external, other, documents
    {&TCustomerFrame::ChildNotesLoading,
     &TCustomerFrame::ChildNotesPending,
     WM_CHILDNOTES,
     {2, 6, 4, 1, 5, 7, kNoLoad}},
    // locations: details, options, notes, external, other, documents
    {&TCustomerFrame::ChildLocationsLoading,
     &TCustomerFrame::ChildLocationsPending,
     WM_CHILDLOCATIONS,
     {2, 6, 3, 1, 5, 7, kNoLoad}},
    // other items: details, options, notes, external, locations, documents
    {&TCustomerFrame::ChildOtherLoading,
     &TCustomerFrame::ChildOtherPending,
     WM_CHILDOTHERITEMS,
     {2, 6, 3, 1, 4, 7, kNoLoad}},
    // options: details, notes, external, other, locations, documents
    {&TCustomerFrame::ChildOptionsLoading,
     &TCustomerFrame::ChildOptionsPending,
     WM_CHILDOPTIONS,
     {2, 3, 1, 5, 4, 7, kNoLoad}},
    // documents: details, options, notes, locations, external, other
    {&TCustomerFrame::ChildDocumentsLoading,
     &TCustomerFrame::ChildDocumentsPending,
     WM_CHILDDOCUMENTS,
     {2, 6, 3, 4, 1, 5, kNoLoad}},
};

// The date as the date boxes show it: "%d/%2.2d/%d", one blank before a
// shorter text; empty for no date.
QString PaddedDate(int32_t dayNo) {
  return QString::fromStdString(DateTimeToPaddedDMY(dayNo));
}

}  // namespace

// True from the first request until the last load of the chain has come back. A result that has
// been posted but not yet displayed no longer counts.
bool TCustomerFrame::ChildLoadsPending() const {
  return std::any_of(
      std::begin(kChildLoadRules), std::end(kChildLoadRules),
      [this](const TChildLoadRule& r) { return this->*r.Loading || this->*r.Pending; });
}

// This and the Load methods below only ask for a load. They return before anything is displayed;
// the result arrives later through ChildGroupMessage.
void TCustomerFrame::LoadChildPage() {
  StartChildLoad(clChildPage);
}
void TCustomerFrame::LoadExtChildren() {
  StartChildLoad(clExtChildren);
}
void TCustomerFrame::LoadChildDetails() {
  StartChildLoad(clChildDetails);
}
void TCustomerFrame::LoadChildNotes() {
  StartChildLoad(clChildNotes);
}
void TCustomerFrame::LoadChildLocations() {
  StartChildLoad(clChildLocations);
}
void TCustomerFrame::LoadChildOther() {
  StartChildLoad(clChildOther);
}
void TCustomerFrame::LoadChildOptions() {
  StartChildLoad(clChildOptions);
}
void TCustomerFrame::LoadChildDocuments() {
  StartChildLoad(clChildDocuments);
}

// A waiting load is just a flag, without an ID. Several requests made during one load therefore
// become a single load, and it uses the ParentID or ChildID current when it starts: if the user
// clicks through three children during a load, only the last one's notes are fetched.
void TCustomerFrame::StartChildLoad(TChildLoad load) {
  const bool busy = std::any_of(std::begin(kChildLoadRules), std::end(kChildLoadRules),
                                [this](const TChildLoadRule& r) { return this->*r.Loading; });
  if (busy) {
    this->*kChildLoadRules[load].Pending = true;
    return;
  }
  RunChildLoad(load);
}

// Call only while no load of the group is running, because childRun_ has room for one. The waiting
// flag is cleared first, so a load that can't start is dropped and not tried again. False tells
// the caller that the group is still idle and another load may be started.
bool TCustomerFrame::RunChildLoad(TChildLoad load) {
  const TChildLoadRule& rule = kChildLoadRules[load];
  this->*rule.Pending = false;
  // A child load needs a child: none while "<New Child>" is selected or
  // another family's children are on their way.
  if (load != clChildPage && load != clExtChildren && ChildID == 0) {
    return false;
  }
  TChildGroupRun run = NewChildGroupRun(load);
  if (!run.Thread) {
    return false;
  }
  // Set before the thread starts, so that a request made from now on waits.
  this->*rule.Loading = true;
  childRun_ = std::move(run);
  childRunLoad_ = load;
  // The work uses a bare pointer to the thread object. childRun_ owns that object and must not be
  // replaced until ChildLoadDone has moved it out.
  RunLoad([thread = childRun_.Thread.get()] { thread->Execute(); }, [this] { ChildLoadDone(); });
  return true;
}

// After notes, with options (6) and documents (7) waiting, the order 2, 6, 4, 1, 5, 7 starts
// options; documents follow when options are done. A waiting load that RunChildLoad refuses is
// dropped and the search goes on.
void TCustomerFrame::RunFirstWaitingAfter(TChildLoad load) {
  for (int next : kChildLoadRules[load].Next) {
    if (next != kNoLoad && this->*kChildLoadRules[next].Pending &&
        RunChildLoad(static_cast<TChildLoad>(next))) {
      return;
    }
  }
}

// The ID is passed in here, when the load starts. It stays in the thread object, where
// ChildLoadDone compares it with the current one.
TChildGroupRun TCustomerFrame::NewChildGroupRun(TChildLoad load) {
  switch (load) {
    case clChildPage:
      return MakeChildGroupRun<TChildPageThread>(gateway_, ParentID);
    case clExtChildren:
      return MakeChildGroupRun<TExtChildrenThread>(gateway_, ParentID);
    case clChildDetails:
      return MakeChildGroupRun<TChildDetailsThread>(gateway_, ChildID);
    case clChildNotes:
      return MakeChildGroupRun<TChildNotesThread>(gateway_, ChildID);
    case clChildLocations:
      return MakeChildGroupRun<TChildLocationsThread>(gateway_, ChildID);
    case clChildOther:
      return NewChildOtherRun();
    case clChildOptions:
      return NewChildOptionsRun();
    case clChildDocuments:
      return NewChildDocumentsRun();
  }
  // A run without a thread, which RunChildLoad treats as not started.
  return {};
}

void TCustomerFrame::ChildLoadDone() {
  // Moved out first because RunChildLoad below puts the next run into childRun_; thread refers to
  // the object owned by this local run and stays valid until the end of the method.
  TChildGroupRun run = std::move(childRun_);
  const TChildLoad load = childRunLoad_;
  const TChildLoadRule& rule = kChildLoadRules[load];
  // Must be cleared before another load is started.
  this->*rule.Loading = false;
  const TChildGroupThread& thread = *run.Thread;
  if (thread.Failed()) {
    ErrorText = thread.ErrorText();
    PostMessage(WindowHandle(this), WM_CUSTERROR);
    return;
  }
  if (load == clExtChildren) {
    // The family changed during the load. The same load is started again for the new ParentID,
    // which also uses up a waiting request for it.
    if (thread.ID != ParentID) {
      if (!RunChildLoad(load)) {
        RunFirstWaitingAfter(load);
      }
      return;
    }
  } else if (ChildPagePending) {
    // The family changed: its children come first, and their display
    // starts the child loads.
    RunChildLoad(clChildPage);
    return;
  } else if (load != clChildPage && thread.ID != ChildID) {
    // Another child was selected during the load. If details for child 12 arrive while 15 is
    // selected, they are dropped and details for 15 are loaded. If ChildID is now 0, the repeat is
    // refused and the next waiting load gets its turn.
    if (!RunChildLoad(load)) {
      RunFirstWaitingAfter(load);
    }
    return;
  }
  // The next load starts before this result is displayed, so the server works while the lists are
  // filled. After a change of family, child loads still waiting are dropped here since ChildID is
  // 0; WMChildList asks for them again.
  RunFirstWaitingAfter(load);
  // The result travels in the message and belongs to it until ChildGroupMessage takes it out.
  PostMessage(WindowHandle(this), rule.Message, static_cast<WPARAM>(thread.ID), run.TakeResult());
}

// Hands each result to its display method together with the ID it was loaded for. The display
// methods shown here compare that ID again, because the selection may have changed while the
// message was queued. Returns false for messages that don't belong to the group.
bool TCustomerFrame::ChildGroupMessage(TWinMsgEvent& msg) {
  const auto id = static_cast<int32_t>(msg.WParam());
  switch (msg.Msg()) {
    case WM_CHILDLIST:
      WMChildList(id, msg.TakeLObject<TShortStringList>());
      return true;
    case WM_EXTCHILDREN:
      WMExtChildren(id, msg.TakeLObject<TExtChildrenList>());
      return true;
    case WM_CHILDDETAILS:
      WMChildDetails(id, msg.TakeLObject<TChildDetails>());
      return true;
    case WM_CHILDNOTES:
      WMChildNotes(id, msg.TakeLObject<TChildNotesList>());
      return true;
    case WM_CHILDLOCATIONS:
      WMChildLocations(id, msg.TakeLObject<TChildLocationsList>());
      return true;
    case WM_CHILDOTHERITEMS:
      WMChildOtherItems(id, msg);
      return true;
    case WM_CHILDOPTIONS:
      WMChildOptions(id, msg);
      return true;
    case WM_CHILDDOCUMENTS:
      WMChildDocuments(id, msg);
      return true;
    default:
      return false;
  }
}

void TCustomerFrame::RefreshChildrenTab() {
  // ChildrenShownFor is the family whose list is displayed, 0 for none, so returning to the tab
  // with the same family loads nothing.
  if (ChildrenShownFor == ParentID) {
    return;
  }
  if (ParentID == 0) {
    ChildID = 0;
    ClearChildrenTab();
    // Without a family the empty tab is left enabled; edtChildNameExit adds no child while
    // ParentID is 0.
    EnableChildFields(true);
    EnableChildCommands(true);
    ChildrenShownFor = 0;
    return;
  }
  // No child of the new family is current until its list is shown. Its
  // loads start first: the tab is cleared while they run.
  ChildID = 0;
  // If the group is idle the children list starts at once and the external children wait behind
  // it.
  LoadChildPage();
  LoadExtChildren();
  // Another family's children never stay beside this family's name, and
  // nothing is typed or clicked in the tab until the new family's list is
  // shown; the details stay closed until its child's details are.
  EnableChildFields(false);
  EnableChildCommands(false);
  // With 0 no family's children are displayed, so there is nothing to clear.
  if (ChildrenShownFor != 0) {
    ClearChildrenTab();
    ChildrenShownFor = 0;
  }
}

void TCustomerFrame::ClearChildrenTab() {
  {
    // Emptying the list changes its current row, which must not be taken for the user picking a
    // child.
    const QSignalBlocker block(lbxChildFirstNames);
    lbxChildFirstNames->clear();
  }
  ClearListRows(lvwExtChildren);
  ClearChildPanel();
}

void TCustomerFrame::StartChildLoads() {
  // Loading the same child again keeps its fields visible and open. For another child they are
  // cleared and closed until WMChildDetails fills them, so nothing typed can be saved to the wrong
  // child.
  if (detailsShownFor_ != ChildID) {
    ClearChildFields();
    EnableChildFields(false);
  }
  // On an idle group details start at once and the rest wait. They then run in the order of the
  // rule table, not of these calls: options, notes, locations, other items, documents.
  LoadChildDetails();
  LoadChildOptions();
  LoadChildNotes();
  LoadChildLocations();
  LoadChildOther();
  LoadChildDocuments();
}

// Changes the highlighted row only. The caller must set ChildID and load or reset the panel.
void TCustomerFrame::SelectChildEntry(int index) {
  const QSignalBlocker block(lbxChildFirstNames);
  lbxChildFirstNames->setCurrentRow(index);
}

void TCustomerFrame::WMChildList(int32_t parentID, std::unique_ptr<TShortStringList> list) {
  if (!list || parentID != ParentID) {
    return;
  }
  ChildrenShownFor = parentID;
  {
    const QSignalBlocker block(lbxChildFirstNames);
    lbxChildFirstNames->clear();
    for (int i = 0; i < list->Count(); ++i) {
      auto* item = new QListWidgetItem(QString::fromStdString(list->GetString(i)));
      item->setData(Qt::UserRole, list->GetData(i));
      lbxChildFirstNames->addItem(item);
    }
    // The list is never left empty, so the last row used below exists.
    if (lbxChildFirstNames->count() == 0) {
      auto* item = new QListWidgetItem(QString::fromLatin1(kNewChildEntry));
      item->setData(Qt::UserRole, 0);
      lbxChildFirstNames->addItem(item);
    }
  }
  const int last = lbxChildFirstNames->count() - 1;
  SelectChildEntry(last);
  // The last row becomes current: with IDs 31 and 40 last is 1 and ChildID 40. The entry for a new
  // child has ID 0 and leads to an empty panel that is ready for typing.
  ChildID = lbxChildFirstNames->item(last)->data(Qt::UserRole).toInt();
  EnableChildCommands(true);
  if (ChildID != 0) {
    StartChildLoads();
  } else {
    ResetChildPanel();
    edtFirstName->setFocus();
  }
}

void TCustomerFrame::lbxChildFirstNamesClick() {
  QListWidgetItem* item = lbxChildFirstNames->currentItem();
  // No current row counts as the entry for a new child.
  ChildID = item ? item->data(Qt::UserRole).toInt() : 0;
  if (ChildID != 0) {
    StartChildLoads();
  } else {
    ResetChildPanel();
  }
}

void TCustomerFrame::WMExtChildren(int32_t parentID, std::unique_ptr<TExtChildrenList> list) {
  if (!list || parentID != ParentID) {
    return;
  }
  ClearListRows(lvwExtChildren);
  for (const TExtChildren* row : *list) {
    // An item built with the tree as its parent adds itself to it and is owned by it.
    auto* item = new QTreeWidgetItem(lvwExtChildren);
    item->setText(0, QString::fromStdString(DayNoToText(row->StartDate)));
    item->setData(0, Qt::UserRole, row->StartDate);
    item->setText(1, QString::number(row->NumExternal));
    item->setTextAlignment(1, Qt::AlignCenter);
  }
}

void TCustomerFrame::WMChildDetails(int32_t childID, std::unique_ptr<TChildDetails> details) {
  if (!details || childID != ChildID) {
    return;
  }
  const TChildDetails& d = *details;
  // Each text is also recorded as the saved one, so UndoEditText returns to what was loaded. The
  // tick and the radio buttons are set by the NoClick helpers, as displaying a child must not save
  // it.
  SetSavedEditText(edtFirstName, d.FirstName);
  SetSavedEditText(edtLastName, d.LastName);
  SetSavedEditText(edtSex, d.Sex);
  SetSavedEditText(edtGrade, d.Grade);
  edtBirthdate->SetText(PaddedDate(d.Birthdate));
  edtChildCRN->SetText(QString::fromStdString(d.ChildCRN));
  lblChildCLinkName->setText(QString::fromStdString(CentrelinkNameText(d)));
  SetCheckedNoClick(chkActive, d.Active);
  SetRadioIndexNoClick(rgIndigenousStatus, d.IndigenousStatus);
  cboDisability->setCurrentIndex(d.Disability);
  cboSpecialNeeds->setCurrentIndex(d.SpecialNeeds);
  mskedtDisabilityDate->SetText(PaddedDate(d.DisabilityDate));
  mskedtSpecialNeedsDate->SetText(PaddedDate(d.SpecialNeedsDate));
  // Both steps come last: from here the fields belong to this child and may be edited.
  detailsShownFor_ = childID;
  EnableChildFields(true);
}

// Also gives the starting values of a new child: active ticked, and the first choice in the radio
// group and both combo boxes.
void TCustomerFrame::ClearChildFields() {
  for (QLineEdit* edit : {edtFirstName, edtLastName, edtSex, edtGrade}) {
    SetSavedEditText(edit, {});
  }
  for (TOrvMaskEdit* edit :
       {edtBirthdate, edtChildCRN, mskedtDisabilityDate, mskedtSpecialNeedsDate}) {
    edit->SetText({});
  }
  lblChildCLinkName->clear();
  SetCheckedNoClick(chkActive, true);
  SetRadioIndexNoClick(rgIndigenousStatus, 0);
  cboDisability->setCurrentIndex(0);
  cboSpecialNeeds->setCurrentIndex(0);
  // 0 matches no child, so the next StartChildLoads closes the fields until details arrive.
  detailsShownFor_ = 0;
}

void TCustomerFrame::EnableChildFields(bool enabled) {
  pnlChildInfo->setEnabled(enabled);
  tabCensus->setEnabled(enabled);
}

// For a new child, whose fields are open at once. ClearChildPanel alone leaves them enabled or
// disabled as they were, which RefreshChildrenTab needs because it has just closed them.
void TCustomerFrame::ResetChildPanel() {
  ClearChildPanel();
  EnableChildFields(true);
}

void TCustomerFrame::ClearChildPanel() {
  ClearChildFields();
  SetSavedEditText(edtChildGroup, {});
  ClearChildOptions();
  ClearChildNotes();
  ClearListRows(lvwChildLocations);
  ClearChildOtherItems();
  ClearChildDocuments();
}

void TCustomerFrame::WMChildNotes(int32_t childID, std::unique_ptr<TChildNotesList> notes) {
  if (!notes || childID != ChildID) {
    return;
  }
  // The old selection is dropped and its events are handled while the old rows still exist.
  if (!lvwChildNotes->selectedItems().isEmpty()) {
    lvwChildNotes->clearSelection();
    QCoreApplication::processEvents();
  }
  {
    // Signals are blocked while the rows are replaced, so no note text is fetched for a row on its
    // way in or out.
    const QSignalBlocker block(lvwChildNotes);
    ClearListRows(lvwChildNotes);
    for (const TChildNote* note : *notes) {
      auto* item = new QTreeWidgetItem(lvwChildNotes);
      item->setText(0, QString::fromStdString(FormatDateTime("d/mm/yyyy", note->NoteDate)));
      item->setData(0, Qt::UserRole, note->NoteID);
      item->setText(1, note->Medical ? QStringLiteral("True") : QStringLiteral("False"));
      item->setText(2, note->PriorityNote ? QStringLiteral("True") : QStringLiteral("False"));
      item->setText(3, QString::fromStdString(note->Topic));
    }
  }
  // An empty list brings no selection that could clear the old text, so it is cleared here.
  // Otherwise the first note is selected after the block has ended, so that its selection signal
  // gets through.
  if (lvwChildNotes->topLevelItemCount() == 0) {
    edtChildNoteText->clear();
  } else {
    lvwChildNotes->setCurrentItem(lvwChildNotes->topLevelItem(0));
  }
  AutoSizeListViewColumns(lvwChildNotes);
}

void TCustomerFrame::ClearChildNotes() {
  {
    const QSignalBlocker block(lvwChildNotes);
    ClearListRows(lvwChildNotes);
  }
  // Needed because the blocked signals can't empty the text box.
  edtChildNoteText->clear();
}

void TCustomerFrame::WMChildLocations(int32_t childID, std::unique_ptr<TChildLocationsList> sites) {
  if (!sites || childID != ChildID) {
    return;
  }
  ClearListRows(lvwChildLocations);
  for (const TChildLocation* site : *sites) {
    auto* item = new QTreeWidgetItem(lvwChildLocations);
    item->setText(0, QString::fromStdString(site->SiteAbbrev));
    item->setData(0, Qt::UserRole, site->LocationID);
    item->setText(1, QString::fromStdString(site->Location));
  }
}

void TCustomerFrame::LoadChildGroupNames() {
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kSqlChildGroupNames);
  QStringList names;
  if (rs->RecordCount() > 0) {
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
      Field& value = rs->Fields()["OptionValue"];
      names.append(value.IsNull() ? QString() : QString::fromStdString(value.AsString()));
    }
  }
  // Sorted here, as the query has no order. The sort is case-sensitive: "Zebra" comes before
  // "apple".
  names.sort();
  edtChildGroup->SetACStrings(names);
}

void TCustomerFrame::LoadChildOptionNames() {
  const QSignalBlocker block(chklbxChildOptions);
  chklbxChildOptions->clear();
  // Filled again together with the list, so both describe the same set of options.
  DefaultFalseOptions.Clear();
  std::unique_ptr<Recordset> rs = gateway_.GetRecordset(kSqlChildOptionNames);
  if (rs->RecordCount() == 0) {
    return;
  }
  Fields& f = rs->Fields();
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    const int32_t optionID = f["OptionID"].AsInteger();
    auto* item = new QListWidgetItem(f["OptionName"].IsNull()
                                         ? QStringLiteral("<blank>")
                                         : QString::fromStdString(f["OptionName"].AsString()));
    item->setData(Qt::UserRole, optionID);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    // The partly checked state stands until a child's own value is known.
    item->setCheckState(Qt::PartiallyChecked);
    chklbxChildOptions->addItem(item);
    // A null counts as not defaulting to false.
    if (!f["DefaultToFalse"].IsNull() && f["DefaultToFalse"].AsBoolean()) {
      DefaultFalseOptions.Add(optionID);
    }
  }
}

// ChildID is read now, so the save stays with this child even if another is selected before it
// runs. Push tells whether it may start at once; otherwise it waits until SetChildOptionDone takes
// it from the queue. Saves therefore run one after another, and two quick clicks on one option end
// with the later value.
void TCustomerFrame::StartSetChildOption(int32_t optionID, int32_t newValue) {
  auto save = std::make_shared<TSetChildOptionThread>(gateway_, ChildID, optionID, newValue);
  if (optionSaves_.Push(save)) {
    RunSetChildOption(std::move(save));
  }
}

void TCustomerFrame::RunSetChildOption(std::shared_ptr<TSetChildOptionThread> save) {
  // Both callbacks hold the shared pointer, which keeps the save alive until its result has been
  // handled. These saves use none of the group's flags, so they neither wait for its loads nor
  // hold them up.
  RunLoad([save] { save->Execute(); }, [this, save] { SetChildOptionDone(*save); });
}

void TCustomerFrame::SetChildOptionDone(const TSetChildOptionThread& thread) {
  if (thread.Failed()) {
    ErrorText = thread.ErrorText();
    PostMessage(WindowHandle(this), WM_CUSTERROR);
  } else if (ChildOptions) {
    // Keeps the loaded options in step with the database. The IDs come from the save, not from the
    // current selection.
    ChildOptions->SetOption(thread.ChildID, thread.OptionID, thread.NewValue);
  }
  // Runs after a failure too, so one failed save doesn't block those behind it.
  if (std::shared_ptr<TSetChildOptionThread> next = optionSaves_.Pop()) {
    RunSetChildOption(std::move(next));
  }
}

}  // namespace qb
