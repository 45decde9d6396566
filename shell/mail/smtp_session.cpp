#include "shell/mail/smtp_session.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/mapi/mime_writer.h"
#include "shell/mail/rewrap_lines.h"

namespace qb {

namespace {

constexpr long kConnectTimeoutMs = 5000;
constexpr const char* kXMailer = "Quillaby";

std::string& TrustedCAFile() {
  static std::string file;
  return file;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or an address: nothing that could change what the URL does.
bool IsHostText(const std::string& host) {
  if (host.empty()) {
    return false;
  }
  if (host.front() == '[') {
    return host.size() > 2 && host.back() == ']' &&
           host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
  }
  return std::all_of(host.begin(), host.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
  });
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      text += "\r\n";
    }
    text += lines[i];
  }
  return text;
}

}  // namespace

struct TSMTPSession::Client {
  CURL* curl = nullptr;
  CURLU* url = nullptr;
  curl_slist* recipients = nullptr;
  char errorText[CURL_ERROR_SIZE] = {};
  std::string lastReply;  // the server's last reply line
  std::string upload;
  size_t uploaded = 0;

  ~Client() {
    if (curl) {
      curl_easy_cleanup(curl);  // says QUIT on an open connection
    }
    curl_url_cleanup(url);
    curl_slist_free_all(recipients);
  }

  // Server replies only: what the client sends may hold the login.
  static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    if (type == CURLINFO_HEADER_IN) {
      std::string line(data, size);
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
      }
      static_cast<Client*>(self)->lastReply = line;
    }
    return 0;
  }

  static size_t OnWrite(char*, size_t size, size_t count, void*) { return size * count; }

  static size_t OnRead(char* buffer, size_t size, size_t count, void* self) {
    auto* c = static_cast<Client*>(self);
    const size_t n = std::min(size * count, c->upload.size() - c->uploaded);
    std::memcpy(buffer, c->upload.data() + c->uploaded, n);
    c->uploaded += n;
    return n;
  }

  void Perform() {
    lastReply.clear();
    errorText[0] = 0;
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
      return;
    }
    if (rc == CURLE_USE_SSL_FAILED) {
      throw ESMTPError("The SMTP server did not accept STARTTLS.");
    }
    const int code = lastReply.size() >= 3 ? std::atoi(lastReply.substr(0, 3).c_str()) : 0;
    if (code >= 400) {
      const size_t text = lastReply.find_first_not_of(" -", 3);
      throw ESMTPError(text == std::string::npos ? lastReply : lastReply.substr(text), code);
    }
    throw ESMTPError(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
};

void TSMTPSession::SetTrustedCAFile(std::string fileName) {
  TrustedCAFile() = std::move(fileName);
}

TSMTPSession::TSMTPSession(QWidget* parentWnd, const TSMTPSettings& settings)
    : TMapiSessionAbstract(parentWnd), client_(std::make_unique<Client>()) {
  GlobalInit();
  Client& c = *client_;
  c.curl = curl_easy_init();
  c.url = curl_url();
  if (!c.curl || !c.url) {
    throw ESMTPError("Out of memory");
  }
  // Implicit TLS only when STARTTLS is not asked for: with both, the
  // connection starts plain and is upgraded.
  const bool implicitTLS = settings.SMTPUseSSL && !settings.SMTPUseTLS;
  const std::string port = std::to_string(settings.SMTPPort);
  std::string path = "/";
  path += LocalHostName();
  if (!IsHostText(settings.SMTPHost) || settings.SMTPPort <= 0 || settings.SMTPPort > 65535 ||
      curl_url_set(c.url, CURLUPART_SCHEME, implicitTLS ? "smtps" : "smtp", 0) != CURLUE_OK ||
      curl_url_set(c.url, CURLUPART_HOST, settings.SMTPHost.c_str(), 0) != CURLUE_OK ||
      curl_url_set(c.url, CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(c.url, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
    throw ESMTPError("Invalid SMTP server \"" + settings.SMTPHost + ":" + port + "\"");
  }
  curl_easy_setopt(c.curl, CURLOPT_CURLU, c.url);
  curl_easy_setopt(c.curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(c.curl, CURLOPT_ERRORBUFFER, c.errorText);
  curl_easy_setopt(c.curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c.curl, CURLOPT_DEBUGFUNCTION, &Client::OnDebug);
  curl_easy_setopt(c.curl, CURLOPT_DEBUGDATA, &c);
  curl_easy_setopt(c.curl, CURLOPT_WRITEFUNCTION, &Client::OnWrite);
  curl_easy_setopt(c.curl, CURLOPT_READFUNCTION, &Client::OnRead);
  curl_easy_setopt(c.curl, CURLOPT_READDATA, &c);
  if (settings.SMTPAuthLogin) {
    curl_easy_setopt(c.curl, CURLOPT_USERNAME, settings.SMTPUsername.c_str());
    curl_easy_setopt(c.curl, CURLOPT_PASSWORD, settings.SMTPPassword.c_str());
    curl_easy_setopt(c.curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  if (settings.SMTPUseSSL || settings.SMTPUseTLS) {
    curl_easy_setopt(c.curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c.curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c.curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!TrustedCAFile().empty()) {
      curl_easy_setopt(c.curl, CURLOPT_CAINFO, TrustedCAFile().c_str());
    }
  }
  if (settings.SMTPUseTLS) {
    // STARTTLS or nothing: no login or mail goes over the plain connection.
    curl_easy_setopt(c.curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  }
  SenderName = settings.SMTPSenderName;
  SenderAddress = settings.SMTPSenderAddress;
  SendBCC = settings.SMTPSendBCC;
  // Connect, greet, secure and log on now, so such failures come from here.
  curl_easy_setopt(c.curl, CURLOPT_CUSTOMREQUEST, "NOOP");
  c.Perform();
  curl_easy_setopt(c.curl, CURLOPT_CUSTOMREQUEST, nullptr);
  if (settings.MaxSendPerSMTPSession > 0) {
    MaxMessages = settings.MaxSendPerSMTPSession;
  }
}

TSMTPSession::~TSMTPSession() = default;

void TSMTPSession::SendData(const std::string& fromAddress,
                            const std::vector<std::string>& recipients, const std::string& data) {
  if (recipients.empty()) {
    throw ESMTPError("No recipients specified.");
  }
  Client& c = *client_;
  curl_slist_free_all(c.recipients);
  c.recipients = nullptr;
  for (const std::string& r : recipients) {
    c.recipients = curl_slist_append(c.recipients, ("<" + r + ">").c_str());
  }
  const std::string from = "<" + fromAddress + ">";
  c.upload = data;
  c.uploaded = 0;
  curl_easy_setopt(c.curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c.curl, CURLOPT_MAIL_RCPT, c.recipients);
  curl_easy_setopt(c.curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
  c.Perform();
  curl_easy_setopt(c.curl, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(c.curl, CURLOPT_MAIL_RCPT, nullptr);
  curl_easy_setopt(c.curl, CURLOPT_MAIL_FROM, nullptr);
  c.upload.clear();
}

TSMTPMessage::TSMTPMessage(TMapiSessionAbstract& session)
    : session_([&session]() -> TSMTPSession& {
        auto* smtp = dynamic_cast<TSMTPSession*>(&session);
        if (!smtp) {
          throw EInvalidCast();
        }
        return *smtp;
      }()) {
  from_ = {session_.SenderName, session_.SenderAddress};
  if (session_.SendBCC) {
    bcc_.push_back(from_);
  }
}

void TSMTPMessage::AddRecipient(uint8_t kind, const std::string& addresses) {
  std::string text = addresses;
  std::replace(text.begin(), text.end(), ';', ',');
  switch (kind) {
    case kRecipTo:
      to_ = ParseAddressList(text);
      break;
    case kRecipCC:
      cc_ = ParseAddressList(text);
      break;
    case kRecipBCC:
      bcc_ = ParseAddressList(text);
      break;
    default:
      break;
  }
}

void TSMTPMessage::SetContent(const std::string& subject, const std::string& body) {
  subject_ = subject;
  PlainBody = body;
}

void TSMTPMessage::SetHTMLBody(const std::string& html) {
  HtmlBody = html;
  HasHtml = true;
}

void TSMTPMessage::AddAttachment(const std::string& fileName) {
  Attachments.Add(fileName);
}

std::string TSMTPMessage::MessageData() const {
  TMimeMessage m;
  m.From = from_;
  m.ReplyTo = {from_};
  m.To = to_;
  m.Cc = cc_;
  m.Subject = subject_;
  m.XMailer = kXMailer;
  if (HasHtml) {
    m.TextParts = {
        {"text/plain", "quoted-printable", JoinLines(RewrapLines(SplitTextLines(PlainBody)))},
        {"text/html", "7bit", JoinLines(RewrapLines(SplitTextLines(HtmlBody)))}};
  } else {
    m.TextParts = {{"text/plain", "7bit", JoinLines(SplitTextLines(PlainBody))}};
  }
  for (int i = 0; i < Attachments.Count(); ++i) {
    m.Attachments.push_back({Attachments.GetString(i), {}, {}, false});
  }
  return WriteMimeMessage(m);
}

std::vector<std::string> TSMTPMessage::EnvelopeRecipients() const {
  std::vector<std::string> all;
  for (const auto* list : {&to_, &cc_, &bcc_}) {
    for (const TMailAddress& a : *list) {
      all.push_back(a.Address);
    }
  }
  return all;
}

void TSMTPMessage::Send() {
  session_.SendData(from_.Address, EnvelopeRecipients(), MessageData());
  session_.IncMessageCount();
}

}  // namespace qb
