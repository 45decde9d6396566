#include "platform/mapi/outbox_mapi.h"

#include <pwd.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

#include "core/settings_file.h"
#include "platform/mapi/mime_writer.h"
#include "platform/rtl/exception.h"

namespace qb::mapi {

namespace {

const std::string kStoreEntry = "store:local";
const std::string kOutboxEntry = "folder:Outbox";
const std::string kSentEntry = "folder:Sent Items";

EntryID Entry(const std::string& text) {
  return EntryID(text.begin(), text.end());
}
std::string EntryText(const EntryID& e) {
  return std::string(e.begin(), e.end());
}

struct Identity {
  std::string Name;
  std::string Address;
};

Identity OwnIdentity() {
  Identity id;
  std::string login = "user";
  if (const passwd* pw = getpwuid(getuid())) {
    login = pw->pw_name;
    const std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    id.Name = gecos.substr(0, gecos.find(','));
  }
  if (id.Name.empty()) {
    id.Name = login;
  }
  id.Address = login + "@" + LocalHostName();
  return id;
}

class TOutboxStream : public IStream {
 public:
  explicit TOutboxStream(std::string& target) : target_(target) {}
  HRESULT Write(const char* data, uint32_t size, uint32_t& written) override {
    buffer_.append(data, size);
    written = size;
    return S_OK;
  }
  HRESULT Commit() override {
    target_ = buffer_;
    return S_OK;
  }

 private:
  std::string& target_;
  std::string buffer_;
};

class TOutboxAttach : public IAttach {
 public:
  explicit TOutboxAttach(TMimeAttachment& target) : target_(target) {}
  HRESULT OpenDataStream(uint32_t, std::unique_ptr<IStream>& stream) override {
    stream = std::make_unique<TOutboxStream>(data_);
    return S_OK;
  }
  HRESULT SetProps(const AttachProps& props) override {
    fileName_ = props.LongFileName;
    return S_OK;
  }
  HRESULT SaveChanges() override {
    target_.FileName = fileName_.empty() ? "attachment" : fileName_;
    target_.Data = data_;
    target_.Loaded = true;
    return S_OK;
  }

 private:
  TMimeAttachment& target_;
  std::string data_;
  std::string fileName_;
};

class TOutboxMessage : public IMessage {
 public:
  TOutboxMessage(std::string outbox, std::string sentItems, Identity identity)
      : outbox_(std::move(outbox)), sentItems_(std::move(sentItems)) {
    mime_.From = {identity.Name, identity.Address};
  }

  HRESULT ModifyRecipients(uint32_t, const AdrList& list) override {
    for (const AdrEntry& e : list) {
      const TMailAddress a{"", e.EmailAddress};
      if (e.RecipientType == MAPI_CC) {
        mime_.Cc.push_back(a);
      } else if (e.RecipientType == MAPI_BCC) {
        mime_.Bcc.push_back(a);
      } else if (e.RecipientType == MAPI_TO) {
        mime_.To.push_back(a);
      }
    }
    return S_OK;
  }

  HRESULT SetProps(const MessageProps& props) override {
    mime_.Subject = props.Subject;
    if (!props.SentRepresentingName.empty()) {
      mime_.From.Name = props.SentRepresentingName;
    }
    mime_.TextParts = {{"text/plain", "7bit", props.Body}};
    sentToSentItems_ = !props.SentMailEntryID.empty();
    return S_OK;
  }

  HRESULT CreateAttach(std::unique_ptr<IAttach>& attach) override {
    pending_.push_back(std::make_unique<TMimeAttachment>());
    attach = std::make_unique<TOutboxAttach>(*pending_.back());
    return S_OK;
  }

  HRESULT SubmitMessage(uint32_t) override {
    if (mime_.To.empty() && mime_.Cc.empty() && mime_.Bcc.empty()) {
      return MAPI_E_NO_RECIPIENTS;
    }
    for (const auto& a : pending_) {
      mime_.Attachments.push_back(*a);
    }
    const std::string name =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-")).toStdString() +
        QUuid::createUuid().toString(QUuid::Id128).left(12).toStdString() + ".eml";
    try {
      const std::string data = WriteMimeMessage(mime_);
      const QString outPath = QString::fromStdString(outbox_ + "/" + name);
      if (!QDir().mkpath(QString::fromStdString(outbox_))) {
        return MAPI_E_NO_ACCESS;
      }
      QSaveFile file(outPath);
      if (!file.open(QIODevice::WriteOnly) ||
          file.write(data.data(), static_cast<qint64>(data.size())) !=
              static_cast<qint64>(data.size()) ||
          !file.commit()) {
        return MAPI_E_NO_ACCESS;
      }
      // Handing over is the spooler's part: file the message in Sent Items.
      if (sentToSentItems_ && QDir().mkpath(QString::fromStdString(sentItems_))) {
        QFile::rename(outPath, QString::fromStdString(sentItems_ + "/" + name));
      }
    } catch (const Exception&) {
      return MAPI_E_CALL_FAILED;
    }
    return S_OK;
  }

 private:
  std::string outbox_;
  std::string sentItems_;
  TMimeMessage mime_;
  std::vector<std::unique_ptr<TMimeAttachment>> pending_;
  bool sentToSentItems_ = false;
};

class TOutboxFolder : public IMAPIFolder {
 public:
  TOutboxFolder(std::string outbox, std::string sentItems, Identity identity)
      : outbox_(std::move(outbox)),
        sentItems_(std::move(sentItems)),
        identity_(std::move(identity)) {}
  HRESULT CreateMessage(std::unique_ptr<IMessage>& message) override {
    message = std::make_unique<TOutboxMessage>(outbox_, sentItems_, identity_);
    return S_OK;
  }

 private:
  std::string outbox_;
  std::string sentItems_;
  Identity identity_;
};

class TOutboxStore : public IMsgStore {
 public:
  TOutboxStore(const TOutboxMapi& owner, Identity identity)
      : owner_(owner), identity_(std::move(identity)) {}
  HRESULT GetOutboxEntryID(EntryID& entry) override {
    entry = Entry(kOutboxEntry);
    return S_OK;
  }
  HRESULT GetSentItemsEntryID(EntryID& entry) override {
    entry = Entry(kSentEntry);
    return S_OK;
  }
  HRESULT OpenFolder(const EntryID& entry, uint32_t,
                     std::unique_ptr<IMAPIFolder>& folder) override {
    if (EntryText(entry) != kOutboxEntry) {
      return MAPI_E_NOT_FOUND;
    }
    folder =
        std::make_unique<TOutboxFolder>(owner_.OutboxFolder(), owner_.SentItemsFolder(), identity_);
    return S_OK;
  }

 private:
  const TOutboxMapi& owner_;
  Identity identity_;
};

class TStoresTable : public IMAPITable {
 public:
  HRESULT SetColumns(const std::vector<uint32_t>&) override { return S_OK; }
  HRESULT QueryDefaultStoreRows(std::vector<StoreRow>& rows) override {
    rows = {StoreRow{"Local Outbox", Entry(kStoreEntry)}};
    return S_OK;
  }
};

class TAddressBook : public IAddrBook {
 public:
  HRESULT ResolveName(QWidget*, uint32_t, AdrList& list) override {
    for (AdrEntry& e : list) {
      const std::vector<TMailAddress> found = ParseAddressList(e.DisplayName);
      if (found.size() != 1 || !IsPlainAddress(found.front().Address)) {
        return found.size() > 1 ? MAPI_E_AMBIGUOUS_RECIP : MAPI_E_NOT_FOUND;
      }
      e.EmailAddress = found.front().Address;
      e.Entry = Entry("SMTP:" + e.EmailAddress);
    }
    return S_OK;
  }
};

class TOutboxSession : public IMAPISession {
 public:
  explicit TOutboxSession(const TOutboxMapi& owner) : owner_(owner), identity_(OwnIdentity()) {}

  HRESULT QueryIdentity(EntryID& entry) override {
    entry = Entry("SMTP:" + identity_.Address);
    return S_OK;
  }
  HRESULT GetMsgStoresTable(uint32_t, std::unique_ptr<IMAPITable>& table) override {
    table = std::make_unique<TStoresTable>();
    return S_OK;
  }
  HRESULT OpenMsgStore(QWidget*, const EntryID& entry, uint32_t,
                       std::unique_ptr<IMsgStore>& store) override {
    if (EntryText(entry) != kStoreEntry) {
      return MAPI_E_NOT_FOUND;
    }
    store = std::make_unique<TOutboxStore>(owner_, identity_);
    return S_OK;
  }
  HRESULT OpenAddressBook(QWidget*, std::unique_ptr<IAddrBook>& book) override {
    book = std::make_unique<TAddressBook>();
    return S_OK;
  }
  HRESULT GetDisplayName(const EntryID& entry, std::string& name) override {
    if (EntryText(entry) != "SMTP:" + identity_.Address) {
      return MAPI_E_NOT_FOUND;
    }
    name = identity_.Name;
    return S_OK;
  }
  HRESULT Logoff(QWidget*, uint32_t) override { return S_OK; }

 private:
  const TOutboxMapi& owner_;
  Identity identity_;
};

}  // namespace

TOutboxMapi::TOutboxMapi(std::string mailFolder)
    : mailFolder_(mailFolder.empty() ? DefaultMailFolder() : std::move(mailFolder)) {}

std::string TOutboxMapi::DefaultMailFolder() {
  return SettingsFolder() + "/Mail";
}

std::string TOutboxMapi::OutboxFolder() const {
  return mailFolder_ + "/Outbox";
}
std::string TOutboxMapi::SentItemsFolder() const {
  return mailFolder_ + "/Sent Items";
}

HRESULT TOutboxMapi::Initialize() {
  return S_OK;
}

HRESULT TOutboxMapi::LogonEx(QWidget*, const std::string&, const std::string&, uint32_t,
                             std::unique_ptr<IMAPISession>& session) {
  session = std::make_unique<TOutboxSession>(*this);
  return S_OK;
}

}  // namespace qb::mapi
