#pragma once
// Recording stand-ins for the two mail interfaces. Each call is logged as
// a readable line; Results forces a result code per operation name.

#include <memory>
#include <string>

#include "mail_test_support.h"

namespace qb::test {

using namespace qb::mapi;

inline std::string Text(const EntryID& e) {
  return std::string(e.begin(), e.end());
}
inline EntryID Entry(const std::string& s) {
  return EntryID(s.begin(), s.end());
}

struct ExtendedState : MapiLog {
  size_t StoreRows = 1;
  bool StoreEntryPresent = true;
  std::string OwnName = "Office Manager";
  std::string AttachmentData;
  int StreamWrites = 0;
};

class RecStream : public IStream {
 public:
  explicit RecStream(ExtendedState& s) : s_(s) {}
  HRESULT Write(const char* data, uint32_t size, uint32_t& written) override {
    ++s_.StreamWrites;
    s_.AttachmentData.append(data, size);
    written = size;
    return s_.Call("Stream.Write " + std::to_string(size), "Write");
  }
  HRESULT Commit() override { return s_.Call("Stream.Commit", "Commit"); }

 private:
  ExtendedState& s_;
};

class RecAttach : public IAttach {
 public:
  explicit RecAttach(ExtendedState& s) : s_(s) {}
  HRESULT OpenDataStream(uint32_t flags, std::unique_ptr<IStream>& stream) override {
    stream = std::make_unique<RecStream>(s_);
    return s_.Call("Attach.OpenDataStream " + std::to_string(flags), "OpenDataStream");
  }
  HRESULT SetProps(const AttachProps& p) override {
    return s_.Call("Attach.SetProps " + std::to_string(p.AttachMethod) + " " + p.LongFileName +
                       " " + std::to_string(p.RenderingPosition),
                   "AttachSetProps");
  }
  HRESULT SaveChanges() override { return s_.Call("Attach.SaveChanges", "SaveChanges"); }

 private:
  ExtendedState& s_;
};

class RecMessage : public IMessage {
 public:
  explicit RecMessage(ExtendedState& s) : s_(s) {}
  HRESULT ModifyRecipients(uint32_t flags, const AdrList& list) override {
    std::string line = "Message.ModifyRecipients " + std::to_string(flags);
    for (const AdrEntry& e : list) {
      line +=
          " [" + e.DisplayName + "|" + std::to_string(e.RecipientType) + "|" + e.EmailAddress + "]";
    }
    return s_.Call(line, "ModifyRecipients");
  }
  HRESULT SetProps(const MessageProps& p) override {
    return s_.Call("Message.SetProps " + p.MessageClass + " " + std::to_string(p.MessageFlags) +
                       " body=" + p.Body + " subject=" + p.Subject +
                       " sent=" + Text(p.SentMailEntryID) + " sender=" + Text(p.SenderEntryID) +
                       " name=" + p.SentRepresentingName,
                   "SetProps");
  }
  HRESULT CreateAttach(std::unique_ptr<IAttach>& attach) override {
    attach = std::make_unique<RecAttach>(s_);
    return s_.Call("Message.CreateAttach", "CreateAttach");
  }
  HRESULT SubmitMessage(uint32_t) override { return s_.Call("Message.Submit", "Submit"); }

 private:
  ExtendedState& s_;
};

class RecFolder : public IMAPIFolder {
 public:
  explicit RecFolder(ExtendedState& s) : s_(s) {}
  HRESULT CreateMessage(std::unique_ptr<IMessage>& message) override {
    message = std::make_unique<RecMessage>(s_);
    return s_.Call("Outbox.CreateMessage", "CreateMessage");
  }

 private:
  ExtendedState& s_;
};

class RecStore : public IMsgStore {
 public:
  explicit RecStore(ExtendedState& s) : s_(s) {}
  HRESULT GetOutboxEntryID(EntryID& e) override {
    e = Entry("outbox");
    return s_.Call("Store.GetOutboxEntryID", "GetOutboxEntryID");
  }
  HRESULT GetSentItemsEntryID(EntryID& e) override {
    e = Entry("sent");
    return s_.Call("Store.GetSentItemsEntryID", "GetSentItemsEntryID");
  }
  HRESULT OpenFolder(const EntryID& e, uint32_t flags,
                     std::unique_ptr<IMAPIFolder>& folder) override {
    folder = std::make_unique<RecFolder>(s_);
    return s_.Call("Store.OpenFolder " + Text(e) + " " + std::to_string(flags), "OpenFolder");
  }

 private:
  ExtendedState& s_;
};

class RecTable : public IMAPITable {
 public:
  explicit RecTable(ExtendedState& s) : s_(s) {}
  HRESULT SetColumns(const std::vector<uint32_t>& tags) override {
    return s_.Call("Table.SetColumns " + std::to_string(tags.size()), "SetColumns");
  }
  HRESULT QueryDefaultStoreRows(std::vector<StoreRow>& rows) override {
    rows.assign(s_.StoreRows,
                StoreRow{"Personal Folders",
                         s_.StoreEntryPresent ? std::optional(Entry("store")) : std::nullopt});
    return s_.Call("Table.QueryRows", "QueryRows");
  }

 private:
  ExtendedState& s_;
};

class RecBook : public IAddrBook {
 public:
  explicit RecBook(ExtendedState& s) : s_(s) {}
  HRESULT ResolveName(QWidget*, uint32_t flags, AdrList& list) override {
    for (AdrEntry& e : list) {
      e.EmailAddress = "resolved:" + e.DisplayName;
    }
    return s_.Call("AddrBook.ResolveName " + std::to_string(flags), "ResolveName");
  }

 private:
  ExtendedState& s_;
};

class RecSession : public IMAPISession {
 public:
  explicit RecSession(ExtendedState& s) : s_(s) {}
  HRESULT QueryIdentity(EntryID& e) override {
    e = Entry("me");
    return s_.Call("Session.QueryIdentity", "QueryIdentity");
  }
  HRESULT GetMsgStoresTable(uint32_t, std::unique_ptr<IMAPITable>& table) override {
    table = std::make_unique<RecTable>(s_);
    return s_.Call("Session.GetMsgStoresTable", "GetMsgStoresTable");
  }
  HRESULT OpenMsgStore(QWidget*, const EntryID& e, uint32_t flags,
                       std::unique_ptr<IMsgStore>& store) override {
    store = std::make_unique<RecStore>(s_);
    return s_.Call("Session.OpenMsgStore " + Text(e) + " " + std::to_string(flags), "OpenMsgStore");
  }
  HRESULT OpenAddressBook(QWidget*, std::unique_ptr<IAddrBook>& book) override {
    book = std::make_unique<RecBook>(s_);
    return s_.Call("Session.OpenAddressBook", "OpenAddressBook");
  }
  HRESULT GetDisplayName(const EntryID& e, std::string& name) override {
    name = s_.OwnName;
    return s_.Call("Session.GetDisplayName " + Text(e), "GetDisplayName");
  }
  HRESULT Logoff(QWidget*, uint32_t) override { return s_.Call("Session.Logoff", "Logoff"); }

 private:
  ExtendedState& s_;
};

class RecordingExtendedMapi : public IExtendedMapi {
 public:
  explicit RecordingExtendedMapi(ExtendedState& s) : s_(s) {}
  HRESULT Initialize() override { return s_.Call("MAPIInitialize", "Initialize"); }
  void Uninitialize() override { s_.Call("MAPIUninitialize", "Uninitialize"); }
  HRESULT LogonEx(QWidget*, const std::string&, const std::string&, uint32_t flags,
                  std::unique_ptr<IMAPISession>& session) override {
    const HRESULT rc = s_.Call("MAPILogonEx " + std::to_string(flags), "LogonEx");
    if (rc == S_OK) {
      session = std::make_unique<RecSession>(s_);
    }
    return rc;
  }

 private:
  ExtendedState& s_;
};

struct SimpleState : MapiLog {
  std::vector<MapiMessage> Sent;
};

class RecordingSimpleMapi : public ISimpleMapi {
 public:
  explicit RecordingSimpleMapi(SimpleState& s) : s_(s) {}
  uint32_t Logon(QWidget*, const std::string& profile, const std::string&, uint32_t flags,
                 LHANDLE& session) override {
    session = 77;
    return s_.Call("MAPILogon [" + profile + "] " + std::to_string(flags), "Logon");
  }
  uint32_t Logoff(LHANDLE session, QWidget*, uint32_t) override {
    return s_.Call("MAPILogoff " + std::to_string(session), "Logoff");
  }
  uint32_t ResolveName(LHANDLE, QWidget*, const std::string& name, uint32_t,
                       MapiRecipDesc& recip) override {
    recip.Name = name;
    recip.Address = "SMTP:" + name;
    return s_.Call("MAPIResolveName " + name, "ResolveName:" + name);
  }
  uint32_t SendMail(LHANDLE session, QWidget*, const MapiMessage& message,
                    uint32_t flags) override {
    const uint32_t rc = s_.Call(
        "MAPISendMail " + std::to_string(session) + " " + std::to_string(flags), "SendMail");
    if (rc == 0) {
      s_.Sent.push_back(message);
    }
    return rc;
  }

 private:
  SimpleState& s_;
};

// Installs a provider for the test's lifetime.
class ExtendedProviderScope {
 public:
  explicit ExtendedProviderScope(std::unique_ptr<IExtendedMapi> p)
      : old_(SetExtendedMapi(std::move(p))) {}
  ~ExtendedProviderScope() { SetExtendedMapi(std::move(old_)); }

 private:
  std::unique_ptr<IExtendedMapi> old_;
};

class SimpleProviderScope {
 public:
  explicit SimpleProviderScope(std::unique_ptr<ISimpleMapi> p)
      : old_(SetSimpleMapi(std::move(p))) {}
  ~SimpleProviderScope() { SetSimpleMapi(std::move(old_)); }

 private:
  std::unique_ptr<ISimpleMapi> old_;
};

}  // namespace qb::test
