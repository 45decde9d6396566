#include "op_table.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/soap/soap_value.h"
#include "server/contracts/vy_data_server.h"

namespace qb::test {

namespace {

std::string Render(const soap::Value& v) {
  std::string out;
  switch (v.type->kind) {
    case soap::Kind::Boolean:
      return v.integer != 0 ? "true" : "false";
    case soap::Kind::String:
      return "'" + v.text + "'";
    case soap::Kind::Decimal:
      return v.text;
    case soap::Kind::Array:
      for (const soap::Value& item : v.items) {
        out += (out.empty() ? "" : ", ") + Render(item);
      }
      return "[" + out + "]";
    case soap::Kind::Struct:
      for (size_t i = 0; i < v.items.size(); ++i) {
        out += (i == 0 ? "" : ", ") + v.type->fields[i].name + "=" + Render(v.items[i]);
      }
      return "{" + out + "}";
    default:
      return std::to_string(v.integer);
  }
}

}  // namespace

std::string RenderArguments(const SoapCall& call) {
  const soap::Request request = soap::ReadRequest(call.body);
  const soap::OperationInfo* info = contracts::IVyDataServer::Get().info.Find(call.operation);
  if (info == nullptr) {
    return "?" + call.operation;
  }
  std::string out;
  for (const soap::Value& v : request.Arguments(*info)) {
    out += (out.empty() ? "" : ", ") + Render(v);
  }
  return out;
}

void RunOpTable(const std::vector<OpCase>& table) {
  GatewayFixture f([](const SoapCall&, const soap::Request&) -> std::string {
    throw std::runtime_error("no reply set");
  });
  f.LogOn(501, "DEMOA");
  for (const OpCase& c : table) {
    SCOPED_TRACE(c.operation);
    f.SetHandler([&c](const SoapCall&, const soap::Request&) { return c.reply; });
    f.ClearCalls();
    EXPECT_EQ(c.call(f.Gateway()), c.result);
    const auto calls = f.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].operation, c.operation);
    EXPECT_EQ(calls[0].path, "/soap/IVyDataServer");
    EXPECT_EQ(calls[0].header.DataID, "DEMOA");
    EXPECT_EQ(calls[0].header.SessionID, 501);
    EXPECT_EQ(RenderArguments(calls[0]), c.sent);
    EXPECT_TRUE(f.Gateway().DataServerLock.try_lock());
    f.Gateway().DataServerLock.unlock();
  }
}

void Packer::Raw(const void* p, size_t n) {
  bytes_.append(static_cast<const char*>(p), n);
}

Packer& Packer::I32(int32_t v) {
  Raw(&v, 4);
  return *this;
}

Packer& Packer::I16(int16_t v) {
  Raw(&v, 2);
  return *this;
}

Packer& Packer::Byte(uint8_t v) {
  Raw(&v, 1);
  return *this;
}

Packer& Packer::Curr(int64_t raw) {
  Raw(&raw, 8);
  return *this;
}

Packer& Packer::Sgl(float v) {
  Raw(&v, 4);
  return *this;
}

Packer& Packer::Dbl(double v) {
  Raw(&v, 8);
  return *this;
}

Packer& Packer::Str(const std::string& text, size_t n, char filler) {
  bytes_ += static_cast<char>(text.size());
  std::string field = text.substr(0, n);
  field.resize(n, filler);
  bytes_ += field;
  return *this;
}

}  // namespace qb::test
