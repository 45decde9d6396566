#include "shell/mail/smtp_settings.h"

#include <gtest/gtest.h>

#include "core/scrambler.h"
#include "mail_test_support.h"
#include "platform/ado/recordset_builder.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

using StringRows = std::vector<std::pair<std::string, Variant>>;

// The two option tables, answering the queries the option reads send.
struct OptionTables {
  std::vector<std::pair<std::string, bool>> booleans;
  StringRows strings;
  std::vector<std::string> queries;

  TRecordsetSource Source() {
    return [this](const std::string& sql) {
      queries.push_back(sql);
      RecordsetBuilder b;
      if (sql.find("FROM ServiceStringOptions") != std::string::npos) {
        b.AddField({"OptionName", DataType::VarWChar, 30});
        b.AddField({"OptionValue", DataType::VarWChar, 250});
        for (const auto& [name, value] : strings) {
          b.AddRow({Variant(name), value});
        }
      } else if (sql.find("SELECT OptionValue") == 0) {
        b.AddField({"OptionValue", DataType::Boolean});
        for (const auto& [name, value] : booleans) {
          if (sql.find("'" + name + "'") != std::string::npos) {
            b.AddRow({Variant(value)});
          }
        }
      } else {
        b.AddField({"OptionName", DataType::VarWChar, 30});
        for (const auto& [name, value] : booleans) {
          if (value) {
            b.AddRow({Variant(name)});
          }
        }
      }
      return b.Finish();
    };
  }
};

TEST(SmtpSettingsTest, IsSMTPEnabledReadsTheUseSMTPOption) {
  test::ConfigHome home;
  OptionTables t;
  EXPECT_FALSE(IsSMTPEnabled(t.Source()));
  EXPECT_EQ(t.queries.back(),
            "SELECT OptionValue FROM ServiceBooleanOptions\r\n"
            "WHERE ((ServiceBooleanOptions.OptionName)='UseSMTP');");
  t.booleans = {{"UseSMTP", true}, {"SMTPSendFromServer", false}};
  EXPECT_TRUE(IsSMTPEnabled(t.Source()));
  EXPECT_FALSE(IsSMTPSendFromServer(t.Source()));
}

TEST(SmtpSettingsTest, LoadsEveryFieldFromTheTwoOptionLists) {
  test::ConfigHome home;
  OptionTables t;
  t.booleans = {
      {"SMTPAuthLogin", true}, {"smtpusetls", true}, {"SMTPUseSSL", false}, {"SMTPSendBCC", true}};
  t.strings = {{"SMTPHost", Variant("mail.example.com")},
               {"SMTPPort", Variant("587")},
               {"SMTPUsername", Variant(std::string(60, 'u'))},
               {"SMTPPassword", Variant(ScrambleText("pa ss"))},
               {"SMTPSenderName", Variant("Little Stars")},
               {"SMTPSenderAddress", Variant::Null()},
               {"MaxSendPerSMTPSession", Variant("40")}};
  TSMTPSettings s;
  LoadSMTPSettings(t.Source(), s);
  EXPECT_EQ(t.queries,
            (std::vector<std::string>{
                "SELECT ServiceBooleanOptions.OptionName\r\nFROM ServiceBooleanOptions\r\n"
                "WHERE (((ServiceBooleanOptions.OptionValue)=True));",
                "SELECT OptionName, OptionValue FROM ServiceStringOptions;"}));
  EXPECT_EQ(s.SMTPHost, "mail.example.com");
  EXPECT_EQ(s.SMTPPort, 587);
  EXPECT_TRUE(s.SMTPAuthLogin);
  EXPECT_FALSE(s.SMTPUseSSL);
  EXPECT_TRUE(s.SMTPUseTLS);
  EXPECT_TRUE(s.SMTPSendBCC);
  EXPECT_FALSE(s.SMTPSendFromServer);
  EXPECT_EQ(s.SMTPUsername, std::string(50, 'u'));
  EXPECT_EQ(s.SMTPPassword, "pa ss");
  EXPECT_EQ(s.SMTPSenderName, "Little Stars");
  EXPECT_EQ(s.SMTPSenderAddress, "");
  EXPECT_EQ(s.MaxSendPerSMTPSession, 40);
}

TEST(SmtpSettingsTest, PortDefaultsTo25AndAnEmptyLimitKeepsTheCallersValue) {
  test::ConfigHome home;
  for (const char* port : {"", "abc", "25x"}) {
    OptionTables t;
    if (*port) {
      t.strings = {{"SMTPPort", Variant(port)}};
    }
    TSMTPSettings s;
    s.MaxSendPerSMTPSession = 9;
    LoadSMTPSettings(t.Source(), s);
    EXPECT_EQ(s.SMTPPort, 25) << port;
    EXPECT_EQ(s.MaxSendPerSMTPSession, 9);
  }
  OptionTables bad;
  bad.strings = {{"MaxSendPerSMTPSession", Variant("lots")}};
  TSMTPSettings s;
  EXPECT_THROW(LoadSMTPSettings(bad.Source(), s), EConvertError);
}

}  // namespace
}  // namespace qb
