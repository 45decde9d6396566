#pragma once
// The extended mail interface the Outbox-based mail session talks to: a
// logon with a default message store (Outbox and Sent Items), an address
// book and messages with recipients, properties and attachment streams.
// Every operation returns the interface's result code; objects come back
// through out-parameters. A provider implements it (the local outbox by
// default, a recording one in tests).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mapi/mapi_codes.h"

class QWidget;

namespace qb::mapi {

using EntryID = std::vector<uint8_t>;

// One recipient entry of an address list: what the caller asks for
// (display name and type) and, once resolved, the address and entry.
struct AdrEntry {
  std::string DisplayName;
  uint32_t RecipientType = MAPI_TO;
  std::string EmailAddress;
  EntryID Entry;
};
using AdrList = std::vector<AdrEntry>;

// A row of the message-stores table with the columns the session asks for.
struct StoreRow {
  std::string ProviderDisplay;
  std::optional<EntryID> EntryId;
};

// The properties a new message is given in one call.
struct MessageProps {
  std::string MessageClass;
  uint32_t MessageFlags = 0;
  std::string Body;
  std::string Subject;
  EntryID SentMailEntryID;
  EntryID SenderEntryID;
  std::string SentRepresentingName;
};

struct AttachProps {
  uint32_t AttachMethod = ATTACH_BY_VALUE;
  std::string LongFileName;
  int32_t RenderingPosition = -1;
};

class IStream {
 public:
  virtual ~IStream() = default;
  virtual HRESULT Write(const char* data, uint32_t size, uint32_t& written) = 0;
  virtual HRESULT Commit() = 0;
};

class IAttach {
 public:
  virtual ~IAttach() = default;
  // The attachment's data property as a stream (flags MAPI_CREATE, MAPI_MODIFY).
  virtual HRESULT OpenDataStream(uint32_t flags, std::unique_ptr<IStream>& stream) = 0;
  virtual HRESULT SetProps(const AttachProps& props) = 0;
  virtual HRESULT SaveChanges() = 0;
};

class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual HRESULT ModifyRecipients(uint32_t flags, const AdrList& list) = 0;
  virtual HRESULT SetProps(const MessageProps& props) = 0;
  virtual HRESULT CreateAttach(std::unique_ptr<IAttach>& attach) = 0;
  virtual HRESULT SubmitMessage(uint32_t flags) = 0;
};

class IMAPIFolder {
 public:
  virtual ~IMAPIFolder() = default;
  virtual HRESULT CreateMessage(std::unique_ptr<IMessage>& message) = 0;
};

class IMsgStore {
 public:
  virtual ~IMsgStore() = default;
  virtual HRESULT GetOutboxEntryID(EntryID& entry) = 0;
  // May answer MAPI_W_ERRORS_RETURNED when the value is missing.
  virtual HRESULT GetSentItemsEntryID(EntryID& entry) = 0;
  virtual HRESULT OpenFolder(const EntryID& entry, uint32_t flags,
                             std::unique_ptr<IMAPIFolder>& folder) = 0;
};

class IMAPITable {
 public:
  virtual ~IMAPITable() = default;
  virtual HRESULT SetColumns(const std::vector<uint32_t>& tags) = 0;
  // Every row whose default-store flag exists and is true.
  virtual HRESULT QueryDefaultStoreRows(std::vector<StoreRow>& rows) = 0;
};

class IAddrBook {
 public:
  virtual ~IAddrBook() = default;
  // Resolves the list in place.
  virtual HRESULT ResolveName(QWidget* parent, uint32_t flags, AdrList& list) = 0;
};

class IMAPISession {
 public:
  virtual ~IMAPISession() = default;
  virtual HRESULT QueryIdentity(EntryID& entry) = 0;
  virtual HRESULT GetMsgStoresTable(uint32_t flags, std::unique_ptr<IMAPITable>& table) = 0;
  virtual HRESULT OpenMsgStore(QWidget* parent, const EntryID& entry, uint32_t flags,
                               std::unique_ptr<IMsgStore>& store) = 0;
  virtual HRESULT OpenAddressBook(QWidget* parent, std::unique_ptr<IAddrBook>& book) = 0;
  // The display name of a mail user (the identity), MAPI_E_NOT_FOUND when
  // it cannot be opened or has none.
  virtual HRESULT GetDisplayName(const EntryID& entry, std::string& name) = 0;
  virtual HRESULT Logoff(QWidget* parent, uint32_t flags) = 0;
};

class IExtendedMapi {
 public:
  virtual ~IExtendedMapi() = default;
  virtual HRESULT Initialize() = 0;
  virtual void Uninitialize() = 0;
  virtual HRESULT LogonEx(QWidget* parent, const std::string& profile, const std::string& password,
                          uint32_t flags, std::unique_ptr<IMAPISession>& session) = 0;
};

// The provider in use: the one installed, else the local outbox.
IExtendedMapi& ExtendedMapi();
// Installs a provider (null restores the default); returns the previous one.
std::unique_ptr<IExtendedMapi> SetExtendedMapi(std::unique_ptr<IExtendedMapi> provider);

}  // namespace qb::mapi
