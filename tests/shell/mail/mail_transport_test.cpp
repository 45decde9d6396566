#include "shell/mail/mail_transport.h"

#include <gtest/gtest.h>
#include <QMessageBox>
#include <set>

#include "platform/ado/recordset_builder.h"
#include "recording_mapi.h"
#include "shell/controls/widget_test_helpers.h"
#include "shell/mail/mapix_session.h"
#include "shell/mail/smtp_session.h"

namespace qb {
namespace {

using namespace qb::test;

// Service options with UseSMTP and the SMTP string options of a server.
TRecordsetSource Options(bool useSMTP, int port = 25, const std::string& maxSend = "") {
  return [=](const std::string& sql) {
    RecordsetBuilder b;
    if (sql.find("FROM ServiceStringOptions") != std::string::npos) {
      b.AddField({"OptionName", DataType::VarWChar, 30});
      b.AddField({"OptionValue", DataType::VarWChar, 250});
      b.AddRow({Variant("SMTPHost"), Variant("127.0.0.1")});
      b.AddRow({Variant("SMTPPort"), Variant(std::to_string(port))});
      b.AddRow({Variant("SMTPSenderAddress"), Variant("office@stars.test")});
      if (!maxSend.empty()) {
        b.AddRow({Variant("MaxSendPerSMTPSession"), Variant(maxSend)});
      }
    } else if (sql.find("SELECT OptionValue") == 0) {
      b.AddField({"OptionValue", DataType::Boolean});
      if (sql.find("'UseSMTP'") != std::string::npos) {
        b.AddRow({Variant(useSMTP)});
      }
    } else {
      b.AddField({"OptionName", DataType::VarWChar, 30});
      if (useSMTP) {
        b.AddRow({Variant("UseSMTP")});
      }
    }
    return b.Finish();
  };
}

const char* kMailKey = "[HKEY_LOCAL_MACHINE\\Software\\Clients\\Mail]\n@=";

TEST(MailTransportTest, ChoiceFollowsUseSMTPThenTheDefaultMailClient) {
  ConfigHome home;
  struct Case {
    bool useSMTP;
    std::string registry;
    TMailTransport expected;
  };
  const Case cases[] = {
      {true, std::string(kMailKey) + "Microsoft Outlook\n", TMailTransport::mtSMTP},
      {false, std::string(kMailKey) + "MICROSOFT outlook\n", TMailTransport::mtExtendedMAPI},
      {false, std::string(kMailKey) + "Mozilla Thunderbird\n", TMailTransport::mtSimpleMAPI},
      {false, "", TMailTransport::mtSimpleMAPI},
      {false, std::string(kMailKey) + "Microsoft Outlook" + std::string(50, ' ') + "x\n",
       TMailTransport::mtSimpleMAPI},
  };
  for (const Case& c : cases) {
    home.WriteRegistry(c.registry);
    TSMTPSettings settings;
    settings.SMTPHost = "stale";
    EXPECT_EQ(ChooseMailTransport(Options(c.useSMTP), settings), c.expected) << c.registry;
    EXPECT_EQ(settings.SMTPHost, c.useSMTP ? "127.0.0.1" : "stale");
  }
  TSMTPSettings settings;
  EXPECT_EQ(ChooseMailTransport(nullptr, settings), TMailTransport::mtSimpleMAPI);
}

TEST(MailTransportTest, LimitCountsOnlyWhenSet) {
  TMapiSessionAbstract session(nullptr);
  for (int i = 0; i < 10; ++i) {
    session.IncMessageCount();
  }
  EXPECT_FALSE(session.LimitReached());
  session.MaxMessages = 3;
  session.MessageCount = 2;
  EXPECT_FALSE(session.LimitReached());
  session.IncMessageCount();
  EXPECT_TRUE(session.LimitReached());
}

TEST(MailTransportTest, SmtpBatchRenewsTheSessionAtItsLimit) {
  ConfigHome home;
  SmtpSink sink(SmtpSink::Mode::Plain);
  {
    TMailBatch batch(nullptr, Options(true, sink.Port(), "3"));
    ASSERT_TRUE(batch.Open());
    EXPECT_EQ(batch.Transport(), TMailTransport::mtSMTP);
    for (int i = 0; i < 7; ++i) {
      auto m = batch.NewMessage();
      m->AddRecipient(kRecipTo, "a@x.test");
      m->SetContent("n" + std::to_string(i), "x");
      m->Send();
    }
  }
  const auto mails = sink.Messages();
  ASSERT_EQ(mails.size(), 7u);
  std::vector<int> perConnection;
  for (size_t i = 0; i < mails.size(); ++i) {
    if (i == 0 || mails[i].PeerPort != mails[i - 1].PeerPort) {
      perConnection.push_back(0);
    }
    ++perConnection.back();
  }
  EXPECT_EQ(perConnection, (std::vector<int>{3, 3, 1}));
}

TEST(MailTransportTest, ExtendedInitialisationFailureShowsTheBoxAndSendsNothing) {
  ConfigHome home;
  home.WriteRegistry(std::string(kMailKey) + "Microsoft Outlook\n");
  ExtendedState state;
  state.Results = {{"Initialize", 0x80004005}};
  ExtendedProviderScope scope(std::make_unique<RecordingExtendedMapi>(state));
  QString text;
  QString caption;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    caption = box->windowTitle();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->accept();
  });
  {
    TMailBatch batch(nullptr, Options(false));
    EXPECT_FALSE(batch.Open());
  }
  EXPECT_EQ(text, "Unable to send any emails.");
  EXPECT_EQ(caption, "MAPI Initialisation Failure");
  EXPECT_EQ(state.Calls, (std::vector<std::string>{"MAPIInitialize"}));
}

TEST(MailTransportTest, ExtendedBatchUninitialisesAfterAFailedMessage) {
  ConfigHome home;
  home.WriteRegistry(std::string(kMailKey) + "Microsoft Outlook\n");
  ExtendedState state;
  state.Results = {{"Submit", MAPI_E_NO_RECIPIENTS}};
  ExtendedProviderScope scope(std::make_unique<RecordingExtendedMapi>(state));
  {
    TMailBatch batch(nullptr, Options(false));
    ASSERT_TRUE(batch.Open());
    auto m = batch.NewMessage();
    EXPECT_THROW(m->Send(), EMAPIException);
  }
  ASSERT_GE(state.Calls.size(), 3u);
  EXPECT_EQ(state.Calls.front(), "MAPIInitialize");
  EXPECT_EQ(state.Calls[state.Calls.size() - 2], "Session.Logoff");
  EXPECT_EQ(state.Calls.back(), "MAPIUninitialize");
}

}  // namespace
}  // namespace qb
