#include "shell/mail/smapi_session.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "platform/mapi/desktop_mail_client.h"
#include "recording_mapi.h"

namespace qb {
namespace {

using namespace qb::test;

constexpr const char* kNewKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging "
    "Subsystem\\Profiles";
constexpr const char* kOldKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles";

class SMapiSessionTest : public ::testing::Test {
 protected:
  ConfigHome home_;
  SimpleState state_;
  SimpleProviderScope scope_{std::make_unique<RecordingSimpleMapi>(state_)};
};

TEST_F(SMapiSessionTest, LogonUsesTheDefaultProfileFromTheFirstKeyThatOpens) {
  struct Case {
    std::string registry;
    const char* logon;
  };
  const Case cases[] = {
      {"", "MAPILogon [] 3"},
      {std::string("[") + kOldKey + "]\nDefaultProfile=Old\n", "MAPILogon [Old] 3"},
      {std::string("[") + kNewKey + "]\nDefaultProfile=Staff\n[" + kOldKey +
           "]\nDefaultProfile=Old\n",
       "MAPILogon [Staff] 3"},
      // The first key opens but has no value: the second is not read.
      {std::string("[") + kNewKey + "]\nOther=1\n[" + kOldKey + "]\nDefaultProfile=Old\n",
       "MAPILogon [] 3"},
  };
  for (const Case& c : cases) {
    home_.WriteRegistry(c.registry);
    state_.Calls.clear();
    { TSMapiSession session(nullptr); }
    EXPECT_EQ(state_.Calls, (std::vector<std::string>{c.logon, "MAPILogoff 77"})) << c.registry;
  }
}

TEST_F(SMapiSessionTest, LogonFailureShowsTheCodeInHexadecimal) {
  state_.Results = {{"Logon", 1}};
  try {
    TSMapiSession session(nullptr);
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "Email Logon failure. 00000001");
  }
  EXPECT_EQ(state_.Calls.size(), 1u) << "no logoff without a logon";
}

TEST_F(SMapiSessionTest, MessageCarriesRecipientsTextAndFiles) {
  TSMapiSession session(nullptr);
  {
    TSMapiMessage m(session);
    m.AddRecipient(kRecipTo, "a@x.test");
    m.AddRecipient(kRecipCC, "c@x.test, d@x.test");
    m.SetContent("Report", "Line 1\r\nLine 2");
    m.AddAttachment("/tmp/folder/Report.pdf");
    m.Send();
  }
  EXPECT_EQ(session.MessageCount, 1);
  ASSERT_EQ(state_.Sent.size(), 1u);
  const MapiMessage& sent = state_.Sent[0];
  EXPECT_EQ(sent.Subject, "Report");
  EXPECT_EQ(sent.NoteText, "Line 1\r\nLine 2");
  ASSERT_EQ(sent.Recips.size(), 3u);
  EXPECT_EQ(sent.Recips[0].RecipClass, MAPI_TO);
  EXPECT_EQ(sent.Recips[2].RecipClass, MAPI_CC);
  EXPECT_EQ(sent.Recips[2].Name, "d@x.test");
  ASSERT_EQ(sent.Files.size(), 1u);
  EXPECT_EQ(sent.Files[0].PathName, "/tmp/folder/Report.pdf");
  EXPECT_EQ(sent.Files[0].FileName, "Report.pdf");
  EXPECT_EQ(sent.Files[0].Position, -1);
  EXPECT_EQ(state_.Calls.back(), "MAPISendMail 77 0");
}

TEST_F(SMapiSessionTest, ResolutionAndSendFailuresNameTheCode) {
  TSMapiSession session(nullptr);
  TSMapiMessage m(session);
  state_.Results = {{"ResolveName:nobody", MAPI_E_UNKNOWN_RECIPIENT}};
  try {
    m.AddRecipient(kRecipTo, "a@x.test; nobody; z@x.test");
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "MapiResolveName error: MAPI_E_UNKNOWN_RECIPIENT");
  }
  EXPECT_EQ(m.Recipients.size(), 1u) << "addresses before the failing one stay";
  state_.Results = {{"SendMail", MAPI_E_ATTACHMENT_NOT_FOUND}};
  try {
    m.Send();
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "Sendmail error : MAPI_E_ATTACHMENT_NOT_FOUND");
  }
  EXPECT_EQ(session.MessageCount, 0);
  EXPECT_EQ(SMapiErrorName(4), "Unknown error");
  EXPECT_EQ(SMapiErrorName(26), "MAPI_E_NOT_SUPPORTED");
}

// A stand-in "xdg-email" first on PATH that records its arguments.
class DesktopClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = bin_.path().toStdString() + "/xdg-email";
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                          << bin_.path().toStdString() << "/args\"\nexit ${FAKE_EXIT:-0}\n";
    QFile::setPermissions(QString::fromStdString(script),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void TearDown() override { unsetenv("FAKE_EXIT"); }
  std::string Args() const {
    std::ifstream in(bin_.path().toStdString() + "/args");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  ConfigHome home_;
  QTemporaryDir bin_;
  ScopedEnv path_{"PATH", bin_.path().toUtf8() + ":" + qgetenv("PATH")};
  SimpleProviderScope scope_{std::make_unique<TDesktopMailClient>()};
};

TEST_F(DesktopClientTest, HandsTheMessageToTheMailClient) {
  const std::string file = bin_.path().toStdString() + "/Report.pdf";
  std::ofstream(file) << "%PDF";
  {
    TSMapiSession session(nullptr);
    TSMapiMessage m(session);
    m.AddRecipient(kRecipTo, "Ann <ann@x.test>");
    m.AddRecipient(kRecipCC, "cc@x.test");
    m.SetContent("Roll", "Hello\r\nthere");
    m.AddAttachment(file);
    m.Send();
    EXPECT_EQ(session.MessageCount, 1);
  }
  EXPECT_EQ(Args(), "--utf8\n--cc\ncc@x.test\n--subject\nRoll\n--body\nHello\r\nthere\n--attach\n" +
                        file + "\nann@x.test\n");
}

TEST_F(DesktopClientTest, RefusesWhatIsNotAnAddressAndMissingFiles) {
  TSMapiSession session(nullptr);
  TSMapiMessage m(session);
  try {
    m.AddRecipient(kRecipTo, "--attach=/etc/passwd");
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "MapiResolveName error: MAPI_E_UNKNOWN_RECIPIENT");
  }
  m.AddRecipient(kRecipTo, "a@x.test");
  m.SetContent("s", "b");
  m.AddAttachment(bin_.path().toStdString() + "/missing.pdf");
  try {
    m.Send();
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "Sendmail error : MAPI_E_ATTACHMENT_NOT_FOUND");
  }
  EXPECT_EQ(Args(), "") << "the client is not started";
  setenv("FAKE_EXIT", "4", 1);
  TSMapiMessage failing(session);
  failing.AddRecipient(kRecipTo, "a@x.test");
  EXPECT_THROW(failing.Send(), ESMapiException);
  EXPECT_EQ(session.MessageCount, 0);
}

TEST_F(DesktopClientTest, WithoutTheClientProgramLogonFailsWithCode1) {
  setenv("PATH", bin_.path().toStdString().c_str(), 1);
  QFile::remove(bin_.path() + "/xdg-email");
  try {
    TSMapiSession session(nullptr);
    FAIL();
  } catch (const ESMapiException& e) {
    EXPECT_STREQ(e.what(), "Email Logon failure. 00000001");
  }
}

}  // namespace
}  // namespace qb
