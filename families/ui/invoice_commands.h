#pragma once
// One invoice of the shown family viewed, printed or e-mailed from the
// account history: the invoice report library loaded for the one action
// and unloaded after it, the direct-debit guard, and the invoice marked
// printed only once it was printed or sent.

#include <cstdint>
#include <string>

class QObject;
class QWidget;

namespace qb {

class TVyDataModule;

// The invoice previewed in a preview form owned by host.
void ViewInvoice(TVyDataModule& gateway, QWidget* host, int32_t invoiceNo);

struct TInvoiceCommand {
  int32_t InvoiceNo = 0;
  int32_t CloseDate = 0;
  int32_t ParentID = 0;
  bool Email = false;  // else printed on the default printer
};

// Prints or e-mails the invoice, or queues it on the server when the
// service sends e-mail from there; messages are owned by owner.
void RunInvoiceCommand(TVyDataModule& gateway, QWidget* owner, const TInvoiceCommand& command);

struct TInvoiceEmail {
  int32_t InvoiceNo = 0;
  int32_t CloseDate = 0;
  bool UseSMTP = false;
  std::string HTMLBody;  // empty: no HTML part
  std::string PlainBody;
  std::string FamilyName;
  std::string EmailAddresses;
};

// One message with the invoice as PDF and the service's attachments;
// whether it was sent. Failures are shown here.
bool EmailInvoice(TVyDataModule& gateway, QWidget* owner, const TInvoiceEmail& email);

}  // namespace qb
