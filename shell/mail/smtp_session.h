#pragma once
// Mail sent straight to the service's SMTP server: the session connects,
// secures (implicit TLS or STARTTLS) and logs on when it is created; each
// message is written by our own MIME writer and handed over on that
// connection.

#include <memory>
#include <string>
#include <vector>

#include "core/short_string_list.h"
#include "platform/mapi/mail_address.h"
#include "platform/rtl/exception.h"
#include "shell/mail/mapi_session.h"
#include "shell/mail/smtp_settings.h"

namespace qb {

// A connection, TLS or protocol failure. ReplyCode is the server's reply
// code when the server refused something (the message is its reply text),
// else 0.
class ESMTPError : public Exception {
 public:
  explicit ESMTPError(std::string message, int replyCode = 0)
      : Exception(std::move(message)), ReplyCode(replyCode) {}
  int ReplyCode;
};

class TSMTPSession : public TMapiSessionAbstract {
 public:
  TSMTPSession(QWidget* parentWnd, const TSMTPSettings& settings);
  ~TSMTPSession() override;

  // Sends one message on the session's connection (reconnecting when the
  // server has closed it meanwhile).
  void SendData(const std::string& fromAddress, const std::vector<std::string>& recipients,
                const std::string& data);

  // The certificate authorities trusted for the server's certificate: a
  // PEM file, or the system's when empty.
  static void SetTrustedCAFile(std::string fileName);

  std::string SenderName;
  std::string SenderAddress;
  bool SendBCC = false;

 private:
  struct Client;
  std::unique_ptr<Client> client_;
};

class TSMTPMessage : public TMapiMessageAbstract {
 public:
  // Raises EInvalidCast for a session of another transport.
  explicit TSMTPMessage(TMapiSessionAbstract& session);

  void AddRecipient(uint8_t kind, const std::string& addresses) override;
  void SetContent(const std::string& subject, const std::string& body) override;
  void SetHTMLBody(const std::string& html) override;
  void AddAttachment(const std::string& fileName) override;
  void Send() override;

  // The message as it is handed over (the attachments are read now).
  std::string MessageData() const;
  // Every envelope recipient: To, CC and BCC addresses.
  std::vector<std::string> EnvelopeRecipients() const;

 private:
  TSMTPSession& session_;
  TMailAddress from_;
  std::vector<TMailAddress> to_;
  std::vector<TMailAddress> cc_;
  std::vector<TMailAddress> bcc_;
  std::string subject_;
  std::string PlainBody;
  std::string HtmlBody;
  bool HasHtml = false;
  TShortStringList Attachments;
};

}  // namespace qb
