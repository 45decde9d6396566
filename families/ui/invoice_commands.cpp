/*
 * Views, prints or e-mails a single invoice. RunInvoiceCommand first reads the family's payment
 * and e-mail settings and stops if a debit date is needed but not entered; it then prints, queues
 * the invoice for the server, or composes a message and hands it to EmailInvoice. Viewing,
 * printing and e-mailing each load the invoice into a report session that lasts for that one call.
 * The Printed flag is set last, so a failure before it leaves the invoice unmarked.
 */
#include "families/ui/invoice_commands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <vector>

#include "billing/inv_print_list.h"
#include "billing/invoice_attachments.h"
#include "billing/invoice_loader.h"
#include "platform/ado/recordset.h"
#include "platform/msgbox/message_box.h"
#include "platform/report/qr_printer.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_export.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "server/vy_data_module.h"
#include "shell/mail/mail_transport.h"
#include "shell/mail/mapi_session.h"
#include "shell/mail/smtp_settings.h"
#include "shell/options/service_options.h"
#include "shell/preview/preview_form.h"

namespace qb {

namespace {

constexpr const char* kOneInvoiceSql = "SELECT * FROM Invoices WHERE Invoices.InvoiceNo = %d;";
constexpr const char* kPrintedSql =
    "UPDATE Invoices SET Printed = True\r\nWHERE Invoices.InvoiceNo = %d;";
constexpr const char* kFamilySql =
    "SELECT Parents.ParentID, Parents.FamilyName, Parents.EmailInvoice, Parents.EmailAddresses, "
    "Parents.UseDirectDebit, Parents.UseCreditCard\r\nFROM Parents\r\nWHERE "
    "((Parents.ParentID)=%d);";
constexpr const char* kDebitDateSql =
    "SELECT DebitDate\r\nFROM InvoiceDebitDates\r\nWHERE CloseDate = %d;";
constexpr const char* kNoDebitDateText =
    "Checkboxes on the Customer page indicate that this parent pays\r\nby direct debit, but no "
    "debit date is entered for the invoice batch.\r\n\r\nIf this parent is not a direct debit "
    "parent, untick their direct debit\r\ncheckboxes before printing. Otherwise enter a Debit "
    "Date for this\r\nClose Date on the Invoice Batch List.";

// The defaults stand for a family that was not found: no direct debit, and no e-mail allowed.
struct FamilyMail {
  std::string FamilyName;
  std::string EmailAddresses;
  bool Emailable = false;
  bool DirectDebit = false;
};

FamilyMail ReadFamily(TVyDataModule& gateway, int32_t parentID) {
  FamilyMail family;
  const std::unique_ptr<Recordset> rs = gateway.GetRecordset(Format(kFamilySql, parentID));
  // Without a row the defaults are returned, so the command passes the debit date guard and can
  // still print, but an e-mail is refused.
  if (rs->RecordCount() == 0) {
    return family;
  }
  rs->MoveFirst();
  Fields& f = rs->Fields();
  family.FamilyName = f["FamilyName"].AsString();
  family.EmailAddresses = f["EmailAddresses"].AsString();
  // The family's wish for e-mail is not enough; a null address also makes it not emailable.
  family.Emailable = f["EmailInvoice"].AsBoolean() && !f["EmailAddresses"].IsNull();
  // Payment by credit card needs a debit date just as direct debit does, so either setting turns
  // the guard on.
  family.DirectDebit = f["UseDirectDebit"].AsBoolean() || f["UseCreditCard"].AsBoolean();
  return family;
}

// Debit dates are kept by close date, not by invoice or family, so one row serves every invoice of
// that close date.
bool HasDebitDate(TVyDataModule& gateway, int32_t closeDate) {
  return gateway.GetRecordset(Format(kDebitDateSql, closeDate))->RecordCount() > 0;
}

// The invoice printed on the default printer; a failure raises.
void PrintInvoice(TVyDataModule& gateway, int32_t invoiceNo) {
  // The session owns the loaded report and must live until Print has returned, since QuickRep
  // gives only a reference.
  TInvoiceReportSession session(gateway, qApp, false);
  session.LoadRecordset(Format(kOneInvoiceSql, invoiceNo));
  session.QuickRep().Print();
}

}  // namespace

void ViewInvoice(TVyDataModule& gateway, QWidget* host, int32_t invoiceNo) {
  TInvoiceReportSession session(gateway, qApp, false);
  session.LoadRecordset(Format(kOneInvoiceSql, invoiceNo));
  TPreviewForm::CreateFromReport(host, session.QuickRep())->show();
}

bool EmailInvoice(TVyDataModule& gateway, QWidget* owner, const TInvoiceEmail& email) {
  // Attachments are checked before the mail session is opened, so a missing file stops the work
  // before a PDF or message exists. Empty names are passed over here and again when the files are
  // attached.
  const std::vector<std::string> attachments = ReadInvoiceAttachments(gateway.DataID());
  for (const std::string& name : attachments) {
    if (!name.empty() && !QFile::exists(QString::fromStdString(name))) {
      MessageBox(owner, "Attachment does not exist", name, MB_ICONWARNING);
      return false;
    }
  }
  TMailBatch batch(owner, GatewayRecordsetSource(gateway));
  if (!batch.Open()) {
    return false;
  }
  // Errors from loading, exporting and sending all end in one message and a false result, which
  // keeps the caller from marking the invoice printed. The batch is declared outside, so it
  // outlives the message made from it.
  try {
    TInvoiceReportSession session(gateway, qApp, true);
    session.LoadRecordset(Format(kOneInvoiceSql, email.InvoiceNo));
    const std::string name = InvoiceTitle(email.InvoiceNo, email.CloseDate) + ".pdf";
    const std::string pdf = QDir::temp().filePath(QString::fromStdString(name)).toStdString();
    // Removes the temporary PDF however the block is left, also when Send throws. It is declared
    // before the export, so a partly written file goes too, and before the message, so the message
    // is destroyed first and the file stays available to it until then.
    struct RemovePdf {
      ~RemovePdf() { QFile::remove(QString::fromStdString(file)); }
      std::string file;
    } removePdf{pdf};
    TQuickRep& rep = session.QuickRep();
    rep.ReportTitle = name;
    // Prepare has to come before the export, which takes its pages from the report's printer.
    rep.Prepare();
    ExportToPdf(rep.QRPrinter()->Pages(), pdf, name);
    std::unique_ptr<TMapiMessageAbstract> message = batch.NewMessage();
    message->AddRecipient(kRecipTo, email.EmailAddresses);
    message->SetContent(InvoiceEmailSubject(email.FamilyName, email.CloseDate), email.PlainBody);
    // RunInvoiceCommand fills the HTML body only for SMTP; a message for the Outbox has the plain
    // body alone.
    if (!email.HTMLBody.empty()) {
      message->SetHTMLBody(email.HTMLBody);
    }
    message->AddAttachment(pdf);
    for (const std::string& attachment : attachments) {
      if (!attachment.empty()) {
        message->AddAttachment(attachment);
      }
    }
    message->Send();
  } catch (const std::exception& e) {
    MessageBox(owner, e.what(), "MAPI Session Error", MB_ICONERROR);
    return false;
  }
  return true;
}

void RunInvoiceCommand(TVyDataModule& gateway, QWidget* owner, const TInvoiceCommand& command) {
  const FamilyMail family = ReadFamily(gateway, command.ParentID);
  // The guard stands before the choice between printing and e-mailing, so it holds for both.
  if (family.DirectDebit && !HasDebitDate(gateway, command.CloseDate)) {
    MessageBox(owner, kNoDebitDateText, "Parent Flagged for Direct Debit", MB_ICONWARNING);
    return;
  }
  if (!command.Email) {
    PrintInvoice(gateway, command.InvoiceNo);
    // PrintInvoice raises on failure, so this line is reached only after a print that went
    // through.
    gateway.ExecuteSQL(Format(kPrintedSql, command.InvoiceNo));
    return;
  }
  // Tested after the print branch, because printing does not depend on the family's e-mail
  // settings.
  if (!family.Emailable) {
    MessageBox(owner, "Please check this parent's email settings.", "Email Invoices Not Set",
               MB_ICONWARNING);
    return;
  }
  const TRecordsetSource options = GatewayRecordsetSource(gateway);
  TInvoiceEmail email;
  email.UseSMTP = IsSMTPEnabled(options);
  // Both settings are needed: sending from the server counts only when SMTP is on. This path
  // composes nothing and leaves Printed unset, as the invoice is only queued at this point.
  if (email.UseSMTP && IsSMTPSendFromServer(options)) {
    gateway.SetInvoiceToSend(command.InvoiceNo);
    MessageBox(owner, "The email has queued to be sent from the Quillaby server.", "Invoice Sent",
               MB_ICONINFORMATION);
    return;
  }
  email.InvoiceNo = command.InvoiceNo;
  email.CloseDate = command.CloseDate;
  email.PlainBody = gateway.GetInvoiceMessage(command.CloseDate, 0);
  if (email.UseSMTP) {
    // Trimming turns an HTML message of blanks only into an empty one, so EmailInvoice adds no
    // HTML part for it.
    email.HTMLBody = std::string(Trim(gateway.GetInvoiceMessage(command.CloseDate, 2)));
  }
  email.FamilyName = family.FamilyName;
  email.EmailAddresses = family.EmailAddresses;
  // EmailInvoice has returned false, so neither the success notice nor the update of Printed may
  // follow.
  if (!EmailInvoice(gateway, owner, email)) {
    return;
  }
  MessageBox(owner,
             email.UseSMTP ? "The email has been sent to your mail server."
                           : "The email has been sent to your Outbox.",
             "Invoice Sent", MB_ICONINFORMATION);
  gateway.ExecuteSQL(Format(kPrintedSql, command.InvoiceNo));
}

}  // namespace qb
