/*
 * Runs the e-mails page: customer groups with tickable families on one tab, the stored e-mails
 * with a preview on the other. Data comes from background loads kept in loads_; a load's done
 * routine takes over the result on the page's thread and posts a window message, and event() then
 * has the widgets filled. CurrentGroupID and CurrentEmailID hold the latest selection, and the
 * loading flags let a choice made during a load be caught up when it ends. A running e-mails load
 * writes straight into Emails, so the page reads or changes that list only while emailsLoad_ is
 * null.
 */
#include "reports/email/emails_page_frame.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/day_numbers.h"
#include "core/json_recordset.h"
#include "core/message_table.h"
#include "platform/msgbox/message_box.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/rtl/format.h"
#include "platform/rtl/message_box_flags.h"
#include "platform/rtl/trim.h"
#include "platform/ui/post_message.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window_messages.h"
#include "reports/email/email_loaders.h"
#include "reports/email/email_message_form.h"
#include "reports/email/mail_merge_dlg.h"
#include "reports/email/new_customer_group_dlg.h"
#include "reports/email/send_custom_email.h"
#include "server/vy_data_module.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr int kEmailsTag = 9;

constexpr int kChildParentsSql = 71695;
constexpr int kSentToGroupSql = 71696;
constexpr int kGroupFixedText = 71697;
constexpr int kGroupFixedCaption = 71698;
constexpr int kUnsavedGroupText = 71699;
constexpr int kUnsavedGroupCaption = 71700;
constexpr int kDeleteSentText = 71701;
constexpr int kDeleteSentCaption = 71702;
constexpr int kCannotDeleteCaption = 71703;

// The group FillCustomers chooses after activation and btnSaveGroupClick refuses to change.
constexpr int32_t kAllActiveParents = 1;
constexpr int kGroupNameChars = 30;
constexpr int kAttachmentNameChars = 80;

// Stands for group id 0 and is kept as the last row, where btnDeleteGroupClick expects it.
const QString kNewGroupEntry = QStringLiteral("<New Customer Group>");

// The position of the e-mail in the list, -1 when it is not there.
int EmailPosition(const TEmailsList& emails, int32_t emailID) {
  TEmailRec key;
  key.EmailID = emailID;
  return emails.Find(key);
}

int32_t ItemID(const QTreeWidgetItem* item) {
  return item->data(0, Qt::UserRole).toInt();
}

QString Wide(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString Wide(const WideChar* text) {
  return QString::fromUtf16(text);
}

// The file name of a path of either kind of separator.
std::u16string FileNameOf(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TEmailsPageFrame::TEmailsPageFrame(QWidget* owner, TVyDataModule& gateway)
    : TPageFrame(owner), gateway_(gateway) {
  setObjectName(QStringLiteral("EmailsPageFrame"));
  Tag = kEmailsTag;
  lblCaption->setText(QStringLiteral("Emails"));
  pgctlEmails = new QTabWidget(this);
  pgctlEmails->setObjectName(QStringLiteral("pgctlEmails"));
  CreateGroupsTab();
  CreateEmailsTab();
  // The cast holds only as long as TPageFrame lays itself out with a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->addWidget(pgctlEmails, 1);
}

TEmailsPageFrame::~TEmailsPageFrame() {
  // The loads write into this object's lists, so they must have stopped before the members are
  // destroyed.
  DropLoads();
}

void TEmailsPageFrame::CreateGroupsTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("tabGroups"));
  lbxGroups = new QListWidget(tab);
  lbxGroups->setObjectName(QStringLiteral("lbxGroups"));
  btnDeleteGroup = new QPushButton(QStringLiteral("Delete Group"), tab);
  btnDeleteGroup->setObjectName(QStringLiteral("btnDeleteGroup"));
  lvwCustomers = new QTreeWidget(tab);
  lvwCustomers->setObjectName(QStringLiteral("lvwCustomers"));
  lvwCustomers->setRootIsDecorated(false);
  lvwCustomers->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwCustomers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwCustomers->setHeaderLabels(
      {QStringLiteral("Account Name"), QStringLiteral("Email Addresses")});
  lvwCustomers->header()->setSectionsClickable(false);
  lvwCustomers->setColumnWidth(0, 250);
  lvwCustomers->setColumnWidth(1, 350);
  lvwCustomers->setUniformRowHeights(true);
  lblNumSelected = new QLabel(QStringLiteral("0 selected"), tab);
  lblNumSelected->setObjectName(QStringLiteral("lblNumSelected"));
  btnAutoSelect = new QPushButton(QStringLiteral("Auto Select .."), tab);
  btnAutoSelect->setObjectName(QStringLiteral("btnAutoSelect"));
  btnSaveGroup = new QPushButton(QStringLiteral("Save Changes"), tab);
  btnSaveGroup->setObjectName(QStringLiteral("btnSaveGroup"));

  auto* groups = new QVBoxLayout();
  groups->addWidget(lbxGroups, 1);
  groups->addWidget(btnDeleteGroup);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(lblNumSelected, 1);
  buttons->addWidget(btnAutoSelect);
  buttons->addWidget(btnSaveGroup);
  auto* customers = new QVBoxLayout();
  customers->addWidget(lvwCustomers, 1);
  customers->addLayout(buttons);
  auto* body = new QHBoxLayout(tab);
  body->addLayout(groups, 1);
  body->addLayout(customers, 3);
  pgctlEmails->addTab(tab, QStringLiteral("Groups"));

  // currentRowChanged also fires for changes made by code, so the routines that move the selection
  // themselves block signals around it.
  connect(lbxGroups, &QListWidget::currentRowChanged, this,
          [this] { Guarded([this] { lbxGroupsClick(); }); });
  connect(btnDeleteGroup, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnDeleteGroupClick(); }); });
  connect(btnAutoSelect, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnAutoSelectClick(); }); });
  connect(btnSaveGroup, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnSaveGroupClick(); }); });
  // itemChanged fires for check marks set by code as well; lvwCustomersChange sorts those out by
  // its flags.
  connect(lvwCustomers, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { Guarded([this, item] { lvwCustomersChange(item); }); });
}

void TEmailsPageFrame::CreateEmailsTab() {
  auto* tab = new QWidget();
  tab->setObjectName(QStringLiteral("tabEmails"));
  lvwEmails = new QTreeWidget(tab);
  lvwEmails->setObjectName(QStringLiteral("lvwEmails"));
  lvwEmails->setRootIsDecorated(false);
  lvwEmails->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwEmails->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwEmails->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwEmails->setHeaderLabels(
      {QStringLiteral("Sent"), QStringLiteral("Subject"), QStringLiteral("Recipient")});
  bbtnNewEmail = new QPushButton(QStringLiteral("New"), tab);
  bbtnNewEmail->setObjectName(QStringLiteral("bbtnNewEmail"));
  bbtnDeleteEmail = new QPushButton(QStringLiteral("Delete"), tab);
  bbtnDeleteEmail->setObjectName(QStringLiteral("bbtnDeleteEmail"));
  bbtnOpen = new QPushButton(QStringLiteral("Open"), tab);
  bbtnOpen->setObjectName(QStringLiteral("bbtnOpen"));
  auto* attachmentsCaption = new QLabel(QStringLiteral("Attachments:"), tab);
  lblAttachments = new QLabel(QStringLiteral("<none>"), tab);
  lblAttachments->setObjectName(QStringLiteral("lblAttachments"));
  lblAttachments->setTextFormat(Qt::PlainText);
  RichEdit1 = new QTextEdit(tab);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(bbtnNewEmail);
  buttons->addWidget(bbtnDeleteEmail);
  buttons->addWidget(bbtnOpen);
  buttons->addStretch();
  auto* attachments = new QHBoxLayout();
  attachments->addWidget(attachmentsCaption);
  attachments->addWidget(lblAttachments, 1);
  auto* body = new QVBoxLayout(tab);
  body->addWidget(lvwEmails, 1);
  body->addLayout(buttons);
  body->addLayout(attachments);
  body->addWidget(RichEdit1, 1);
  pgctlEmails->addTab(tab, QStringLiteral("Emails"));

  connect(lvwEmails, &QTreeWidget::itemSelectionChanged, this,
          [this] { Guarded([this] { lvwEmailsSelectItem(); }); });
  connect(lvwEmails, &QTreeWidget::itemDoubleClicked, this,
          [this] { Guarded([this] { lvwEmailsDblClick(); }); });
  connect(bbtnNewEmail, &QPushButton::clicked, this,
          [this] { Guarded([this] { bbtnNewEmailClick(); }); });
  connect(bbtnOpen, &QPushButton::clicked, this, [this] { Guarded([this] { bbtnOpenClick(); }); });
  connect(bbtnDeleteEmail, &QPushButton::clicked, this,
          [this] { Guarded([this] { bbtnDeleteEmailClick(); }); });
}

QWidget* TEmailsPageFrame::OwnerWidget() {
  QWidget* owner = qobject_cast<QWidget*>(FindWindowObject(OwnerWnd));
  return owner ? owner : window();
}

HWND TEmailsPageFrame::Self() {
  return WindowHandle(this);
}

// loads_ owns the load until Finish takes it out; the returned pointer is only borrowed and is
// good until the load's end has been handled. The connection is made before start() so that a load
// ending at once is still noticed. Being queued to an object of the page's thread, the end runs
// there and may touch widgets.
template <class Load>
Load* TEmailsPageFrame::Start(std::unique_ptr<Load> load, void (TEmailsPageFrame::*done)(Load&)) {
  Load* raw = load.get();
  // The load is the context: freeing it drops an end not yet delivered.
  // The end runs inside the load's own event, so the load goes later.
  connect(
      raw, &TLoadThread::finished, raw,
      [this, raw, done] {
        // Finish comes first because EmailsDone may call StartEmailsLoad, which would merely mark
        // a reload as due while emailsLoad_ was still set.
        std::unique_ptr<TLoadThread> ended = Finish(*raw);
        Guarded([&] { (this->*done)(*raw); });
        ended.release()->deleteLater();
      },
      Qt::QueuedConnection);
  loads_.push_back(std::move(load));
  raw->start();
  return raw;
}

// Takes the ended load out of loads_ and clears the pointer that marked it as running. The load is
// expected to be in loads_: DropLoads frees the loads it removes, and an end not yet delivered
// goes with them.
std::unique_ptr<TLoadThread> TEmailsPageFrame::Finish(TLoadThread& load) {
  const auto it = std::find_if(loads_.begin(), loads_.end(),
                               [&load](const auto& kept) { return kept.get() == &load; });
  std::unique_ptr<TLoadThread> ended = std::move(*it);
  loads_.erase(it);
  // finished() is emitted shortly before the thread really ends, and a QThread must not be
  // destroyed while it still runs.
  ended->wait();
  if (customersLoad_ == &load) {
    customersLoad_ = nullptr;
  }
  if (emailsLoad_ == &load) {
    emailsLoad_ = nullptr;
  }
  return ended;
}

// Every load is told to stop before the first one is waited for, so they wind down side by side;
// clearing the vector then runs destructors that wait for each thread.
void TEmailsPageFrame::DropLoads() {
  for (const std::unique_ptr<TLoadThread>& load : loads_) {
    load->Terminate();
  }
  loads_.clear();
  customersLoad_ = nullptr;
  emailsLoad_ = nullptr;
  emailsReloadDue_ = false;
}

// The text is copied because the load is freed soon after. The message box is left to a posted
// message, so it does not hold up the end of the load.
void TEmailsPageFrame::KeepLoadError(const TLoadThread& load) {
  ErrorText = load.ErrorText;
  PostMessage(Self(), WM_EMAILSERROR);
}

void TEmailsPageFrame::Activate(HWND ownerWnd) {
  TPageFrame::Activate(ownerWnd);
  // What the previous loads still had to say is for the lists as they were.
  DropLoads();
  // Done routines of earlier loads may already have posted messages, and these would fill the page
  // from lists about to be loaded anew. The flags below are reset by hand because the messages
  // that would have cleared them are gone; a MembersLoading left true would keep lbxGroupsClick
  // from asking for members again.
  QCoreApplication::removePostedEvents(this, TWinMsgEvent::EventType());
  MembersLoading = false;
  EmailDataLoading = false;
  CustomersFilling = false;
  MembersApplying = false;
  RecountPending.SetValue(false);
  OpenWhenLoaded = 0;
  GroupNames.reset();
  // Zero lets FillCustomers choose the first group again. CurrentEmailID is kept, so ShowEmails
  // can return to the same e-mail.
  CurrentGroupID = 0;
  // Groups and families load side by side and may end in either order; FillGroups selects a group
  // that FillCustomers chose before the list was there.
  Start(std::make_unique<TCustomerGroupsThread>(gateway_), &TEmailsPageFrame::CustomerGroupsDone);
  customersLoad_ = Start(
      std::make_unique<TCustomersListThread>(gateway_, ActiveParents, Customers, CustomerNames),
      &TEmailsPageFrame::CustomersListDone);
}

// Only one load at a time may fill Emails. Requests made while it runs collapse into one: three of
// them lead to a single further load, started by EmailsDone.
void TEmailsPageFrame::StartEmailsLoad() {
  if (emailsLoad_) {
    emailsReloadDue_ = true;
    return;
  }
  emailsLoad_ =
      Start(std::make_unique<TEmailsThread>(gateway_, Emails), &TEmailsPageFrame::EmailsDone);
}

void TEmailsPageFrame::CustomerGroupsDone(TCustomerGroupsThread& load) {
  if (load.Error) {
    KeepLoadError(load);
    return;
  }
  GroupNames = std::move(load.GroupNames);
  PostMessage(Self(), WM_EMAILGROUPS);
}

void TEmailsPageFrame::CustomersListDone(TCustomersListThread& load) {
  if (load.Error) {
    KeepLoadError(load);
    return;
  }
  // The e-mails wait for the families because ShowEmails looks recipients up in CustomerNames,
  // which this load has filled.
  StartEmailsLoad();
  CustomersFilling = true;
  PostMessage(Self(), WM_EMAILFAMILIES);
}

void TEmailsPageFrame::GroupMembersDone(TGroupMembersThread& load) {
  if (load.Error) {
    // Released on failure too, otherwise no later click could load members.
    MembersLoading = false;
    KeepLoadError(load);
    return;
  }
  // Example: group 5 is loading when the user picks 8. lbxGroupsClick sets CurrentGroupID to 8 but
  // posts nothing, as MembersLoading is true; here 5 differs from 8, so 8 is loaded next and the
  // members of 5 are dropped. MembersLoading stays true throughout.
  if (load.CustomerGroupID != CurrentGroupID) {
    PostMessage(Self(), WM_LOADMEMBERS);
    return;
  }
  MembersLoading = false;
  Members = std::move(load.Members);
  MembersApplying = true;
  PostMessage(Self(), WM_SHOWMEMBERS);
}

void TEmailsPageFrame::EmailsDone(TEmailsThread& load) {
  // Checked before the error and the result, since both belong to a load that is already outdated.
  if (emailsReloadDue_) {
    emailsReloadDue_ = false;
    StartEmailsLoad();
    return;
  }
  if (load.Error) {
    KeepLoadError(load);
    return;
  }
  PostMessage(Self(), WM_SHOWEMAILS);
}

void TEmailsPageFrame::EmailDataDone(TEmailDataThread& load) {
  if (load.Error) {
    EmailDataLoading = false;
    KeepLoadError(load);
    return;
  }
  if (CurrentEmailID != 0 && load.EmailID != CurrentEmailID) {
    PostMessage(Self(), WM_LOADEMAILDATA, static_cast<WPARAM>(CurrentEmailID));
    return;
  }
  // No e-mail left to show: the preview is emptied.
  EmailDataLoading = false;
  Attachments = CurrentEmailID != 0 ? std::move(load.Attachments) : nullptr;
  Body = CurrentEmailID != 0 ? std::move(load.Body) : std::string();
  PostMessage(Self(), WM_SHOWEMAIL);
}

bool TEmailsPageFrame::event(QEvent* event) {
  TWinMsgEvent* message = AsWinMsg(event);
  if (!message) {
    return TPageFrame::event(event);
  }
  Guarded([&] {
    switch (message->Msg()) {
      case WM_EMAILSERROR:
        ShowLoadError();
        break;
      case WM_EMAILGROUPS:
        FillGroups();
        break;
      case WM_EMAILFAMILIES:
        FillCustomers();
        break;
      case WM_LOADMEMBERS:
        LoadMembers();
        break;
      case WM_SHOWMEMBERS:
        ShowMembers();
        break;
      case WM_SHOWEMAILS:
        ShowEmails();
        break;
      case WM_LOADEMAILDATA:
        LoadEmailData(static_cast<int32_t>(message->WParam()));
        break;
      case WM_SHOWEMAIL:
        ShowEmailData();
        break;
      case WM_RECOUNT:
        Recount();
        break;
      default:
        break;
    }
  });
  return true;
}

void TEmailsPageFrame::ShowLoadError() {
  // The message box runs its own event loop, in which a second WM_EMAILSERROR can arrive; it is
  // dropped rather than stacked on top.
  if (ErrorShowing) {
    return;
  }
  ErrorShowing = true;
  RestoreDefaultCursor();
  MessageBox(OwnerWidget(), ErrorText, "Error", MB_ICONERROR);
  ErrorShowing = false;
}

void TEmailsPageFrame::FillGroups() {
  lbxGroups->blockSignals(true);
  lbxGroups->clear();
  if (GroupNames) {
    for (int i = 0; i < GroupNames->Count(); ++i) {
      auto* item = new QListWidgetItem(Wide(GroupNames->GetString(i)), lbxGroups);
      item->setData(Qt::UserRole, GroupNames->GetData(i));
    }
  }
  auto* entry = new QListWidgetItem(kNewGroupEntry, lbxGroups);
  entry->setData(Qt::UserRole, 0);
  // The families may have come first and chosen a group already.
  for (int row = 0; CurrentGroupID != 0 && row < lbxGroups->count(); ++row) {
    if (lbxGroups->item(row)->data(Qt::UserRole).toInt() == CurrentGroupID) {
      lbxGroups->setCurrentRow(row);
    }
  }
  lbxGroups->blockSignals(false);
}

void TEmailsPageFrame::SelectGroupEntry(int row) {
  lbxGroups->blockSignals(true);
  lbxGroups->setCurrentRow(row);
  lbxGroups->blockSignals(false);
}

void TEmailsPageFrame::FillCustomers() {
  lvwCustomers->setUpdatesEnabled(false);
  lvwCustomers->clear();
  QList<QTreeWidgetItem*> items;
  items.reserve(Customers.Count());
  TEmailCustomer customer;
  for (int i = 0; i < Customers.Count(); ++i) {
    Customers.Get(i, customer);
    auto* item = new QTreeWidgetItem(
        {Wide(customer.FamilyName) + QStringLiteral(", ") + Wide(customer.AccountName),
         Wide(customer.EmailAddresses)});
    item->setData(0, Qt::UserRole, customer.ParentID);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    items.append(item);
  }
  lvwCustomers->addTopLevelItems(items);
  lvwCustomers->setUpdatesEnabled(true);
  CustomersFilling = false;
  // No group is chosen yet after activation, so kAllActiveParents becomes the current one. If the
  // groups have not arrived, the list is empty and selecting row 0 has no effect; FillGroups then
  // finds the row by the id set here.
  if (CurrentGroupID == 0) {
    CurrentGroupID = kAllActiveParents;
    SelectGroupEntry(0);
    MembersLoading = true;
    PostMessage(Self(), WM_LOADMEMBERS);
  }
}

void TEmailsPageFrame::lbxGroupsClick() {
  const QListWidgetItem* item = lbxGroups->currentItem();
  if (!item) {
    return;
  }
  const int32_t groupID = item->data(Qt::UserRole).toInt();
  if (groupID == CurrentGroupID) {
    return;
  }
  CurrentGroupID = groupID;
  // While members are loading, the new id is enough: GroupMembersDone compares it and loads again.
  // Group 0 leaves the flag false, as LoadMembers has nothing to fetch for it.
  if (!MembersLoading) {
    MembersLoading = CurrentGroupID != 0;
    PostMessage(Self(), WM_LOADMEMBERS);
  }
}

// Uses the group current when the message is handled, not when it was posted. Group 0 ends here
// with no members; it may also be reached after a load for a group left meanwhile, so the flag is
// dropped here.
void TEmailsPageFrame::LoadMembers() {
  if (CurrentGroupID != 0) {
    Start(std::make_unique<TGroupMembersThread>(gateway_, CurrentGroupID),
          &TEmailsPageFrame::GroupMembersDone);
    return;
  }
  MembersLoading = false;
  Members.reset();
  MembersApplying = true;
  PostMessage(Self(), WM_SHOWMEMBERS);
}

void TEmailsPageFrame::ShowMembers() {
  int index = 0;
  for (int i = 0; i < lvwCustomers->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvwCustomers->topLevelItem(i);
    // No member list, as for a new group, means every family is unticked.
    const Qt::CheckState state =
        Members && Members->FindValue(ItemID(item), index) ? Qt::Checked : Qt::Unchecked;
    if (item->checkState(0) != state) {
      item->setCheckState(0, state);
    }
  }
  ShowSelectedCount();
  // Lowered last: the signals from the check marks above arrive during the loop and must be
  // ignored.
  MembersApplying = false;
}

void TEmailsPageFrame::ShowSelectedCount() {
  int checked = 0;
  for (int i = 0; i < lvwCustomers->topLevelItemCount(); ++i) {
    checked += lvwCustomers->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
  }
  lblNumSelected->setText(QString::fromStdString(Format("%d selected", checked)));
}

void TEmailsPageFrame::lvwCustomersChange(QTreeWidgetItem*) {
  // Ticks set by code are counted once by ShowMembers. For the user's own, the pending flag lets
  // several changes before the message arrives share one count.
  if (CustomersFilling || MembersApplying || RecountPending.Value()) {
    return;
  }
  RecountPending.SetValue(true);
  PostMessage(Self(), WM_RECOUNT);
}

void TEmailsPageFrame::Recount() {
  ShowSelectedCount();
  RecountPending.SetValue(false);
}

void TEmailsPageFrame::btnAutoSelectClick() {
  const std::optional<std::string> criterion = SelectCustomerCriteria(this, gateway_);
  if (!criterion) {
    return;
  }
  // Builds only a proposal: the ticks change, but the server learns of them when btnSaveGroupClick
  // runs. With no rows in the answer the list is empty and all families are unticked.
  auto members = std::make_unique<TIntegerList>();
  if (const std::unique_ptr<TJSONRecordset> rows =
          gateway_.GetJSONRecordset(Format(LoadStr(kChildParentsSql), *criterion))) {
    for (; !rows->Eof(); rows->Next()) {
      members->Add(rows->Fields().GetField(0)->GetAsVariant().AsInteger());
    }
  }
  members->SetSorted(true);
  members->SetUnique(true);
  Members = std::move(members);
  MembersApplying = true;
  PostMessage(Self(), WM_SHOWMEMBERS);
}

void TEmailsPageFrame::btnSaveGroupClick() {
  if (CurrentGroupID == kAllActiveParents) {
    MessageBox(OwnerWidget(), LoadStr(kGroupFixedText), LoadStr(kGroupFixedCaption),
               MB_ICONWARNING);
    return;
  }
  if (CurrentGroupID == 0) {
    TNewCustomerGroupDlg dlg(OwnerWidget());
    if (dlg.exec() != QDialog::Accepted) {
      return;
    }
    const std::string typed = dlg.edtNewCustomerGroupName->text().toStdString();
    const std::string name(Trim(typed));
    if (name.empty()) {
      return;
    }
    CurrentGroupID = gateway_.AddCustomerGroup(name);
    // Cut after the conversion so that the limit counts UTF-16 units; in UTF-8 a letter such as ü
    // takes two bytes and would count twice.
    const std::u16string groupName = Utf8ToWide(name).substr(0, kGroupNameChars);
    if (!GroupNames) {
      GroupNames = std::make_unique<TORVWideStringList>();
    }
    GroupNames->AddWithData(groupName, CurrentGroupID);
    // The selected entry turns into the saved group in place, which keeps the selection, and a
    // fresh entry with id 0 is added as the new last row.
    QListWidgetItem* entry = lbxGroups->currentItem();
    entry->setText(Wide(groupName));
    entry->setData(Qt::UserRole, CurrentGroupID);
    lbxGroups->addItem(kNewGroupEntry);
    lbxGroups->item(lbxGroups->count() - 1)->setData(Qt::UserRole, 0);
  }
  auto members = std::make_unique<TIntegerList>();
  members->SetSorted(true);
  members->SetUnique(true);
  for (int i = 0; i < lvwCustomers->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvwCustomers->topLevelItem(i);
    if (item->checkState(0) == Qt::Checked) {
      members->Add(ItemID(item));
    }
  }
  Members = std::move(members);
  gateway_.SetCustomerGroupMembers(CurrentGroupID, Members->RangeText());
}

void TEmailsPageFrame::btnDeleteGroupClick() {
  if (CurrentGroupID == 0) {
    MessageBox(OwnerWidget(), LoadStr(kUnsavedGroupText), LoadStr(kUnsavedGroupCaption),
               MB_ICONWARNING);
    return;
  }
  int32_t sent = 0;
  // No answer or an empty one leaves the count at 0, and the group is then deleted without a
  // question.
  if (const std::unique_ptr<TJSONRecordset> rows =
          gateway_.GetJSONRecordset(Format(LoadStr(kSentToGroupSql), CurrentGroupID));
      rows && !rows->Eof()) {
    sent = rows->Fields().GetField(0)->GetAsVariant().AsInteger();
  }
  if (sent > 0 && MessageBox(OwnerWidget(), Format(LoadStr(kDeleteSentText), sent),
                             LoadStr(kDeleteSentCaption), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return;
  }
  // An empty text means the group is gone; the local lists change only after that.
  const std::string error = gateway_.DeleteCustomerGroup(CurrentGroupID);
  if (!error.empty()) {
    MessageBox(OwnerWidget(), error, LoadStr(kCannotDeleteCaption), MB_ICONWARNING);
    return;
  }
  if (GroupNames) {
    for (int i = GroupNames->Count() - 1; i >= 0; --i) {
      if (GroupNames->GetData(i) == CurrentGroupID) {
        GroupNames->Delete(i);
      }
    }
  }
  for (int row = lbxGroups->count() - 1; row >= 0; --row) {
    if (lbxGroups->item(row)->data(Qt::UserRole).toInt() == CurrentGroupID) {
      // Taking out the current row makes Qt select a neighbour, which would otherwise count as the
      // user picking that group.
      lbxGroups->blockSignals(true);
      delete lbxGroups->takeItem(row);
      lbxGroups->blockSignals(false);
    }
  }
  CurrentGroupID = 0;
  SelectGroupEntry(lbxGroups->count() - 1);
  Members.reset();
  MembersApplying = true;
  PostMessage(Self(), WM_SHOWMEMBERS);
  // The server deleted the e-mails addressed to the group with it.
  StartEmailsLoad();
}

void TEmailsPageFrame::ShowEmails() {
  // The running load is rewriting Emails; EmailsDone posts this message again once a load has
  // succeeded.
  if (emailsLoad_) {
    return;
  }
  lvwEmails->blockSignals(true);
  lvwEmails->clear();
  const QIcon icons[] = {style()->standardIcon(QStyle::SP_FileIcon),
                         style()->standardIcon(QStyle::SP_DirIcon)};
  QTreeWidgetItem* current = nullptr;
  for (int i = 0; i < Emails.Count(); ++i) {
    const TEmailRec& email = Emails.Items(i);
    QString recipient;
    if (email.RecipientTypeID == 1) {
      recipient = GroupNames ? Wide(GroupNames->StringOfData(email.RecipientID)) : QString();
    } else {
      recipient = Wide(CustomerNames.StringOfData(email.RecipientID));
    }
    auto* item = new QTreeWidgetItem(
        lvwEmails, {email.SentLT == 0 ? QStringLiteral("<Draft>")
                                      : QString::fromStdString(LongTimeToText(email.SentLT)),
                    Wide(email.Subject), recipient});
    item->setData(0, Qt::UserRole, email.EmailID);
    item->setIcon(0, icons[email.RecipientTypeID == 1 ? 1 : 0]);
    if (email.EmailID == CurrentEmailID) {
      current = item;
    }
  }
  for (int c = 0; c < lvwEmails->columnCount(); ++c) {
    lvwEmails->resizeColumnToContents(c);
  }
  // Signals are back on before a row is selected below, because that selection is what starts the
  // preview through lvwEmailsSelectItem.
  lvwEmails->blockSignals(false);
  // With no row to select, no signal will come, so the preview is emptied by hand.
  if (Emails.Count() == 0) {
    CurrentEmailID = 0;
    Attachments.reset();
    Body.clear();
    PostMessage(Self(), WM_SHOWEMAIL);
    return;
  }
  // The current e-mail is chosen again if it is still listed, otherwise the newest, which is the
  // first row.
  QTreeWidgetItem* chosen = current ? current : lvwEmails->topLevelItem(0);
  lvwEmails->setCurrentItem(chosen);
  chosen->setSelected(true);
  lvwEmails->scrollToItem(chosen);
}

void TEmailsPageFrame::lvwEmailsSelectItem() {
  const QList<QTreeWidgetItem*> selected = lvwEmails->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  CurrentEmailID = ItemID(selected.front());
  // During a load only the id changes; EmailDataDone notices the difference and loads the e-mail
  // selected last.
  if (!EmailDataLoading) {
    EmailDataLoading = true;
    PostMessage(Self(), WM_LOADEMAILDATA, static_cast<WPARAM>(CurrentEmailID));
  }
}

void TEmailsPageFrame::LoadEmailData(int32_t emailID) {
  Start(std::make_unique<TEmailDataThread>(gateway_, emailID), &TEmailsPageFrame::EmailDataDone);
}

void TEmailsPageFrame::ShowEmailData() {
  if (EmailDataLoading) {
    return;
  }
  QString names;
  if (Attachments) {
    for (int i = 0; i < Attachments->Count(); ++i) {
      names += (i ? QStringLiteral(", ") : QString()) +
               Wide(FileNameOf(Attachments->GetString(i)).substr(0, kAttachmentNameChars));
    }
  }
  lblAttachments->setText(names.isEmpty() ? QStringLiteral("<none>") : names);
  RichEdit1->clear();
  if (!Body.empty()) {
    LoadRichText(Body, *RichEdit1->document());
  }
  // Carries out an open that bbtnOpenClick had to put off, provided the same e-mail is still
  // selected. The request is cleared first because bbtnOpenClick may set it again while the list
  // is loading.
  if (CurrentEmailID != 0 && CurrentEmailID == OpenWhenLoaded) {
    OpenWhenLoaded = 0;
    bbtnOpenClick();
  }
}

void TEmailsPageFrame::lvwEmailsDblClick() {
  OpenWhenLoaded = 0;
  bbtnOpenClick();
}

void TEmailsPageFrame::bbtnNewEmailClick() {
  int32_t emailID = 0;
  bool sendRequested = false;
  {
    TEmailMessageForm form(GetHostForm(), gateway_);
    form.RecipientKind = TEmailMessageForm::kGroupRecipient;
    form.GroupNames = GroupNames.get();
    form.CustomerNames = &CustomerNames;
    form.exec();
    emailID = form.EmailID;
    sendRequested = form.SendRequested;
  }
  // Lets pending events such as repaints run after the form is gone, since sending afterwards ties
  // up this thread.
  QCoreApplication::processEvents();
  EditorClosed(emailID, sendRequested);
}

void TEmailsPageFrame::bbtnOpenClick() {
  if (CurrentEmailID == 0 || OpenBusy) {
    return;
  }
  // The preview's body and attachments belong to the current e-mail only
  // once its data has arrived; the list, only while no load rewrites it.
  if (EmailDataLoading || emailsLoad_) {
    // Put off, not refused: ShowEmailData repeats the call once this e-mail's data is shown.
    OpenWhenLoaded = CurrentEmailID;
    return;
  }
  const int position = EmailPosition(Emails, CurrentEmailID);
  if (position < 0) {
    return;
  }
  // A copy, because the form runs an event loop in which the list may be loaded again and the
  // record overwritten.
  const TEmailRec email = Emails.Items(position);
  OpenBusy = true;
  struct TBusy {
    bool& flag;
    ~TBusy() { flag = false; }
  } busy{OpenBusy};
  int32_t emailID = 0;
  bool sendRequested = false;
  {
    TEmailMessageForm form(GetHostForm(), gateway_);
    form.GroupNames = GroupNames.get();
    form.CustomerNames = &CustomerNames;
    form.EmailID = email.EmailID;
    form.RecipientKind = email.RecipientTypeID;
    form.RecipientID = email.RecipientID;
    form.SentLT = email.SentLT;
    form.Subject = email.Subject;
    form.BodyRTF = Body;
    form.AttachmentsIn = Attachments.get();
    form.exec();
    emailID = form.EmailID;
    sendRequested = form.SendRequested;
  }
  EditorClosed(emailID, sendRequested);
}

// Zero means nothing was saved. A stored e-mail merely opened and closed still brings its id, so
// the list is reloaded then too.
void TEmailsPageFrame::EditorClosed(int32_t emailID, bool sendRequested) {
  if (emailID == 0) {
    return;
  }
  // Set before the reload so that ShowEmails selects the saved e-mail, which may be a new draft
  // with a new id.
  CurrentEmailID = emailID;
  StartEmailsLoad();
  if (!sendRequested) {
    return;
  }
  int32_t sentLT = 0;
  {
    TWaitCursor wait;
    sentLT = SendCustomEmail(OwnerWidget(), gateway_, emailID);
  }
  if (sentLT > 0) {
    ShowSent(emailID, sentLT);
  }
}

void TEmailsPageFrame::ShowSent(int32_t emailID, int32_t sentLT) {
  // A list being loaded reads the stamp from the server.
  if (emailsLoad_) {
    // With a load running this only marks another one as due, since the running one may have read
    // the list before the e-mail was stamped.
    StartEmailsLoad();
    return;
  }
  const int position = EmailPosition(Emails, emailID);
  if (position < 0) {
    StartEmailsLoad();
    return;
  }
  // The record can change in place: the order depends on EmailID alone, so the position stays
  // right.
  Emails.Items(position).SentLT = sentLT;
  for (int i = 0; i < lvwEmails->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvwEmails->topLevelItem(i);
    if (ItemID(item) == emailID) {
      item->setText(0, QString::fromStdString(LongTimeToText(sentLT)));
    }
  }
}

void TEmailsPageFrame::bbtnDeleteEmailClick() {
  if (CurrentEmailID == 0) {
    return;
  }
  gateway_.DeleteEmail(CurrentEmailID);
  if (emailsLoad_) {
    StartEmailsLoad();
    return;
  }
  const int position = EmailPosition(Emails, CurrentEmailID);
  if (position < 0) {
    return;
  }
  // Chooses the following e-mail, else the one before: in 9, 7, 4 deleting 7 leads to 4, deleting
  // 4 leads to 7, and deleting the only e-mail leaves 0.
  int32_t next = 0;
  if (position + 1 < Emails.Count()) {
    next = Emails.Items(position + 1).EmailID;
  } else if (position > 0) {
    next = Emails.Items(position - 1).EmailID;
  }
  Emails.Delete(position);
  for (int i = 0; i < lvwEmails->topLevelItemCount(); ++i) {
    if (ItemID(lvwEmails->topLevelItem(i)) == CurrentEmailID) {
      lvwEmails->blockSignals(true);
      delete lvwEmails->takeTopLevelItem(i);
      lvwEmails->blockSignals(false);
      break;
    }
  }
  CurrentEmailID = next;
  PostMessage(Self(), WM_SHOWEMAILS);
}

}  // namespace qb
