/*
 * Checks address parsing and the text encoders directly, then fills TMimeMessage objects and
 * searches the text that WriteMimeMessage returns. Most header checks match several adjacent lines
 * in one string, so they fix the order of the headers as well as their content. The multipart test
 * reads the boundaries back out of the generated text and compares the offsets of the part headers
 * to prove nesting and order. Attachment files go into a temporary directory that must stay alive
 * until the message has been written.
 */
#include "platform/mapi/mime_writer.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <fstream>

#include "platform/mapi/mail_address.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

// The boundary a multipart header of the given type declares; empty when none.
std::string Boundary(const std::string& message, const char* type) {
  // The type goes into the pattern unescaped, so it must not contain regular expression
  // characters. A header folded between the type and the boundary would not match.
  const QRegularExpression header(QString::fromLatin1(type) +
                                  QStringLiteral("; boundary=\"([^\"]+)\""));
  const QRegularExpressionMatch match = header.match(QString::fromStdString(message));
  return match.hasMatch() ? match.captured(1).toStdString() : std::string();
}

TEST(MailAddressTest, ParsesTheFormsPeopleType) {
  struct Case {
    const char* text;
    std::vector<TMailAddress> expected;
  };
  // Commas separate addresses only outside quotes, a trailing comment supplies the name with its
  // nested parentheses kept, and empty entries are skipped. In the last case the line break
  // becomes one space in the name but vanishes from the address.
  const Case cases[] = {
      {"a@x.com", {{"", "a@x.com"}}},
      {"Ann Lee <ann@x.com>, b@y.org", {{"Ann Lee", "ann@x.com"}, {"", "b@y.org"}}},
      {"\"Lee, Ann\" <ann@x.com>", {{"Lee, Ann", "ann@x.com"}}},
      {"ann@x.com (Ann (the boss) Lee)", {{"Ann (the boss) Lee", "ann@x.com"}}},
      {" , ,a@x.com,, ", {{"", "a@x.com"}}},
      // A line break cannot reach a header or an SMTP command.
      {"Eve\r\nBcc: <e@x.com\r\nRSET>", {{"Eve Bcc:", "e@x.comRSET"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseAddressList(c.text), c.expected) << c.text;
  }
}

TEST(MailAddressTest, PlainAddressesAndHeaderForms) {
  EXPECT_TRUE(IsPlainAddress("ann.lee+x@mail.example.com"));
  // Each entry breaks one rule: empty text, no at sign, nothing before it, nothing after it, a
  // leading hyphen, a space, an underscore in the domain, a trailing dot, and a domain label that
  // starts with a hyphen.
  for (const char* bad : {"", "ann", "@x.com", "ann@", "-attach@x.com", "a b@x.com", "a@x_y.com",
                          "a@x.com.", "a@-x.com"}) {
    EXPECT_FALSE(IsPlainAddress(bad)) << bad;
  }
  EXPECT_EQ(FormatAddress({"", "a@x.com"}), "a@x.com");
  EXPECT_EQ(FormatAddress({"Ann Lee", "a@x.com"}), "Ann Lee <a@x.com>");
  // The comma would otherwise split the name into two addresses, so the name is quoted and its own
  // quotes get a backslash.
  EXPECT_EQ(FormatAddress({"Lee, \"Ann\"", "a@x.com"}), "\"Lee, \\\"Ann\\\"\" <a@x.com>");
  // The UTF-8 bytes 5A 6F C3 AB become Wm/Dqw==. Only the name is encoded; the address stays
  // readable for mail software.
  EXPECT_EQ(FormatAddress({"Zoë", "z@x.com"}), "=?utf-8?B?Wm/Dqw==?= <z@x.com>");
}

TEST(MimeWriterTest, QuotedPrintableKeepsLinesAndSoftBreaksLongOnes) {
  // White space at the end of a line can be lost in transport, so the space before the line break
  // and the final tab are escaped, while the line break itself is kept.
  EXPECT_EQ(EncodeQuotedPrintable("a=b \r\nend\t"), "a=3Db=20\r\nend=09");
  const std::string encoded = EncodeQuotedPrintable(std::string(100, 'x') + "\xC3\xA9");
  // The first line is 75 characters plus the soft break sign, which reaches the limit of 76. The
  // other 25 follow with the two escaped bytes.
  EXPECT_EQ(encoded, std::string(75, 'x') + "=\r\n" + std::string(25, 'x') + "=C3=A9");
}

TEST(MimeWriterTest, HeaderTextIsEncodedOnlyWhenNotAscii) {
  // CR and LF each turn into a space, hence two spaces here, whereas a parsed address name gets
  // one.
  EXPECT_EQ(EncodeHeaderText("Report\r\nBcc: x"), "Report  Bcc: x");
  // Long non-ASCII subjects split between characters, never inside one.
  const std::string text = std::string(44, 'a') + "\xC3\xA9" + "b";
  // An encoded word may hold 75 characters, 12 of them framing. The 44 letters need 60 base64
  // characters, giving 72; adding the two-byte character makes 46 bytes, 64 characters and 76 in
  // total. So that character moves whole into the second word, where C3 A9 62 becomes w6li.
  EXPECT_EQ(EncodeHeaderText(text),
            "=?utf-8?B?" + QByteArray(std::string(44, 'a').c_str()).toBase64().toStdString() +
                "?= =?utf-8?B?w6li?=");
}

std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& data) {
  const std::string path = dir.path().toStdString() + "/" + name;
  // The temporary stream closes at the end of this statement, so the data is on disk before the
  // path is returned. Binary mode keeps the bytes unchanged.
  std::ofstream(path, std::ios::binary) << data;
  return path;
}

TEST(MimeWriterTest, SingleTextBodyWithoutAttachmentsHasNoParts) {
  TMimeMessage m;
  m.From = {"Sender", "s@x.com"};
  m.ReplyTo = {m.From};
  m.To = {{"", "a@x.com"}, {"B", "b@x.com"}};
  m.Subject = "Hello";
  m.XMailer = "Quillaby";
  m.TextParts = {{"text/plain", "7bit", "line 1\r\nline 2"}};
  const std::string out = WriteMimeMessage(m);
  EXPECT_NE(out.find("From: Sender <s@x.com>\r\nReply-To: Sender <s@x.com>\r\n"
                     "To: a@x.com, B <b@x.com>\r\nSubject: Hello\r\n"),
            std::string::npos)
      << out;
  // The body has no final line break, yet the output ends with one, so the writer adds it.
  EXPECT_NE(out.find("X-Mailer: Quillaby\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: text/plain; charset=utf-8\r\n"
                     "Content-Transfer-Encoding: 7bit\r\n\r\nline 1\r\nline 2\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("multipart"), std::string::npos);
  EXPECT_EQ(out.find("Bcc:"), std::string::npos);
}

TEST(MimeWriterTest, NonAsciiSevenBitTextGoesQuotedPrintable) {
  TMimeMessage m;
  // The part claims 7bit but holds the bytes C3 A9, so the writer has to replace the declared
  // encoding instead of copying it into the header.
  m.TextParts = {{"text/html", "7bit", "<p>caf\xC3\xA9</p>"}};
  const std::string out = WriteMimeMessage(m);
  EXPECT_NE(out.find("Content-Transfer-Encoding: quoted-printable\r\n\r\n<p>caf=C3=A9</p>\r\n"),
            std::string::npos)
      << out;
}

TEST(MimeWriterTest, AttachmentsMakeAMixedMessageWithTheTextFirst) {
  QTemporaryDir dir;
  // The 300 bytes run from 0 to 255 and then from 0 to 43, so every byte value occurs, including
  // zero, CR and LF.
  std::string binary(300, '\0');
  for (size_t i = 0; i < binary.size(); ++i) {
    binary[i] = static_cast<char>(i);
  }
  const std::string path = WriteFile(dir, "Report \"A\".pdf", binary);
  TMimeMessage m;
  m.TextParts = {{"text/plain", "quoted-printable", "plain"}, {"text/html", "7bit", "<b>x</b>"}};
  // The first attachment gives only a path, so its name comes from the path and its data from the
  // file. The second carries its name and data itself. The first one's bytes are no PDF, so the
  // type checked below cannot come from the content.
  m.Attachments = {{path, {}, {}, false}, {{}, "notes.txt", "hello", true}};
  const std::string out = WriteMimeMessage(m);

  const std::string outer = Boundary(out, "multipart/mixed");
  const std::string inner = Boundary(out, "multipart/alternative");
  ASSERT_FALSE(outer.empty()) << out;
  ASSERT_FALSE(inner.empty()) << out;
  const size_t alt = out.find("--" + outer + "\r\nContent-Type: multipart/alternative");
  // The notes.txt part starts with the same words. The search returns the first hit, which is the
  // body as long as the body comes before the attachments.
  const size_t plain = out.find("Content-Type: text/plain");
  const size_t html = out.find("Content-Type: text/html");
  const size_t pdf = out.find("Content-Type: application/pdf; name=\"Report \\\"A\\\".pdf\"");
  const size_t txt = out.find("Content-Type: text/plain; name=\"notes.txt\"");
  ASSERT_NE(alt, std::string::npos) << out;
  EXPECT_LT(alt, plain);
  EXPECT_LT(plain, html);
  EXPECT_LT(html, out.find("--" + inner + "--"));
  EXPECT_LT(out.find("--" + inner + "--"), pdf);
  EXPECT_LT(pdf, txt);
  // A full base64 line has 76 characters and encodes 57 bytes, so this also checks where the lines
  // wrap.
  EXPECT_NE(out.find(QByteArray::fromStdString(binary).toBase64().left(76).toStdString() + "\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("aGVsbG8=\r\n"), std::string::npos);
  EXPECT_TRUE(out.size() > 4 && out.compare(out.size() - 4, 4, "--\r\n") == 0);
}

TEST(MimeWriterTest, MissingAttachmentFileRaises) {
  TMimeMessage m;
  m.TextParts = {{"text/plain", "7bit", "x"}};
  // The file is opened only while the message is written, so a bad path raises there instead of
  // yielding a message that lacks the attachment.
  m.Attachments = {{"/nonexistent/report.pdf", {}, {}, false}};
  EXPECT_THROW(WriteMimeMessage(m), EInOutError);
}

}  // namespace
}  // namespace qb
