#include "shell/mail/mapix_session.h"

#include <array>
#include <fstream>

#include "core/settings_file.h"
#include "platform/mapi/mime_writer.h"

namespace qb {

namespace {

using namespace qb::mapi;

// Property tags of the message-stores table's columns.
constexpr uint32_t PR_PROVIDER_DISPLAY = 0x3006001E;
constexpr uint32_t PR_ENTRYID = 0x0FFF0102;
constexpr uint32_t PR_MDB_PROVIDER = 0x34140102;
constexpr uint32_t PR_RESOURCE_FLAGS = 0x30090003;

constexpr size_t kCopyBlock = 32768;

const char* CodeName(HRESULT code) {
  switch (code) {
    case MAPI_W_ERRORS_RETURNED:
      return "MAPI_W_ERRORS_RETURNED";
    case MAPI_E_NOT_FOUND:
      return "MAPI_E_NOT_FOUND";
    case MAPI_E_LOGON_FAILED:
      return "MAPI_E_LOGON_FAILED";
    case MAPI_E_USER_CANCEL:
      return "MAPI_E_USER_CANCEL";
    case MAPI_E_UNKNOWN_CPID:
      return "MAPI_E_UNKNOWN_CPID";
    case MAPI_E_UNKNOWN_LCID:
      return "MAPI_E_UNKNOWN_LCID";
    case MAPI_E_TIMEOUT:
      return "MAPI_E_TIMEOUT";
    case MAPI_E_NO_RECIPIENTS:
      return "MAPI_E_NO_RECIPIENTS";
    case MAPI_E_AMBIGUOUS_RECIP:
      return "MAPI_E_AMBIGUOUS_RECIP";
    case MAPI_E_NO_ACCESS:
      return "MAPI_E_NO_ACCESS";
    case MAPI_E_INVALID_PARAMETER:
      return "MAPI_E_INVALID_PARAMETER";
    default:
      return "";
  }
}

}  // namespace

void CheckMAPIResult(HRESULT code, const std::string& prefix) {
  if (code != S_OK) {
    throw EMAPIException(prefix + CodeName(code));
  }
}

TMapixFolder& TMapixMsgStore::GetOutbox() {
  if (!outbox_) {
    EntryID entry;
    CheckMAPIResult(Store->GetOutboxEntryID(entry), "Error getting Outbox: ");
    std::unique_ptr<IMAPIFolder> folder;
    const HRESULT rc = Store->OpenFolder(entry, MAPI_BEST_ACCESS | MAPI_MODIFY, folder);
    if (rc != S_OK) {
      folder.reset();
    }
    CheckMAPIResult(rc, "Error opening Outbox: ");
    outbox_ = std::make_unique<TMapixFolder>(std::move(folder));
  }
  return *outbox_;
}

const EntryID& TMapixMsgStore::GetSentItemsEntryID() {
  if (!haveSentItems_) {
    EntryID entry;
    CheckMAPIResult(Store->GetSentItemsEntryID(entry), "Error getting SentItems props: ");
    sentItemsEntryID_ = std::move(entry);
    haveSentItems_ = true;
  }
  return sentItemsEntryID_;
}

void TMapixAddrBook::ResolveNames(AdrList& list) {
  CheckMAPIResult(
      Book->ResolveName(session_.ParentWnd, session_.AllowResolveDialog ? MAPI_DIALOG : 0, list),
      "ResolveName error: ");
}

TMapixSession::TMapixSession(QWidget* parentWnd) : TMapiSessionAbstract(parentWnd) {
  AllowResolveDialog =
      TSettingsFile(SettingsFileName()).ReadInteger("Server", "MAPI_DIALOG", 0) == 1;
  CheckMAPIResult(ExtendedMapi().LogonEx(
                      parentWnd, "", "",
                      MAPI_USE_DEFAULT | MAPI_EXTENDED | MAPI_NEW_SESSION | MAPI_LOGON_UI, Session),
                  "Extended MAPI Logon Error: ");
  Session->QueryIdentity(OwnEntryID);
}

TMapixSession::~TMapixSession() {
  AddrBook.reset();
  MsgStore.reset();
  if (Session) {
    Session->Logoff(nullptr, 0);
  }
}

TMapixMsgStore& TMapixSession::GetMsgStore() {
  if (!MsgStore) {
    std::unique_ptr<IMAPITable> table;
    CheckMAPIResult(Session->GetMsgStoresTable(0, table), "GetMsgStoresTable error: ");
    CheckMAPIResult(
        table->SetColumns({PR_PROVIDER_DISPLAY, PR_ENTRYID, PR_MDB_PROVIDER, PR_RESOURCE_FLAGS}),
        "MsgStoresTable.SetColumns error: ");
    std::vector<StoreRow> rows;
    CheckMAPIResult(table->QueryDefaultStoreRows(rows), "Error querying MsgStoresTable: ");
    if (rows.size() != 1) {
      throw EMAPIException("Incorrect number of rows returned from MsgStoresTable.");
    }
    if (!rows.front().EntryId) {
      throw EMAPIException("DefaultStoreEID not found.");
    }
    std::unique_ptr<IMsgStore> store;
    const HRESULT rc = Session->OpenMsgStore(ParentWnd, *rows.front().EntryId,
                                             MDB_WRITE | MAPI_BEST_ACCESS, store);
    if (rc != S_OK) {
      store.reset();
    }
    CheckMAPIResult(rc, "Error opening DefaultMsgStore: ");
    MsgStore = std::make_unique<TMapixMsgStore>(std::move(store));
  }
  return *MsgStore;
}

TMapixAddrBook& TMapixSession::GetAddrBook() {
  if (!AddrBook) {
    std::unique_ptr<IAddrBook> book;
    CheckMAPIResult(Session->OpenAddressBook(ParentWnd, book), "Error opening AddressBook: ");
    AddrBook = std::make_unique<TMapixAddrBook>(std::move(book), *this);
  }
  return *AddrBook;
}

const std::string& TMapixSession::GetOwnName() {
  if (OwnName.empty()) {
    std::string name;
    if (Session->GetDisplayName(OwnEntryID, name) == S_OK) {
      // At most 63 characters, cut between characters.
      size_t chars = 0;
      size_t i = 0;
      for (; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && chars++ == 63) {
          break;
        }
      }
      OwnName = name.substr(0, i);
    }
  }
  return OwnName;
}

TMapixMessage::TMapixMessage(TMapiSessionAbstract& session)
    : Session([&session]() -> TMapixSession& {
        auto* s = dynamic_cast<TMapixSession*>(&session);
        if (!s) {
          throw EInvalidCast();
        }
        return *s;
      }()) {
  TMapixFolder& outbox = Session.GetMsgStore().GetOutbox();
  CheckMAPIResult(outbox.Folder->CreateMessage(Message), "CreateMessage error: ");
}

void TMapixMessage::AddRecipient(uint8_t kind, const std::string& addresses) {
  uint32_t type = MAPI_ORIG;
  switch (kind) {
    case kRecipTo:
      type = MAPI_TO;
      break;
    case kRecipCC:
      type = MAPI_CC;
      break;
    case kRecipBCC:
      type = MAPI_BCC;
      break;
    default:
      break;
  }
  AdrList list;
  for (std::string& a : SplitMapiAddresses(addresses)) {
    list.push_back(AdrEntry{std::move(a), type, {}, {}});
  }
  Session.GetAddrBook().ResolveNames(list);
  Message->ModifyRecipients(MODRECIP_ADD, list);
  AddressLists.push_back(std::move(list));
}

void TMapixMessage::SetContent(const std::string& subject, const std::string& body) {
  MessageProps props;
  props.MessageClass = "IPM.Note";
  props.MessageFlags = MSGFLAG_UNSENT;
  props.Body = body;
  props.Subject = subject;
  props.SentMailEntryID = Session.GetMsgStore().GetSentItemsEntryID();
  props.SenderEntryID = Session.OwnEntryID;
  props.SentRepresentingName = Session.GetOwnName();
  CheckMAPIResult(Message->SetProps(props), "MapiMessage.SetProps failed: ");
}

void TMapixMessage::AddAttachment(const std::string& fileName) {
  std::unique_ptr<IAttach> attach;
  CheckMAPIResult(Message->CreateAttach(attach), "CreateAttach error: ");
  AttachmentObjects.push_back(std::move(attach));
  IAttach& a = *AttachmentObjects.back();
  std::unique_ptr<IStream> stream;
  CheckMAPIResult(a.OpenDataStream(MAPI_CREATE | MAPI_MODIFY, stream), "OpenProperty error: ");
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    throw EInOutError(2, "Cannot open file \"" + fileName + "\". No such file or directory");
  }
  std::array<char, kCopyBlock> block{};
  for (;;) {
    in.read(block.data(), block.size());
    const auto got = static_cast<uint32_t>(in.gcount());
    if (got > 0) {
      uint32_t written = 0;
      CheckMAPIResult(stream->Write(block.data(), got, written), "Stream.Write error: ");
    }
    if (got < kCopyBlock) {
      break;
    }
  }
  CheckMAPIResult(stream->Commit(), "Stream.Commit error: ");
  const size_t slash = fileName.find_last_of("\\/");
  AttachProps props;
  props.AttachMethod = ATTACH_BY_VALUE;
  props.LongFileName = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  props.RenderingPosition = -1;
  CheckMAPIResult(a.SetProps(props), "Attachment.SetProps failed: ");
  CheckMAPIResult(a.SaveChanges(), "Attachment.SaveChanges error: ");
}

void TMapixMessage::Send() {
  CheckMAPIResult(Message->SubmitMessage(0), "SubmitMessage error: ");
  Session.IncMessageCount();
}

}  // namespace qb
