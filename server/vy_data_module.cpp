#include "server/vy_data_module.h"

#include <chrono>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/version_text.h"
#include "platform/rtl/convert.h"
#include "platform/rtl/format.h"
#include "server/contracts/report_services.h"
#include "server/contracts/vy_data_server.h"
#include "server/payloads.h"

namespace qb {

namespace {

const auto& VyData() {
  return contracts::IVyDataServer::Get();
}

constexpr int kSqlReceiptWklyChgsByCreated = 64326;
constexpr int kSqlReceiptWklyChgsByWeek = 64346;

std::string CurrentCustomerText(int32_t id) {
  return IntToStr(id);
}

}  // namespace

TVyDataModule::TVyDataModule() = default;

TVyDataModule::~TVyDataModule() = default;

std::string TVyDataModule::DataID() const {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  return dataID_;
}

std::string TVyDataModule::UserName() const {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  return userName_;
}

void TVyDataModule::SetUserName(std::string value) {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  userName_ = std::move(value);
}

std::string TVyDataModule::ComputerID() const {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  return computerID_;
}

void TVyDataModule::SetComputerID(std::string value) {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  computerID_ = std::move(value);
}

TVyDataModule::TConnectionSettings TVyDataModule::Connection() const {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  return connection_;
}

void TVyDataModule::SetConnection(TConnectionSettings settings) {
  std::lock_guard<std::mutex> lock(fieldsLock_);
  connection_ = std::move(settings);
}

uint32_t TVyDataModule::Milliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void TVyDataModule::StoreCurrentCustomer(const std::string& dataID) {
  if (dataID.size() != 5) {
    return;
  }
  WriteSettingString(dataID, "CurrParent", CurrentCustomerText(CurrParent.load()), "0");
  WriteSettingString(dataID, "CurrChild", CurrentCustomerText(CurrChild.load()), "0");
}

void TVyDataModule::SelectService(const std::string& newDataID) {
  StoreCurrentCustomer(DataID());
  {
    std::lock_guard<std::mutex> lock(fieldsLock_);
    dataID_ = newDataID;
  }
  CurrParent.store(ReadSettingInteger(newDataID, "CurrParent", 0));
  CurrChild.store(ReadSettingInteger(newDataID, "CurrChild", 0));
}

void TVyDataModule::CloseSessionID() {
  std::lock_guard<std::mutex> lock(DataServerLock);
  if (DataID().empty()) {
    // Without a service the session is still closed, by its id alone, so
    // the next logon is not refused as "already logged on".
    TServiceProxy{VyDataTransport(), {std::string(), SessionID()}}.Call(VyData().CloseSessionID);
    return;
  }
  GetIVyDataServer().Call(VyData().CloseSessionID);
}

void TVyDataModule::DataModuleDestroy() {
  if (destroyed_) {
    return;
  }
  destroyed_ = true;
  const std::string dataID = DataID();
  if (!dataID.empty()) {
    StoreCurrentCustomer(dataID);
  }
  if (SessionID() != 0) {
    CloseSessionID();
  }
}

std::unique_ptr<Recordset> TVyDataModule::GetRecordset(const std::string& sql) {
  std::lock_guard<std::mutex> lock(DataServerLock);
  const uint32_t t0 = Milliseconds();
  const std::string reply = GetIVyDataServer().Call(VyData().GetRecordset, sql);
  AddTransfer(static_cast<int32_t>(reply.size()), Milliseconds() - t0);
  return LoadRecordsetPayload(reply);
}

void TVyDataModule::AddTransfer(int32_t bytes, uint32_t millisecs) {
  bytesReceived_.fetch_add(bytes);
  transferMillisecs_.fetch_add(millisecs);
}

float TVyDataModule::TransferRate() const {
  const uint32_t ms = transferMillisecs_.load();
  if (ms == 0) {
    return 0.0f;
  }
  return static_cast<float>(bytesReceived_.load()) / static_cast<float>(ms);
}

std::unique_ptr<Recordset> TVyDataModule::GetReceiptWklyChgs(int32_t parentID, int32_t recptFromLT,
                                                             int32_t recptFromWeek,
                                                             int32_t recptUpToLT,
                                                             int32_t recptUpToWeek) {
  if (!IsLaterVersion("5.3.0.0", GetServerVersion())) {
    std::lock_guard<std::mutex> lock(ReportLock);
    const std::string reply =
        GetIReportServices().Call(contracts::IReportServices::Get().GetReceiptWklyChgs, parentID,
                                  recptFromLT, recptFromWeek, recptUpToLT, recptUpToWeek);
    return LoadRecordsetPayload(reply);
  }
  const std::string noDate = "#1/1/1980#";
  if (recptFromLT == 0) {
    recptUpToLT = 0;
  }
  const std::string fromLiteral =
      recptFromLT == 0 ? noDate : AccessDateTimeLiteral(LongTimeToDateTime(recptFromLT));
  const std::string toLiteral =
      recptUpToLT == 0 ? noDate : AccessDateTimeLiteral(LongTimeToDateTime(recptUpToLT));
  if (recptFromWeek == 0 && recptFromLT != 0) {
    return GetRecordset(
        Format(LoadStr(kSqlReceiptWklyChgsByCreated), parentID, fromLiteral, toLiteral));
  }
  return GetRecordset(Format(LoadStr(kSqlReceiptWklyChgsByWeek), parentID, fromLiteral, toLiteral,
                             recptFromWeek, recptUpToWeek));
}

std::unique_ptr<TShortStringList> TVyDataModule::GetChildBooleanOptionNames() {
  auto names = std::make_unique<TShortStringList>();
  if (!IsLaterVersion(GetServerVersion(), "5.2.1.0")) {
    names->AddWithData("No Photo", 1);
    names->AddWithData("Custody Order", 2);
    names->AddWithData("Immunised", 3);
    return names;
  }
  std::vector<std::string> texts;
  {
    std::lock_guard<std::mutex> lock(DataServerLock);
    texts = GetIVyDataServer().Call(VyData().GetChildBooleanOptionNames).StringArray;
  }
  for (const std::string& whole : texts) {
    const std::string text = whole.substr(0, 50);
    const size_t eq = text.find('=');
    const std::string name = eq == std::string::npos ? text : text.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    names->AddWithData(value.substr(0, 30), StrToInt(name.substr(0, 7)));
  }
  return names;
}

}  // namespace qb
