#include "shell/options/service_options.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <vector>

#include "dataserver/payload.h"
#include "platform/ado/persisted_recordset.h"
#include "platform/ado/recordset_builder.h"
#include "server/contracts/vy_data_server.h"
#include "server/gateway_fixture.h"
#include "support/live_server_fixture.h"

namespace qb {
namespace {

const auto& VyData() {
  return contracts::IVyDataServer::Get();
}

// A responder that keeps one option's stored value and records every
// statement, so a test sees exactly what the client sends.
class ScriptedOptions {
 public:
  ScriptedOptions()
      : fixture_([this](const test::SoapCall& call, const soap::Request& request) {
          return Answer(call, request);
        }) {
    fixture_.LogOn();
  }

  TVyDataModule& Gateway() { return fixture_.Gateway(); }
  std::optional<Variant> stored;  // the row of the option asked about; none: no row
  std::vector<std::string> statements;

 private:
  std::string Answer(const test::SoapCall& call, const soap::Request& request) {
    if (call.operation == "ExecuteSQL") {
      statements.push_back(std::get<0>(VyData().ExecuteSQL.ReadArguments(request)));
      return VyData().ExecuteSQL.WriteReply(1);
    }
    RecordsetBuilder builder;
    builder.AddField(FieldDef{"OptionValue",
                              stored && stored->VarType() == Variant::Type::Boolean
                                  ? DataType::Boolean
                                  : DataType::VarWChar,
                              255});
    if (stored) {
      builder.AddRow({*stored});
    }
    return VyData().GetRecordset.WriteReply(CompressedPayload(SaveRecordsetXml(*builder.Finish())));
  }

  test::GatewayFixture fixture_;
};

TEST(ServiceOptionsSql, BooleanOptionSendsOnlyWhatChanges) {
  struct Case {
    std::optional<Variant> stored;
    bool value;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {std::nullopt,
       true,
       {"INSERT INTO ServiceBooleanOptions (OptionName, OptionValue) VALUES ('UseSMTP', True);"}},
      {Variant(false),
       true,
       {"UPDATE ServiceBooleanOptions SET OptionValue = True\r\nWHERE "
        "(((ServiceBooleanOptions.OptionName)='UseSMTP'));"}},
      {Variant(true), true, {}},
      {Variant(false), false, {}},
  };
  for (const Case& c : cases) {
    ScriptedOptions server;
    server.stored = c.stored;
    SetServiceBooleanOption(server.Gateway(), "UseSMTP", c.value);
    EXPECT_EQ(server.statements, c.sent);
    EXPECT_EQ(GetServiceBooleanOption(server.Gateway(), "UseSMTP"),
              c.stored && c.stored->AsBoolean());
  }
}

TEST(ServiceOptionsSql, StringOptionInsertsUpdatesDeletesOrSendsNothing) {
  const std::string where = "\r\nWHERE (((ServiceStringOptions.OptionName)='SMTPHost'));";
  struct Case {
    std::optional<Variant> stored;
    std::string value;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "", {"INSERT INTO ServiceStringOptions VALUES ('SMTPHost', Null);"}},
      {std::nullopt,
       "  mail.lan  ",
       {"INSERT INTO ServiceStringOptions VALUES ('SMTPHost', 'mail.lan');"}},
      {Variant(),
       "",
       {"DELETE FROM ServiceStringOptions\r\nWHERE "
        "((ServiceStringOptions.OptionName)='SMTPHost');"}},
      {Variant(std::string("mail.lan")),
       "Mail.lan",
       {"UPDATE ServiceStringOptions SET OptionValue = 'Mail.lan'" + where}},
      {Variant(std::string("mail.lan")), " mail.lan ", {}},
      {Variant(std::string("o'brien")),
       "o'brien2",
       {"UPDATE ServiceStringOptions SET OptionValue = 'o''brien2'" + where}},
      {Variant(std::string(50, 'x')), std::string(60, 'x'), {}},
  };
  for (const Case& c : cases) {
    ScriptedOptions server;
    server.stored = c.stored;
    SetServiceStringOption(server.Gateway(), "SMTPHost", c.value);
    EXPECT_EQ(server.statements, c.sent) << c.value;
  }
}

TEST(ServiceOptionsSql, NamesAreCutTo30AndQuotesCannotEndTheLiteral) {
  ScriptedOptions server;
  SetServiceStringOption(server.Gateway(), std::string(31, 'N'), "v");
  SetServiceBooleanOption(server.Gateway(), "x') OR (1=1", true);
  ASSERT_EQ(server.statements.size(), 2u);
  EXPECT_EQ(server.statements[0],
            "INSERT INTO ServiceStringOptions VALUES ('" + std::string(30, 'N') + "', 'v');");
  EXPECT_NE(server.statements[1].find("VALUES ('x'') OR (1=1', True)"), std::string::npos)
      << server.statements[1];
}

// The same operations against the real server's tables.
class ServiceOptionsLive : public test::LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    LogOn();
  }
};

TEST_F(ServiceOptionsLive, OptionsRoundTripThroughTheServer) {
  TVyDataModule& gw = Gateway();
  EXPECT_FALSE(GetServiceBooleanOption(gw, "UseSMTP"));
  EXPECT_EQ(GetServiceStringOption(gw, "SMTPHost"), "");

  SetServiceBooleanOption(gw, "UseSMTP", true);
  SetServiceBooleanOption(gw, "SMTPUseSSL", true);
  SetServiceBooleanOption(gw, "SMTPUseSSL", false);
  EXPECT_TRUE(GetServiceBooleanOption(gw, "UseSMTP"));
  EXPECT_FALSE(GetServiceBooleanOption(gw, "SMTPUseSSL"));
  auto trueOptions = GetTrueServiceBooleanOptions(gw);
  EXPECT_EQ(trueOptions->Count(), 1);
  EXPECT_GE(trueOptions->IndexOf("UseSMTP"), 0);

  SetServiceStringOption(gw, "SMTPHost", " mail.example ");
  SetServiceStringOption(gw, "SMTPPort", "");
  EXPECT_EQ(GetServiceStringOption(gw, "SMTPHost"), "mail.example");
  auto strings = GetServiceStringOptions(gw);
  EXPECT_EQ(strings->GetValue("smtphost"), "mail.example");
  EXPECT_GE(strings->IndexOfName("SMTPPort"), 0) << "an empty value is stored as Null";
  EXPECT_EQ(strings->GetValue("SMTPPort"), "");

  SetServiceStringOption(gw, "SMTPPort", "");
  EXPECT_LT(GetServiceStringOptions(gw)->IndexOfName("SMTPPort"), 0) << "then deleted";

  ExecuteSQL("INSERT INTO ServiceStringOptions VALUES ('SMTPSenderName', '" + std::string(60, 's') +
             "');");
  EXPECT_EQ(GetServiceStringOption(gw, "SMTPSenderName"), std::string(60, 's'));
  EXPECT_EQ(GetServiceStringOptions(gw)->GetValue("SMTPSenderName"), std::string(50, 's'));
}

}  // namespace
}  // namespace qb
