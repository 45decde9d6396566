#include <gtest/gtest.h>

#include <string>

#include "filled_value.h"
#include "platform/soap/envelope_reader.h"
#include "platform/soap/envelope_writer.h"
#include "server/contracts/contracts.h"

namespace qb::contracts {
namespace {

using soap::Value;

TEST(ContractRoundTrip, EveryOperationBothWays) {
  int operations = 0;
  for (const soap::InterfaceInfo* intf : AllInterfaces()) {
    for (const soap::OperationInfo* op : intf->operations) {
      ++operations;
      SCOPED_TRACE(intf->name + "." + op->name);
      int seed = 0;
      std::vector<Value> args;
      std::vector<Value> vars;
      for (const soap::ParamInfo& p : op->params) {
        args.push_back(Filled(*p.type, seed));
        if (p.mode == soap::ParamMode::Var) {
          vars.push_back(Filled(*p.type, seed));
        }
      }
      const soap::Header header = soap::HeaderFor(*op, {"ABCDE", 77});
      const soap::Request request = soap::ReadRequest(soap::WriteRequest(*op, header, args));
      EXPECT_EQ(request.Namespace(), intf->ns);
      EXPECT_EQ(request.Operation(), op->name);
      EXPECT_EQ(request.GetHeader(), header);
      EXPECT_EQ(request.Arguments(*op), args);

      const Value result = op->result ? Filled(*op->result, seed) : Value{};
      const soap::Reply reply =
          soap::ReadReply(soap::WriteReply(*op, op->result ? &result : nullptr, vars), *op);
      EXPECT_EQ(reply.result, result);
      EXPECT_EQ(reply.vars, vars);
    }
  }
  EXPECT_EQ(operations, 138 + 36 + 25 + 25 + 9 + 2 + 2);
}

TEST(ContractRoundTrip, InterfacesNamespacesAndHeaders) {
  const struct {
    const char* name;
    const char* ns;
    soap::HeaderKind header;
    size_t operations;
  } cases[] = {
      {"IVyDataServer", "urn:VyDataServerIntf-IVyDataServer", soap::HeaderKind::Requestor, 138},
      {"ICCMSServices", "urn:CCMSServicesIntf-ICCMSServices", soap::HeaderKind::Requestor, 36},
      {"ISessionServices", "urn:SessionServicesIntf-ISessionServices", soap::HeaderKind::Service,
       25},
      {"IBookingServices", "urn:BookingServicesIntf-IBookingServices",
       soap::HeaderKind::ServiceSigned, 25},
      {"IReportServices", "urn:ReportServicesIntf-IReportServices", soap::HeaderKind::Service, 9},
      {"IBackup", "urn:BackupIntf-IBackup", soap::HeaderKind::Service, 2},
      {"IDownloader", "urn:DownloaderIntf-IDownloader", soap::HeaderKind::None, 2},
  };
  ASSERT_EQ(AllInterfaces().size(), std::size(cases));
  for (const auto& c : cases) {
    const soap::InterfaceInfo* intf = FindInterface(c.name);
    ASSERT_NE(intf, nullptr) << c.name;
    EXPECT_EQ(intf->ns, c.ns);
    EXPECT_EQ(FindInterfaceByNamespace(c.ns), intf);
    EXPECT_EQ(intf->header, c.header) << c.name;
    EXPECT_EQ(intf->operations.size(), c.operations) << c.name;
    for (const soap::OperationInfo* op : intf->operations) {
      EXPECT_EQ(op->Action(), std::string(c.ns) + "#" + op->name);
      EXPECT_EQ(intf->Find(op->name), op);
    }
  }
  EXPECT_EQ(FindInterface("IUnknown"), nullptr);
  EXPECT_EQ(FindInterface("IBackup")->Find("Restore"), nullptr);
}

}  // namespace
}  // namespace qb::contracts
