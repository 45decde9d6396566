/*
 * Sends a stored e-mail and records when it went out. It reads the message row, works out the
 * recipients, loads the bodies and checks the attachments, and only then opens a mail batch, so a
 * missing address or a refused attachment ends the work without a mail session. The sent stamp
 * comes after the batch has gone out of scope; an exception from Send skips it, and the e-mail is
 * not marked as sent.
 */
#include "reports/email/send_custom_email.h"

#include <memory>
#include <string>
#include <vector>

#include "core/char_buffers.h"
#include "core/json_recordset.h"
#include "core/message_table.h"
#include "core/text_helpers.h"
#include "core/wide_string_list.h"
#include "platform/msgbox/message_box.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/trim.h"
#include "reports/email/attachment_check.h"
#include "server/vy_data_module.h"
#include "shell/mail/mail_transport.h"
#include "shell/options/service_options.h"

namespace qb {

namespace {

constexpr int kNoEmailText = 71686;
constexpr int kAttachmentMissingText = 71735;
constexpr int kEmailSql = 71736;
constexpr int kFamilyAddressSql = 71737;
constexpr int kActiveParentsAddressesSql = 71738;
constexpr int kGroupAddressesSql = 71739;
constexpr int kServiceEmailSql = 71740;
constexpr int kStampSentSql = 71741;

constexpr int32_t kFamilyRecipient = 0;
constexpr int32_t kAllActiveParents = 1;
constexpr int32_t kPlainFormat = 0;
constexpr int32_t kHTMLFormat = 2;
constexpr int kSubjectChars = 50;
constexpr int kAddressChars = 100;
constexpr int kServiceEmailChars = 50;

struct TStoredEmail {
  int32_t RecipientTypeID = 0;
  int32_t RecipientID = 0;
  std::string Subject;
};

std::string FieldText(const TJSONRecordset& rs, std::u16string_view name, int maxChars) {
  // A column that is not in the result and a null value both read as empty text.
  const TJSONField* field = rs.Fields().FindField(name);
  if (!field) {
    return std::string();
  }
  const Variant value = field->GetAsVariant();
  return value.IsNull() ? std::string() : CutToChars(value.AsString(), maxChars);
}

TStoredEmail ReadEmail(TVyDataModule& gateway, int32_t emailID) {
  const auto rs = gateway.GetJSONRecordset(Format(LoadStr(kEmailSql), emailID));
  // An emailID without a row raises an exception, unlike a missing address or attachment, which is
  // told in a box and answered with 0.
  if (rs->Eof()) {
    throw Exception(Format(LoadStr(kNoEmailText), emailID));
  }
  TStoredEmail email;
  // The SQL text must return both ID columns; only Subject may be absent.
  email.RecipientTypeID = rs->Fields().FindField(u"RecipientTypeID")->GetAsVariant().AsInteger();
  email.RecipientID = rs->Fields().FindField(u"RecipientID")->GetAsVariant().AsInteger();
  email.Subject = FieldText(*rs, u"Subject", kSubjectChars);
  return email;
}

// The first column of every row, each cut to maxChars; blank values left
// out.
std::vector<std::string> ColumnTexts(TVyDataModule& gateway, const std::string& sql, int maxChars) {
  std::vector<std::string> texts;
  const auto rs = gateway.GetJSONRecordset(sql);
  for (; !rs->Eof(); rs->Next()) {
    const Variant value = rs->Fields().GetField(0)->GetAsVariant();
    // A text of nothing but blanks is skipped like a null, so an empty result means that there is
    // no address to use. Trim serves the test alone: the text kept still has its outer blanks.
    if (!value.IsNull() && !Trim(value.AsString()).empty()) {
      texts.push_back(CutToChars(value.AsString(), maxChars));
    }
  }
  return texts;
}

std::string JoinComma(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    joined += (joined.empty() ? "" : ", ") + text;
  }
  return joined;
}

// Each attachment is checked again as the editor checked it when it was
// added: the stored paths may name any file, and the file may have changed
// since. The first failure is told with its path.
bool AttachmentsSendable(QWidget* ownerWnd, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!AttachmentExists(path)) {
      MessageBox(ownerWnd, LoadStr(kAttachmentMissingText), path, MB_ICONERROR);
      return false;
    }
    const TAttachmentRefusal refusal = CheckPDFAttachment(path);
    // An empty Text is the sign that the file passed. Otherwise the path goes under the reason, so
    // that the user can tell which attachment is meant.
    if (!refusal.Text.empty()) {
      MessageBox(ownerWnd, refusal.Text + "\r\n\r\n" + path, refusal.Caption, MB_ICONWARNING);
      return false;
    }
  }
  return true;
}

}  // namespace

int32_t SendCustomEmail(QWidget* ownerWnd, TVyDataModule& gateway, int32_t emailID) {
  const TStoredEmail email = ReadEmail(gateway, emailID);
  std::string to;
  std::string blindCopies;
  // Type 0 means that RecipientID is a family. With any other type, RecipientID 1 stands for all
  // active parents and other values pick a customer group.
  const bool toGroup = email.RecipientTypeID != kFamilyRecipient;
  if (!toGroup) {
    const std::vector<std::string> address =
        ColumnTexts(gateway, Format(LoadStr(kFamilyAddressSql), email.RecipientID), kAddressChars);
    if (address.empty()) {
      MessageBox(ownerWnd, "Selected recipient does not have an email address.",
                 "Blank Email Address", MB_ICONWARNING);
      return 0;
    }
    // A family gets the e-mail at the first address returned, even when the query gives several.
    to = address.front();
  } else {
    const std::string sql = email.RecipientID == kAllActiveParents
                                ? LoadStr(kActiveParentsAddressesSql)
                                : Format(LoadStr(kGroupAddressesSql), email.RecipientID);
    // The addresses form one string, such as "a, b, c", for a single blind copy entry, which keeps
    // the members from seeing each other's addresses.
    blindCopies = JoinComma(ColumnTexts(gateway, sql, kAddressChars));
    if (blindCopies.empty()) {
      MessageBox(ownerWnd, "None of the parents in the selected group have email addresses.",
                 "Blank Email Address", MB_ICONWARNING);
      return 0;
    }
    const std::vector<std::string> service =
        ColumnTexts(gateway, LoadStr(kServiceEmailSql), kServiceEmailChars);
    // This may stay empty without ending the send; the SMTP case below then falls back on the
    // sender address of the settings.
    to = service.empty() ? std::string() : service.front();
  }

  std::vector<std::string> attachments;
  const auto stored = gateway.GetEmailAttachments(emailID);
  for (int i = 0; i < stored->Count(); ++i) {
    attachments.push_back(WideToUtf8(stored->GetString(i)));
  }
  const std::string plainBody = gateway.GetEmailBody(emailID, kPlainFormat);
  const std::string htmlBody = gateway.GetEmailBody(emailID, kHTMLFormat);
  if (!AttachmentsSendable(ownerWnd, attachments)) {
    return 0;
  }

  TMailTransport transport;
  {
    // The block bounds the life of the batch: its destructor has run before the e-mail is stamped
    // and the closing message shown, and it also runs when Send throws.
    TMailBatch batch(ownerWnd, GatewayRecordsetSource(gateway));
    if (!batch.Open()) {
      return 0;
    }
    // Copied to the outer variable because the closing message still needs it once the batch is
    // gone.
    transport = batch.Transport();
    if (toGroup && to.empty() && transport == TMailTransport::mtSMTP) {
      to = batch.Settings().SMTPSenderAddress;
    }
    std::unique_ptr<TMapiMessageAbstract> message = batch.NewMessage();
    message->AddRecipient(kRecipTo, to);
    if (!blindCopies.empty()) {
      message->AddRecipient(kRecipBCC, blindCopies);
    }
    message->SetContent(email.Subject, plainBody);
    // The plain body is set in each case; the HTML body joins it only over SMTP and only when one
    // is stored.
    if (transport == TMailTransport::mtSMTP && !htmlBody.empty()) {
      message->SetHTMLBody(htmlBody);
    }
    for (const std::string& path : attachments) {
      message->AddAttachment(path);
    }
    message->Send();
  }

  // The same server time is stored and returned, so the caller can show it without reading the
  // e-mail again.
  const int32_t sentLT = gateway.ServerLongTime();
  gateway.ExecuteSQL(Format(LoadStr(kStampSentSql), sentLT, emailID));
  MessageBox(ownerWnd,
             transport == TMailTransport::mtSMTP ? "The email has been sent to your mail server."
                                                 : "The email has been sent to your Outbox.",
             "Email Sent", MB_ICONINFORMATION);
  return sentLT;
}

}  // namespace qb
