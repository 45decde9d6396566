#include "shell/mail/mapix_session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "platform/mapi/outbox_mapi.h"
#include "recording_mapi.h"

namespace qb {
namespace {

using namespace qb::test;

class MapixSessionTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name, size_t size) {
    const std::string path = files_.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'k');
    return path;
  }

  ConfigHome home_;
  QTemporaryDir files_;
  ExtendedState state_;
  ExtendedProviderScope scope_{std::make_unique<RecordingExtendedMapi>(state_)};
};

TEST_F(MapixSessionTest, MessageGoesThroughTheOutboxInTheCallingOrder) {
  const std::string file = File("Roll.pdf", 32768);
  {
    TMapixSession session(nullptr);
    TMapixMessage m(session);
    m.AddRecipient(kRecipTo, "a; b ,c");
    m.AddRecipient(kRecipCC, "\"d@x.test\"");
    m.SetContent("Subject", "Body");
    m.SetHTMLBody("<b>ignored</b>");
    m.AddAttachment(file);
    m.Send();
    EXPECT_EQ(session.MessageCount, 1);
  }
  EXPECT_EQ(state_.Calls,
            (std::vector<std::string>{
                "MAPILogonEx 99",
                "Session.QueryIdentity",
                "Session.GetMsgStoresTable",
                "Table.SetColumns 4",
                "Table.QueryRows",
                "Session.OpenMsgStore store 20",
                "Store.GetOutboxEntryID",
                "Store.OpenFolder outbox 17",
                "Outbox.CreateMessage",
                "Session.OpenAddressBook",
                "AddrBook.ResolveName 0",
                "Message.ModifyRecipients 2 [a|1|resolved:a] [b |1|resolved:b ] [c|1|resolved:c]",
                "AddrBook.ResolveName 0",
                "Message.ModifyRecipients 2 [d@x.test\"|2|resolved:d@x.test\"]",
                "Store.GetSentItemsEntryID",
                "Session.GetDisplayName me",
                "Message.SetProps IPM.Note 8 body=Body subject=Subject sent=sent sender=me "
                "name=Office Manager",
                "Message.CreateAttach",
                "Attach.OpenDataStream 3",
                "Stream.Write 32768",
                "Stream.Commit",
                "Attach.SetProps 1 Roll.pdf -1",
                "Attach.SaveChanges",
                "Message.Submit",
                "Session.Logoff",
            }));
  EXPECT_EQ(state_.AttachmentData, std::string(32768, 'k'));
}

TEST_F(MapixSessionTest, FailuresCarryTheirPrefixAndCodeName) {
  struct Case {
    const char* op;
    HRESULT code;
    const char* message;
  };
  const Case cases[] = {
      {"LogonEx", MAPI_E_USER_CANCEL, "Extended MAPI Logon Error: MAPI_E_USER_CANCEL"},
      {"GetMsgStoresTable", MAPI_E_NO_ACCESS, "GetMsgStoresTable error: MAPI_E_NO_ACCESS"},
      {"OpenMsgStore", MAPI_E_LOGON_FAILED, "Error opening DefaultMsgStore: MAPI_E_LOGON_FAILED"},
      {"OpenFolder", MAPI_E_NOT_FOUND, "Error opening Outbox: MAPI_E_NOT_FOUND"},
      {"ResolveName", MAPI_E_AMBIGUOUS_RECIP, "ResolveName error: MAPI_E_AMBIGUOUS_RECIP"},
      {"GetSentItemsEntryID", MAPI_W_ERRORS_RETURNED,
       "Error getting SentItems props: MAPI_W_ERRORS_RETURNED"},
      {"AttachSetProps", MAPI_E_INVALID_PARAMETER,
       "Attachment.SetProps failed: MAPI_E_INVALID_PARAMETER"},
      {"Submit", 0x80040119, "SubmitMessage error: "},
  };
  const std::string file = File("a.pdf", 10);
  for (const Case& c : cases) {
    state_.Results = {{c.op, c.code}};
    try {
      TMapixSession session(nullptr);
      TMapixMessage m(session);
      m.AddRecipient(kRecipTo, "a");
      m.SetContent("s", "b");
      m.AddAttachment(file);
      m.Send();
      ADD_FAILURE() << c.op << " did not fail";
    } catch (const EMAPIException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST_F(MapixSessionTest, DefaultStoreMustBeOneRowWithAnEntry) {
  state_.StoreRows = 0;
  TMapixSession session(nullptr);
  try {
    TMapixMessage m(session);
    FAIL();
  } catch (const EMAPIException& e) {
    EXPECT_STREQ(e.what(), "Incorrect number of rows returned from MsgStoresTable.");
  }
  state_.StoreRows = 1;
  state_.StoreEntryPresent = false;
  try {
    TMapixMessage m(session);
    FAIL();
  } catch (const EMAPIException& e) {
    EXPECT_STREQ(e.what(), "DefaultStoreEID not found.");
  }
}

TEST_F(MapixSessionTest, ResolveDialogOnlyWithMapiDialogSetToOne) {
  for (const auto& [setting, flags] : {std::pair{"1", "8"}, std::pair{"2", "0"}}) {
    home_.WriteSettings(std::string("[Server]\nMAPI_DIALOG=") + setting + "\n");
    state_.Calls.clear();
    TMapixSession session(nullptr);
    TMapixMessage m(session);
    m.AddRecipient(kRecipTo, "a");
    EXPECT_EQ(state_.Calls[10], std::string("AddrBook.ResolveName ") + flags);
  }
}

TEST(OutboxMapiTest, SubmittedMessageIsFiledInSentItemsAsAnEmlFile) {
  ConfigHome home;
  QTemporaryDir files;
  const std::string file = files.path().toStdString() + "/Invoice 12.pdf";
  std::ofstream(file, std::ios::binary) << "%PDF-1.4 data";
  auto provider = std::make_unique<TOutboxMapi>();
  const std::string outbox = provider->OutboxFolder();
  const std::string sent = provider->SentItemsFolder();
  EXPECT_EQ(sent, home.Folder() + "/Mail/Sent Items");
  ExtendedProviderScope scope(std::move(provider));
  {
    TMapixSession session(nullptr);
    TMapixMessage m(session);
    m.AddRecipient(kRecipTo, "ann@x.test;bob@y.test");
    m.AddRecipient(kRecipBCC, "audit@x.test");
    m.SetContent("Invoice", "Dear Ann,\r\nplease find it attached.");
    m.AddAttachment(file);
    m.Send();
    TMapixMessage unknown(session);
    try {
      unknown.AddRecipient(kRecipTo, "Ann Lee");
      FAIL();
    } catch (const EMAPIException& e) {
      EXPECT_STREQ(e.what(), "ResolveName error: MAPI_E_NOT_FOUND");
    }
  }
  EXPECT_TRUE(QDir(QString::fromStdString(outbox)).entryList(QDir::Files).isEmpty());
  const QStringList filed = QDir(QString::fromStdString(sent)).entryList(QDir::Files);
  ASSERT_EQ(filed.size(), 1);
  EXPECT_TRUE(filed[0].endsWith(".eml"));
  std::ifstream in(sent + "/" + filed[0].toStdString(), std::ios::binary);
  const std::string eml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* part :
       {"To: ann@x.test, bob@y.test\r\n", "Bcc: audit@x.test\r\n", "Subject: Invoice\r\n",
        "\r\n\r\nDear Ann,\r\nplease find it attached.\r\n", "filename=\"Invoice 12.pdf\"",
        "JVBERi0xLjQgZGF0YQ==\r\n"}) {
    EXPECT_NE(eml.find(part), std::string::npos) << part << " in\n" << eml;
  }
}

}  // namespace
}  // namespace qb
