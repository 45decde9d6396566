#pragma once
// The e-mails page's background loads: the customer groups, the families
// that can receive e-mail, one group's members, the stored e-mails and one
// e-mail's attachments and body. Each touches only what it was handed or
// builds its own result; the page reads either once the load's finished()
// has been delivered.

#include <cstdint>
#include <memory>
#include <string>

#include "reports/email/email_record_lists.h"
#include "sessions/load_thread.h"

namespace qb {

class TIntegerList;
class TORVWideStringList;
class TVyDataModule;

class TCustomerGroupsThread : public TLoadThread {
 public:
  explicit TCustomerGroupsThread(TVyDataModule& gateway) : gateway_(gateway) {}
  ~TCustomerGroupsThread() override { TerminateAndWait(); }

  // The group names with their CustomerGroupID as Data.
  std::unique_ptr<TORVWideStringList> GroupNames;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

// Fills the page's lists: the active families' ids (sorted, unique), the
// active families as customer records in customer order, and their
// "FamilyName, AccountName" texts in the same order with the ParentID as
// Data.
class TCustomersListThread : public TLoadThread {
 public:
  TCustomersListThread(TVyDataModule& gateway, TIntegerList& activeParents,
                       TEmailCustomersList& customers, TORVWideStringList& customerNames)
      : gateway_(gateway),
        activeParents_(activeParents),
        customers_(customers),
        customerNames_(customerNames) {}
  ~TCustomersListThread() override { TerminateAndWait(); }

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TIntegerList& activeParents_;
  TEmailCustomersList& customers_;
  TORVWideStringList& customerNames_;
};

class TGroupMembersThread : public TLoadThread {
 public:
  TGroupMembersThread(TVyDataModule& gateway, int32_t customerGroupID)
      : CustomerGroupID(customerGroupID), gateway_(gateway) {}
  ~TGroupMembersThread() override { TerminateAndWait(); }

  const int32_t CustomerGroupID;
  // The members' ParentIDs, sorted and unique.
  std::unique_ptr<TIntegerList> Members;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

// Fills the page's e-mail list, newest first.
class TEmailsThread : public TLoadThread {
 public:
  TEmailsThread(TVyDataModule& gateway, TEmailsList& emails) : gateway_(gateway), emails_(emails) {}
  ~TEmailsThread() override { TerminateAndWait(); }

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
  TEmailsList& emails_;
};

class TEmailDataThread : public TLoadThread {
 public:
  TEmailDataThread(TVyDataModule& gateway, int32_t emailID) : EmailID(emailID), gateway_(gateway) {}
  ~TEmailDataThread() override { TerminateAndWait(); }

  const int32_t EmailID;
  // The attachments' paths as stored.
  std::unique_ptr<TORVWideStringList> Attachments;
  // The rich-text body, empty when there is none.
  std::string Body;

 protected:
  void Execute() override;

 private:
  TVyDataModule& gateway_;
};

}  // namespace qb
