#pragma once
// Writes an Internet mail message (RFC 5322 with MIME parts) from its
// pieces: CRLF line ends throughout, non-ASCII header texts as encoded
// words, text parts in their own transfer encoding, attachments in Base64.

#include <string>
#include <string_view>
#include <vector>

#include "platform/mapi/mail_address.h"

namespace qb {

struct TMimeTextPart {
  std::string ContentType;       // "text/plain", "text/html"
  std::string TransferEncoding;  // "quoted-printable" or "7bit"
  std::string Text;              // lines separated by CR LF
};

// A file to attach: read from Path when the message is written, unless
// its bytes are already in Data (Loaded).
struct TMimeAttachment {
  std::string Path;
  std::string FileName;  // the name shown; the file name part of Path when empty
  std::string Data;
  bool Loaded = false;
};

struct TMimeMessage {
  TMailAddress From;
  std::vector<TMailAddress> ReplyTo;
  std::vector<TMailAddress> To;
  std::vector<TMailAddress> Cc;
  // Written only when not empty: a stored message keeps its blind copies,
  // a message handed to a server lists them in the envelope alone.
  std::vector<TMailAddress> Bcc;
  std::string Subject;
  std::string XMailer;
  // One part is the body; two are alternatives (plain first).
  std::vector<TMimeTextPart> TextParts;
  std::vector<TMimeAttachment> Attachments;
};

// The whole message. Without attachments it is the text part itself or a
// "multipart/alternative" of two; with attachments a "multipart/mixed" of
// the text (part or alternative group) followed by one part per file. A
// file that cannot be read raises EInOutError. A "7bit" part whose text is
// not 7-bit (or has lines over 998 bytes) is sent quoted-printable instead,
// so no byte is lost on the way.
std::string WriteMimeMessage(const TMimeMessage& message);

bool IsAsciiText(std::string_view text);
// Non-ASCII text as RFC 2047 encoded words (UTF-8, Base64); ASCII as it is.
// Line breaks become blanks either way.
std::string EncodeHeaderText(std::string_view text);
// Quoted-printable body text; CR LF pairs stay hard line breaks.
std::string EncodeQuotedPrintable(std::string_view text);
// The file name part of a path (after the last "/" or "\").
std::string FileNamePart(std::string_view path);
// The machine's host name ("localhost" when it has none).
std::string LocalHostName();

}  // namespace qb
