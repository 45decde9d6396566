#pragma once
// Mail through the extended interface: messages are created in the Outbox
// of the default message store, carry the user's identity, are filed in
// Sent Items once sent and are submitted to the spooler.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mapi/extended_mapi.h"
#include "platform/rtl/exception.h"
#include "shell/mail/mapi_session.h"

namespace qb {

class EMAPIException : public Exception {
  using Exception::Exception;
};

// Raises EMAPIException "<prefix><code name>" unless code is 0.
void CheckMAPIResult(mapi::HRESULT code, const std::string& prefix);

class TMapixFolder {
 public:
  explicit TMapixFolder(std::unique_ptr<mapi::IMAPIFolder> folder) : Folder(std::move(folder)) {}
  std::unique_ptr<mapi::IMAPIFolder> Folder;
};

class TMapixMsgStore {
 public:
  explicit TMapixMsgStore(std::unique_ptr<mapi::IMsgStore> store) : Store(std::move(store)) {}
  TMapixFolder& GetOutbox();
  const mapi::EntryID& GetSentItemsEntryID();

  std::unique_ptr<mapi::IMsgStore> Store;

 private:
  std::unique_ptr<TMapixFolder> outbox_;
  bool haveSentItems_ = false;
  mapi::EntryID sentItemsEntryID_;
};

class TMapixSession;

class TMapixAddrBook {
 public:
  TMapixAddrBook(std::unique_ptr<mapi::IAddrBook> book, TMapixSession& session)
      : Book(std::move(book)), session_(session) {}
  void ResolveNames(mapi::AdrList& list);

  std::unique_ptr<mapi::IAddrBook> Book;

 private:
  TMapixSession& session_;
};

class TMapixSession : public TMapiSessionAbstract {
 public:
  explicit TMapixSession(QWidget* parentWnd);
  ~TMapixSession() override;

  TMapixMsgStore& GetMsgStore();
  TMapixAddrBook& GetAddrBook();
  const std::string& GetOwnName();

  std::unique_ptr<mapi::IMAPISession> Session;
  mapi::EntryID OwnEntryID;
  bool AllowResolveDialog = false;

 private:
  std::unique_ptr<TMapixMsgStore> MsgStore;
  std::unique_ptr<TMapixAddrBook> AddrBook;
  std::string OwnName;
};

class TMapixMessage : public TMapiMessageAbstract {
 public:
  // Raises EInvalidCast for a session of another transport.
  explicit TMapixMessage(TMapiSessionAbstract& session);

  void AddRecipient(uint8_t kind, const std::string& addresses) override;
  void SetContent(const std::string& subject, const std::string& body) override;
  void AddAttachment(const std::string& fileName) override;
  void Send() override;

 private:
  TMapixSession& Session;
  std::unique_ptr<mapi::IMessage> Message;
  std::vector<mapi::AdrList> AddressLists;
  std::vector<std::unique_ptr<mapi::IAttach>> AttachmentObjects;
};

}  // namespace qb
