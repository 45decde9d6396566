#pragma once
// The server's e-mailing of queued invoices. This stand-in delivers each
// message into the outbox folder of the data folder,
// <data>/outbox/<service>/INVOICE00042-20140615.eml, for a mail program or
// a person to pick up; it makes no invoice PDF (the invoice layout belongs
// to the client's invoice library), so a message carries the batch's
// invoice message as its plain and HTML bodies.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qb {

class ServiceStore;
class SqliteDb;

// Sends every invoice waiting in the service's queue, in invoice number
// order: To the family's e-mail addresses, subject "Family - Invoice to
// 15/6/14", From the service's SMTP sender, the close date's plain message
// and, when the batch has one, its HTML message. A sent invoice is marked
// printed and leaves the queue; one without an address or with an address
// that is not one keeps its printed mark and stays with the reason; a
// cancelled one leaves the queue unsent. Answers the number sent.
int SendQueuedInvoices(SqliteDb& db, const std::string& outboxDir);

class InvoiceSender {
 public:
  // A zero interval runs no thread: passes run only when asked for.
  InvoiceSender(ServiceStore& store, std::chrono::milliseconds interval);
  ~InvoiceSender();
  InvoiceSender(const InvoiceSender&) = delete;
  InvoiceSender& operator=(const InvoiceSender&) = delete;

  // Starts the thread that runs a pass every interval.
  void Start();
  void Stop();
  // One pass over every service, one at a time with the thread's.
  void RunPass();

 private:
  void Loop();

  ServiceStore& store_;
  std::chrono::milliseconds interval_;
  std::mutex passMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace qb
