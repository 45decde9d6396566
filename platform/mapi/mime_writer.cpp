#include "platform/mapi/mime_writer.h"

#include <unistd.h>
#include <QByteArray>
#include <QDateTime>
#include <QLocale>

#include <QUuid>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/rtl/exception.h"

namespace qb {

namespace {

constexpr size_t kMaxLine = 76;

std::string OneLine(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return s;
}

std::string Base64Lines(std::string_view data) {
  const QByteArray b64 = QByteArray(data.data(), static_cast<qsizetype>(data.size())).toBase64();
  std::string out;
  out.reserve(static_cast<size_t>(b64.size()) + static_cast<size_t>(b64.size()) / 38 + 2);
  for (qsizetype i = 0; i < b64.size(); i += kMaxLine) {
    out.append(b64.constData() + i,
               static_cast<size_t>(std::min<qsizetype>(kMaxLine, b64.size() - i)));
    out += "\r\n";
  }
  return out;
}

// "Name: value" folded at blanks so that lines stay within 76 characters
// where the value allows.
std::string Header(std::string_view name, std::string_view value) {
  std::string out(name);
  out += ": ";
  size_t lineLen = out.size();
  size_t pos = 0;
  while (pos < value.size()) {
    size_t next = value.find(' ', pos + 1);
    if (next == std::string_view::npos) {
      next = value.size();
    }
    const std::string_view word = value.substr(pos, next - pos);
    if (lineLen + word.size() > kMaxLine && lineLen > name.size() + 2 && word.front() == ' ') {
      out += "\r\n";
      lineLen = 0;
    }
    out += word;
    lineLen += word.size();
    pos = next;
  }
  out += "\r\n";
  return out;
}

std::string AddressHeader(std::string_view name, const std::vector<TMailAddress>& list) {
  std::string value;
  for (const TMailAddress& a : list) {
    if (!value.empty()) {
      value += ", ";
    }
    value += FormatAddress(a);
  }
  return Header(name, value);
}

bool FitsSevenBit(std::string_view text) {
  if (!IsAsciiText(text)) {
    return false;
  }
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t end = text.find("\r\n", lineStart);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    if (end - lineStart > 998 ||
        text.substr(lineStart, end - lineStart).find_first_of("\r\n") != std::string_view::npos) {
      return false;
    }
    lineStart = end + 2;
  }
  return true;
}

std::string WithFinalBreak(std::string text) {
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) {
    text += "\r\n";
  }
  return text;
}

std::string TextPart(const TMimeTextPart& part) {
  std::string out = "Content-Type: " + part.ContentType + "; charset=utf-8\r\n";
  if (part.TransferEncoding == "7bit" && FitsSevenBit(part.Text)) {
    out += "Content-Transfer-Encoding: 7bit\r\n\r\n";
    out += WithFinalBreak(part.Text);
  } else {
    out += "Content-Transfer-Encoding: quoted-printable\r\n\r\n";
    out += WithFinalBreak(EncodeQuotedPrintable(part.Text));
  }
  return out;
}

std::string NewBoundary() {
  return "=_qb_" + QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

std::string Multipart(std::string_view subtype, const std::vector<std::string>& parts) {
  const std::string boundary = NewBoundary();
  std::string out = "Content-Type: multipart/" + std::string(subtype) + "; boundary=\"" + boundary +
                    "\"\r\n\r\nThis is a multi-part message in MIME format.\r\n";
  for (const std::string& p : parts) {
    out += "\r\n--" + boundary + "\r\n" + p;
  }
  out += "\r\n--" + boundary + "--\r\n";
  return out;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw EInOutError(2, "Cannot open file \"" + path + "\". No such file or directory");
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    throw EInOutError(5, "Cannot read file \"" + path + "\"");
  }
  return data;
}

std::string MediaType(std::string_view fileName) {
  const size_t dot = fileName.find_last_of('.');
  std::string ext = dot == std::string_view::npos ? "" : std::string(fileName.substr(dot + 1));
  for (char& c : ext) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (ext == "pdf")
    return "application/pdf";
  if (ext == "txt")
    return "text/plain";
  if (ext == "htm" || ext == "html")
    return "text/html";
  if (ext == "rtf")
    return "application/rtf";
  if (ext == "xls")
    return "application/vnd.ms-excel";
  if (ext == "tif" || ext == "tiff")
    return "image/tiff";
  if (ext == "csv")
    return "text/csv";
  return "application/octet-stream";
}

// A parameter value: quoted ASCII, else RFC 2231 UTF-8 percent-encoding.
std::string Parameter(std::string_view name, std::string_view value) {
  if (IsAsciiText(value)) {
    std::string out = std::string(name) + "=\"";
    for (const char c : OneLine(value)) {
      if (c == '"' || c == '\\') {
        out += '\\';
      }
      out += c;
    }
    return out + "\"";
  }
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = std::string(name) + "*=utf-8''";
  for (const char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string AttachmentPart(const TMimeAttachment& attachment) {
  const std::string data = attachment.Loaded ? attachment.Data : ReadWholeFile(attachment.Path);
  const std::string fileName =
      attachment.FileName.empty() ? FileNamePart(attachment.Path) : attachment.FileName;
  return "Content-Type: " + MediaType(fileName) + "; " + Parameter("name", fileName) +
         "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; " +
         Parameter("filename", fileName) + "\r\n\r\n" + Base64Lines(data);
}

std::string RfcDate() {
  const QDateTime now = QDateTime::currentDateTime();
  const int offsetMin = now.offsetFromUtc() / 60;
  const int absMin = offsetMin < 0 ? -offsetMin : offsetMin;
  char zone[16];
  std::snprintf(zone, sizeof zone, "%c%02d%02d", offsetMin < 0 ? '-' : '+', absMin / 60,
                absMin % 60);
  return QLocale::c().toString(now, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toStdString() +
         zone;
}

}  // namespace

std::string LocalHostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == 0) {
    return "localhost";
  }
  return name;
}

bool IsAsciiText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

std::string EncodeHeaderText(std::string_view text) {
  const std::string line = OneLine(text);
  if (IsAsciiText(line)) {
    return line;
  }
  // Encoded words of at most 45 source bytes, cut between characters.
  std::string out;
  size_t pos = 0;
  while (pos < line.size()) {
    size_t end = std::min(pos + 45, line.size());
    while (end < line.size() && end > pos &&
           (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) {
      --end;
    }
    const QByteArray chunk(line.data() + pos, static_cast<qsizetype>(end - pos));
    if (!out.empty()) {
      out += ' ';
    }
    out += "=?utf-8?B?" + chunk.toBase64().toStdString() + "?=";
    pos = end;
  }
  return out;
}

std::string EncodeQuotedPrintable(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t end = text.find("\r\n", lineStart);
    const bool last = end == std::string_view::npos;
    if (last) {
      end = text.size();
    }
    const std::string_view line = text.substr(lineStart, end - lineStart);
    size_t outLen = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      const bool trailingBlank = (c == ' ' || c == '\t') && i + 1 == line.size();
      std::string piece;
      if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !trailingBlank)) {
        piece = static_cast<char>(c);
      } else {
        piece = {'=', kHex[c >> 4], kHex[c & 15]};
      }
      // Room for a soft break "=" at the end of every folded line.
      if (outLen + piece.size() > kMaxLine - 1) {
        out += "=\r\n";
        outLen = 0;
      }
      out += piece;
      outLen += piece.size();
    }
    if (last) {
      break;
    }
    out += "\r\n";
    lineStart = end + 2;
  }
  return out;
}

std::string FileNamePart(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string WriteMimeMessage(const TMimeMessage& message) {
  std::string out = Header("From", FormatAddress(message.From));
  if (!message.ReplyTo.empty()) {
    out += AddressHeader("Reply-To", message.ReplyTo);
  }
  if (!message.To.empty()) {
    out += AddressHeader("To", message.To);
  }
  if (!message.Cc.empty()) {
    out += AddressHeader("Cc", message.Cc);
  }
  if (!message.Bcc.empty()) {
    out += AddressHeader("Bcc", message.Bcc);
  }
  out += Header("Subject", EncodeHeaderText(message.Subject));
  out += "Date: " + RfcDate() + "\r\n";
  out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::Id128).toStdString() + "@" +
         LocalHostName() + ">\r\n";
  if (!message.XMailer.empty()) {
    out += Header("X-Mailer", OneLine(message.XMailer));
  }
  out += "MIME-Version: 1.0\r\n";

  std::vector<std::string> textParts;
  for (const TMimeTextPart& p : message.TextParts) {
    textParts.push_back(TextPart(p));
  }
  std::string text;
  if (textParts.size() == 1) {
    text = textParts.front();
  } else if (textParts.size() > 1) {
    text = Multipart("alternative", textParts);
  }
  if (message.Attachments.empty()) {
    return out + text;
  }
  std::vector<std::string> parts;
  if (!text.empty()) {
    parts.push_back(text);
  }
  for (const TMimeAttachment& attachment : message.Attachments) {
    parts.push_back(AttachmentPart(attachment));
  }
  return out + Multipart("mixed", parts);
}

}  // namespace qb
