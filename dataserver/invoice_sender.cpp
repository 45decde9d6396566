/*
 * Turns waiting invoices into mail files in an outbox, with one folder per service.
 * InvoiceSender's thread runs a pass each interval; a pass opens the listed services and hands
 * their databases to SendQueuedInvoices. That reads the waiting list, builds a MIME message from
 * the family's addresses and the batch's message, writes it as a file and records success or the
 * reason for failure in the queue. mutex_ guards the stop flag, while passMutex_ keeps passes from
 * overlapping.
 */
#include "dataserver/invoice_sender.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/day_numbers.h"
#include "core/message_table.h"
#include "dataserver/invoice_messages.h"
#include "dataserver/invoice_send_queue.h"
#include "dataserver/service_store.h"
#include "dataserver/sqlite_db.h"
#include "platform/mapi/mail_address.h"
#include "platform/mapi/mime_writer.h"
#include "platform/rtl/format.h"

namespace qb {

namespace {

constexpr int kNoAddressText = 70772;
constexpr int kNotAnAddressText = 70773;
constexpr int kOutboxWriteText = 70774;

struct QueuedInvoice {
  int64_t invoiceNo = 0;
  bool live = false;
  int32_t closeDate = 0;
  std::string familyName;
  std::string addresses;
};

std::vector<QueuedInvoice> WaitingInvoices(SqliteDb& db) {
  // The left joins keep a queued invoice whose Invoices or Parents row is gone. Without an invoice
  // row, live comes out false and the caller drops it; without a family, the addresses are empty
  // and the sending fails with a reason.
  SqliteStatement s = db.Prepare(
      "SELECT Q.InvoiceNo, I.InvoiceNo IS NOT NULL AND I.Cancelled = 0, IFNULL(I.CloseDate, 0), "
      "IFNULL(P.FamilyName, ''), IFNULL(P.EmailAddresses, '') FROM InvoiceSendQueue AS Q LEFT "
      "JOIN Invoices AS I ON I.InvoiceNo = Q.InvoiceNo LEFT JOIN Parents AS P ON P.ParentID = "
      "I.ParentID WHERE Q.SendError IS NULL ORDER BY Q.InvoiceNo");
  std::vector<QueuedInvoice> list;
  while (s.Step()) {
    list.push_back({s.Int(0), s.Int(1) != 0, static_cast<int32_t>(s.Int(2)), s.Text(3), s.Text(4)});
  }
  return list;
}

std::string StringOption(SqliteDb& db, const char* name) {
  SqliteStatement s =
      db.Prepare("SELECT IFNULL(OptionValue, '') FROM ServiceStringOptions WHERE OptionName = ?");
  s.Bind(1, std::string(name));
  return s.Step() ? s.Text(0) : std::string();
}

// The family's addresses as the client's mail sessions read them: ";" or
// "," between them, names allowed. Raises the reason when there is none or
// one is no plain address.
std::vector<TMailAddress> Recipients(const std::string& addresses) {
  std::string text = addresses;
  std::replace(text.begin(), text.end(), ';', ',');
  std::vector<TMailAddress> to = ParseAddressList(text);
  if (to.empty()) {
    throw EDataServerError(LoadStr(kNoAddressText));
  }
  // One bad address holds back the whole invoice, so it never goes to some of the addresses alone.
  for (const TMailAddress& a : to) {
    if (!IsPlainAddress(a.Address)) {
      throw EDataServerError(Format(LoadStr(kNotAnAddressText), a.Address));
    }
  }
  return to;
}

// Lines ended by CR LF, as a mail body keeps them.
std::string CrLfLines(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 40);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      out += '\r';
    }
    out += text[i];
  }
  return out;
}

// The pattern must take its numbers in the order shortYear chooses: day, month, two-digit year, or
// full year, month, day. 5 March 2024 gives "Invoice to 5/3/24" with the subject's pattern and
// "20240305" with the file name's.
std::string CloseDateText(int32_t closeDate, const char* pattern, bool shortYear) {
  int year = 0;
  int month = 0;
  int day = 0;
  DecodeDayNo(closeDate, year, month, day);
  return shortYear ? Format(pattern, day, month, year % 100) : Format(pattern, year, month, day);
}

std::string InvoiceMessageFor(SqliteDb& db, const QueuedInvoice& invoice,
                              const std::vector<TMailAddress>& to) {
  TMimeMessage m;
  m.From = {StringOption(db, "SMTPSenderName"), StringOption(db, "SMTPSenderAddress")};
  m.To = to;
  m.Subject = Format("%s - %s", invoice.familyName,
                     CloseDateText(invoice.closeDate, "Invoice to %d/%d/%2.2d", true));
  // The plain text part is there even when that format has no message; the HTML part is added only
  // when one is stored. The rich text format is not mailed.
  m.TextParts = {
      {"text/plain", "quoted-printable", CrLfLines(InvoiceMessageText(db, invoice.closeDate, 0))}};
  const std::string html = InvoiceMessageText(db, invoice.closeDate, 2);
  if (!html.empty()) {
    m.TextParts.push_back({"text/html", "quoted-printable", CrLfLines(html)});
  }
  return WriteMimeMessage(m);
}

// A name no earlier message of the invoice has taken: the invoice's title,
// then the title followed by "(1)", "(2)", ...
QString FreeFileName(const QDir& dir, const QueuedInvoice& invoice) {
  // Invoice 42 closed on 5 March 2024 becomes INVOICE00042-20240305.eml, or
  // INVOICE00042-20240305(1).eml if that file exists.
  const std::string title = Format("INVOICE%5.5d-", static_cast<int>(invoice.invoiceNo)) +
                            CloseDateText(invoice.closeDate, "%4.4d%2.2d%2.2d", false);
  QString name = QString::fromStdString(title + ".eml");
  for (int n = 1; dir.exists(name); ++n) {
    name = QString::fromStdString(Format("%s(%d).eml", title, n));
  }
  return dir.filePath(name);
}

void WriteToOutbox(const std::string& outboxDir, const QueuedInvoice& invoice,
                   const std::string& message) {
  const QDir dir(QString::fromStdString(outboxDir));
  if (!dir.mkpath(QStringLiteral("."))) {
    throw EDataServerError(Format(LoadStr(kOutboxWriteText), outboxDir));
  }
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // no half message under the final name.
  QSaveFile file(FreeFileName(dir, invoice));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(message.data(), static_cast<qint64>(message.size())) !=
          static_cast<qint64>(message.size()) ||
      !file.commit()) {
    throw EDataServerError(Format(LoadStr(kOutboxWriteText), file.errorString().toStdString()));
  }
}

}  // namespace

int SendQueuedInvoices(SqliteDb& db, const std::string& outboxDir) {
  int sent = 0;
  for (const QueuedInvoice& invoice : WaitingInvoices(db)) {
    // One transaction for each invoice, so results already recorded stay when a later invoice goes
    // wrong. The file is written before the commit; if the commit does not happen, the invoice is
    // still waiting.
    SqliteTransaction transaction(db);
    if (!invoice.live) {
      DropQueuedInvoice(db, invoice.invoiceNo);
    } else {
      std::string failure;
      try {
        WriteToOutbox(outboxDir, invoice,
                      InvoiceMessageFor(db, invoice, Recipients(invoice.addresses)));
      } catch (const Exception& e) {
        failure = e.what();
      }
      if (failure.empty()) {
        MarkInvoiceSent(db, invoice.invoiceNo);
        ++sent;
      } else {
        MarkInvoiceSendFailed(db, invoice.invoiceNo, failure);
      }
    }
    transaction.Commit();
  }
  return sent;
}

InvoiceSender::InvoiceSender(ServiceStore& store, std::chrono::milliseconds interval)
    : store_(store), interval_(interval) {}

InvoiceSender::~InvoiceSender() {
  Stop();
}

void InvoiceSender::Start() {
  if (interval_.count() <= 0 || thread_.joinable()) {
    return;
  }
  stopping_ = false;
  thread_ = std::thread([this] { Loop(); });
}

void InvoiceSender::Stop() {
  {
    // The flag changes under the mutex so that the loop cannot miss it between testing and
    // sleeping. The lock is released before join, because the loop needs it to finish; join waits
    // out a pass in progress.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void InvoiceSender::RunPass() {
  std::lock_guard<std::mutex> pass(passMutex_);
  const std::filesystem::path outbox = std::filesystem::path(store_.DataDir()) / "outbox";
  for (const auto& [dataId, name] : store_.ListServices()) {
    try {
      std::unique_ptr<ServiceDatabase> service = store_.Open(dataId);
      SendQueuedInvoices(service->Db(), (outbox / dataId).string());
    } catch (const std::exception&) {
      // A service that cannot be reached now is tried again next pass.
    }
  }
}

void InvoiceSender::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for answers false when the interval runs out, which starts a pass, and true once
  // stopping_ is set, so the first pass comes one interval after Start. The lock is given up
  // during the pass so that Stop can set the flag meanwhile.
  while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
    lock.unlock();
    RunPass();
    lock.lock();
  }
}

}  // namespace qb
