// Session, service and server; queries and statements.

#include "core/char_buffers.h"
#include "core/day_numbers.h"
#include "core/json_parser.h"
#include "core/json_recordset.h"
#include "server/payloads.h"
#include "server/vy_data_calls.h"

namespace qb {

void TVyDataModule::CheckUser() {
  CallVyData(*this, VyDataOps().CheckUser);
}

bool TVyDataModule::IsKeyUser() {
  return CallVyData(*this, VyDataOps().IsKeyUser);
}

std::string TVyDataModule::GetServiceName() {
  return CallVyData(*this, VyDataOps().GetServiceName);
}

void TVyDataModule::SetServiceName(const std::string& name) {
  CallVyData(*this, VyDataOps().SetServiceName, name);
}

int32_t TVyDataModule::GetAusState() {
  return CallVyData(*this, VyDataOps().GetAusState, DataID());
}

int32_t TVyDataModule::ServerDate() {
  return CallVyData(*this, VyDataOps().ServerDate);
}

int32_t TVyDataModule::ServerLongTime() {
  return CallVyData(*this, VyDataOps().ServerLongTime);
}

TDateTime TVyDataModule::ServerLongTimeAsDateTime() {
  return LongTimeToDateTime(ServerLongTime());
}

void TVyDataModule::SetCustRefs() {
  CallVyData(*this, VyDataOps().SetCustRefs, false);
}

void TVyDataModule::SetCustRefsMakeNew() {
  CallVyData(*this, VyDataOps().SetCustRefs, true);
}

void TVyDataModule::SetBackdatePass(int32_t backDate) {
  CallVyData(*this, VyDataOps().SetBackdatePass, backDate);
}

int32_t TVyDataModule::GetBackdatePass() {
  return CallVyData(*this, VyDataOps().GetBackdatePass);
}

int32_t TVyDataModule::ExecuteSQL(const std::string& sql) {
  return CallVyData(*this, VyDataOps().ExecuteSQL, sql);
}

std::unique_ptr<TShortStringList> TVyDataModule::GetRecordsetLines(const std::string& sql) {
  std::lock_guard<std::mutex> lock(DataServerLock);
  return SplitRecordsetLines(GetIVyDataServer().Call(VyDataOps().GetRecordset, sql));
}

std::unique_ptr<TJSONRecordset> TVyDataModule::GetJSONRecordset(const std::string& sql) {
  const std::string reply = CallVyData(*this, VyDataOps().GetJSONRecordset, sql);
  if (reply.empty()) {
    return nullptr;
  }
  const QByteArray json = DecodeCompressedPayload(reply);
  return std::make_unique<TJSONRecordset>(JSONRecordCast(
      ParseJSON(Utf8ToWide(std::string_view(json.constData(), static_cast<size_t>(json.size()))))));
}

std::unique_ptr<Recordset> TVyDataModule::GetContactSummary(int32_t parentID) {
  return LoadRecordsetPayload(CallVyData(*this, VyDataOps().GetContactSummary, parentID));
}

std::unique_ptr<Recordset> TVyDataModule::GetContactDetails(int32_t parentID, int32_t contactID) {
  return LoadRecordsetPayload(
      CallVyData(*this, VyDataOps().GetContactDetails, parentID, contactID));
}

}  // namespace qb
