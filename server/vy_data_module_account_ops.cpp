// Invoicing, receipting, payments and accounts.

#include "core/integer_list.h"
#include "platform/rtl/currency_text.h"
#include "server/domain_list_readers.h"
#include "server/payloads.h"
#include "server/vy_data_calls.h"

namespace qb {

namespace {

constexpr int kPaymentTextLength = 50;

std::unique_ptr<TIntegerList> SortedUniqueList(const std::string& commaText) {
  auto list = std::make_unique<TIntegerList>();
  list->AddCommaText(commaText);
  list->SetSorted(true);
  list->SetUnique(true);
  return list;
}

}  // namespace

std::string TVyDataModule::InitInvoicing(int32_t closeDate) {
  return CallVyData(*this, VyDataOps().InitInvoicing, closeDate);
}

bool TVyDataModule::PrepareOneInvoice(const std::string& invGlobals, int32_t parentID,
                                      int32_t closeDate, bool overrideInterval, bool doReminder,
                                      bool prepareInv) {
  return CallVyData(*this, VyDataOps().PrepareOneInvoice, invGlobals, parentID, closeDate,
                    overrideInterval, doReminder, prepareInv);
}

void TVyDataModule::CloseInvoicing(const std::string& invGlobals) {
  CallVyData(*this, VyDataOps().CloseInvoicing, invGlobals);
}

std::string TVyDataModule::InitReceipting(int32_t parentID) {
  return CallVyData(*this, VyDataOps().InitReceipting, parentID);
}

int32_t TVyDataModule::GetPaymentCount(const std::string& recptGlobals) {
  return CallVyData(*this, VyDataOps().GetPaymentCount, recptGlobals);
}

void TVyDataModule::ReceiptPayment(const std::string& recptGlobals, int32_t paymentNo) {
  CallVyData(*this, VyDataOps().ReceiptPayment, recptGlobals, paymentNo);
}

void TVyDataModule::CloseReceipting(const std::string& recptGlobals) {
  CallVyData(*this, VyDataOps().CloseReceipting, recptGlobals);
}

int32_t TVyDataModule::UnmarkedRolls(int32_t weekEnd) {
  return CallVyData(*this, VyDataOps().UnmarkedRolls, weekEnd);
}

void TVyDataModule::DeleteInvoice(int32_t invoiceNo) {
  CallVyData(*this, VyDataOps().DeleteInvoice, invoiceNo);
}

void TVyDataModule::CancelAttRec(int32_t recordNo) {
  CallVyData(*this, VyDataOps().CancelAttRec, recordNo);
}

void TVyDataModule::AddPayment(const TNewPayment& payment) {
  contracts::VyNewPayment request;
  request.ParentID = payment.ParentID;
  request.Amount = CurrToStr(payment.Amount);
  request.DatePaid = payment.DatePaid;
  request.PaymentMethod = payment.PaymentMethod;
  request.Details = CutToChars(payment.Details, kPaymentTextLength);
  request.ReceiptTo = CutToChars(payment.ReceiptTo, kPaymentTextLength);
  request.Deposit = payment.Deposit;
  CallVyData(*this, VyDataOps().AddPayment, request);
}

void TVyDataModule::AddAdjustment(int32_t parentID, const std::string& description,
                                  Currency amount) {
  CallVyData(*this, VyDataOps().AddAdjustment, parentID, description, CurrToStr(amount));
}

void TVyDataModule::DeletePaymentLT(int32_t parentID, int32_t entryLT) {
  CallVyData(*this, VyDataOps().DeletePaymentLT, parentID, entryLT);
}

void TVyDataModule::CancelParentReceiptsPaymtDate(int32_t parentID, int32_t datePaid,
                                                  const std::string& reason) {
  CallVyData(*this, VyDataOps().CancelParentReceiptsPaymtDate, parentID, datePaid, reason);
}

std::unique_ptr<TDebtList> TVyDataModule::GetAgedDebt(int32_t debtDate) {
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(DataServerLock);
    const uint32_t t0 = Milliseconds();
    reply = GetIVyDataServer().Call(VyDataOps().GetAgedDebt, debtDate);
    AddTransfer(static_cast<int32_t>(reply.size()), Milliseconds() - t0);
  }
  return ReadDebtList(reply, false);
}

std::unique_ptr<TDebtList> TVyDataModule::GetEstDebt(int32_t weekEnd) {
  return ReadDebtList(CallVyData(*this, VyDataOps().GetEstDebt, weekEnd), true);
}

std::unique_ptr<TPaymtAllocsList> TVyDataModule::GetPaymentAllocs(int32_t fromTime,
                                                                  int32_t toTime) {
  return ReadPaymtAllocs(CallVyData(*this, VyDataOps().GetPaymentAllocs, fromTime, toTime));
}

std::string TVyDataModule::GetInvoiceMessage(int32_t closeDate, int32_t formatID) {
  return DecodeTextBody(CallVyData(*this, VyDataOps().GetInvoiceMessage, closeDate, formatID));
}

void TVyDataModule::SetInvoiceMessage(int32_t closeDate, int32_t formatID,
                                      const std::string& text) {
  const std::string body = EncodeTextBody(text);
  CallVyData(*this, VyDataOps().SetInvoiceMessage, closeDate, formatID, body);
}

std::unique_ptr<TIntegerList> TVyDataModule::GetInvoicesToSend() {
  return SortedUniqueList(CallVyData(*this, VyDataOps().GetInvoicesToSend));
}

std::unique_ptr<TIntegerList> TVyDataModule::GetUnsentInvoiceErrors() {
  return SortedUniqueList(CallVyData(*this, VyDataOps().GetUnsentInvoiceErrors));
}

void TVyDataModule::SetInvoiceToSend(int32_t invoiceNo) {
  CallVyData(*this, VyDataOps().SetInvoiceToSend, invoiceNo);
}

std::string TVyDataModule::GetInvoiceSendError(int32_t invoiceNo) {
  return CallVyData(*this, VyDataOps().GetInvoiceSendError, invoiceNo);
}

}  // namespace qb
