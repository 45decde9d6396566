#pragma once
// The Emails page: customer groups for bulk e-mail (which families belong
// to which group) and the service's stored e-mails with a read-only
// preview. Every server read runs in a background load whose end posts a
// message to the page; writes run on the main thread. A load's result for
// a group or e-mail that is no longer current is dropped and the current
// one loaded instead.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/integer_list.h"
#include "core/wide_string_list.h"
#include "reports/email/boolean_flag.h"
#include "reports/email/email_record_lists.h"
#include "shell/page_frame.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {

class TCustomerGroupsThread;
class TCustomersListThread;
class TEmailDataThread;
class TEmailsThread;
class TGroupMembersThread;
class TLoadThread;
class TVyDataModule;

class TEmailsPageFrame : public TPageFrame {
  Q_OBJECT

 public:
  TEmailsPageFrame(QWidget* owner, TVyDataModule& gateway);
  // Waits for the page's loads first.
  ~TEmailsPageFrame() override;

  QTabWidget* pgctlEmails;
  // Groups tab.
  QListWidget* lbxGroups;
  QPushButton* btnDeleteGroup;
  QTreeWidget* lvwCustomers;
  QLabel* lblNumSelected;
  QPushButton* btnAutoSelect;
  QPushButton* btnSaveGroup;
  // Emails tab.
  QTreeWidget* lvwEmails;
  QPushButton* bbtnNewEmail;
  QPushButton* bbtnDeleteEmail;
  QPushButton* bbtnOpen;
  QLabel* lblAttachments;
  QTextEdit* RichEdit1;

  std::unique_ptr<TORVWideStringList> GroupNames;
  bool ErrorShowing = false;
  std::string ErrorText;
  // 0: "<New Customer Group>", a group not yet saved.
  int32_t CurrentGroupID = 0;
  TEmailCustomersList Customers;
  bool MembersLoading = false;
  TIntegerList ActiveParents;
  // The ParentIDs to show checked; none before the first group's members.
  std::unique_ptr<TIntegerList> Members;
  // "FamilyName, AccountName" of each customer with its ParentID as Data.
  TORVWideStringList CustomerNames;
  TEmailsList Emails;
  int32_t CurrentEmailID = 0;
  int32_t OpenWhenLoaded = 0;
  std::unique_ptr<TORVWideStringList> Attachments;
  std::string Body;
  bool OpenBusy = false;
  TBooleanFlag RecountPending;
  bool CustomersFilling = false;
  bool MembersApplying = false;
  bool EmailDataLoading = false;

  // Reloads everything: groups, then families, then e-mails.
  void Activate(HWND ownerWnd) override;

  void lbxGroupsClick();
  void btnAutoSelectClick();
  void btnDeleteGroupClick();
  void btnSaveGroupClick();
  void lvwCustomersChange(QTreeWidgetItem* item);
  void bbtnNewEmailClick();
  // Opens the current e-mail in the editor; while its data still loads,
  // once the data has arrived.
  void bbtnOpenClick();
  void bbtnDeleteEmailClick();
  void lvwEmailsSelectItem();
  void lvwEmailsDblClick();

  // True while a load writes the families or the e-mail list.
  bool ListsLoading() const { return customersLoad_ != nullptr || emailsLoad_ != nullptr; }

 protected:
  bool event(QEvent* event) override;

 private:
  void CreateGroupsTab();
  void CreateEmailsTab();
  QWidget* OwnerWidget();
  HWND Self();

  // Keeps the load until its end, which runs done on the main thread; a
  // load freed before its end never runs it.
  template <class Load>
  Load* Start(std::unique_ptr<Load> load, void (TEmailsPageFrame::*done)(Load&));
  std::unique_ptr<TLoadThread> Finish(TLoadThread& load);
  void DropLoads();
  void KeepLoadError(const TLoadThread& load);

  void StartEmailsLoad();
  void CustomerGroupsDone(TCustomerGroupsThread& load);
  void CustomersListDone(TCustomersListThread& load);
  void GroupMembersDone(TGroupMembersThread& load);
  void EmailsDone(TEmailsThread& load);
  void EmailDataDone(TEmailDataThread& load);

  void ShowLoadError();
  void FillGroups();
  void FillCustomers();
  void LoadMembers();
  void ShowMembers();
  void Recount();
  void ShowEmails();
  void LoadEmailData(int32_t emailID);
  void ShowEmailData();
  // The e-mail the editor saved becomes current and the list is reloaded;
  // when Send was chosen it is sent and its item shows the sent time.
  void EditorClosed(int32_t emailID, bool sendRequested);
  void ShowSent(int32_t emailID, int32_t sentLT);
  void SelectGroupEntry(int row);
  void ShowSelectedCount();

  TVyDataModule& gateway_;
  std::vector<std::unique_ptr<TLoadThread>> loads_;
  TLoadThread* customersLoad_ = nullptr;
  TLoadThread* emailsLoad_ = nullptr;
  // Another e-mail list load is due once the running one ends.
  bool emailsReloadDue_ = false;
};

}  // namespace qb
