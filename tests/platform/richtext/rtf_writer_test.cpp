#include "platform/richtext/rtf_writer.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>

#include "platform/richtext/rtf_reader.h"
#include "rich_text_fixture.h"

namespace qb {
namespace {

using test::Digest;
using test::ReadFixture;

TEST(RtfWriter, WritesAsARichEditDoes) {
  QTextDocument doc;
  ReadRtf(ReadFixture("simple.rtf"), doc);
  EXPECT_EQ(
      WriteRtf(doc),
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3081{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"
      "\r\n\\viewkind4\\uc1\\pard\\f0\\fs20\\cf0 Hi\\par\r\n}\r\n");
}

TEST(RtfWriter, CorpusRoundTrips) {
  for (const char* name :
       {"simple.rtf", "invoice_message.rtf", "unicode.rtf", "unknown_groups.rtf"}) {
    QTextDocument first;
    ReadRtf(ReadFixture(name), first);
    const std::string written = WriteRtf(first);
    QTextDocument second;
    ReadRtf(written, second);
    EXPECT_EQ(Digest(second), Digest(first)) << name << "\n" << written;
    EXPECT_EQ(second.toRawText(), first.toRawText()) << name;
    EXPECT_EQ(WriteRtf(second), written) << name;
    EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    })) << name;
  }
}

TEST(RtfWriter, EscapesCodePageAndUnicodeCharacters) {
  QTextDocument doc;
  ReadRtf(ReadFixture("invoice_message.rtf"), doc);
  const std::string rtf = WriteRtf(doc);
  for (const char* expected :
       {"Caf\\'e9 fees \\'96 now", "\\cf1 \\'80", "\\{ok\\}", "\\tx1420\\tx2414",
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}", "\\qc", "\\qr",
        "{\\f1\\fnil\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}",
        "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}"
        "\\fi-720\\li720",
        "\\par\r\n{\\pntext\\f2\\'B7\\tab}\\ulnone Pay by", "Name:\\tab Amount\\tab Due"}) {
    EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
  }

  QTextDocument uni;
  ReadRtf(ReadFixture("unicode.rtf"), uni);
  const std::string u = WriteRtf(uni);
  EXPECT_NE(u.find("Euro \\'80 smile \\u-10179?\\u-8704? done"), std::string::npos) << u;
  EXPECT_NE(u.find("two \\u937? end"), std::string::npos) << u;
}

TEST(RtfWriter, TextEditedInTheControlSurvives) {
  QTextDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
  QTextCursor c(&doc);
  QTextCharFormat plain;
  c.insertText(QStringLiteral("Dear family,"), plain);
  c.insertBlock();
  QTextCharFormat red;
  red.setForeground(QColor(0xC0, 0x10, 0x20));
  red.setFontWeight(QFont::Bold);
  c.insertText(QStringLiteral("Fees are due"), red);
  c.insertBlock(QTextBlockFormat(), plain);
  c.createList(QTextListFormat::ListDisc);
  c.insertText(QStringLiteral("by Friday"), plain);
  c.insertBlock();
  c.insertText(QStringLiteral("in full {please}"), plain);
  c.insertBlock();
  c.currentList()->remove(c.block());
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  centred.setIndent(0);
  c.setBlockFormat(centred);
  c.insertText(QStringLiteral("Thank you"), plain);

  QTextDocument back;
  const std::string rtf = WriteRtf(doc);
  ReadRtf(rtf, back);
  EXPECT_EQ(back.toPlainText().toStdString(), doc.toPlainText().toStdString()) << rtf;
  std::vector<QTextBlock> blocks;
  for (QTextBlock b = back.begin(); b.isValid(); b = b.next())
    blocks.push_back(b);
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(blocks[0].textList(), nullptr);
  ASSERT_NE(blocks[2].textList(), nullptr);
  EXPECT_EQ(blocks[2].textList(), blocks[3].textList());
  EXPECT_EQ(blocks[4].textList(), nullptr);
  EXPECT_EQ(blocks[4].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  const QTextCharFormat f = blocks[1].begin().fragment().charFormat();
  EXPECT_EQ(f.foreground().color(), QColor(0xC0, 0x10, 0x20));
  EXPECT_EQ(f.fontWeight(), QFont::Bold);
  EXPECT_EQ(f.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
  EXPECT_EQ(f.fontPointSize(), 10.0);
}

TEST(RtfWriter, EmptyDocument) {
  QTextDocument doc;
  QTextDocument back;
  ReadRtf(WriteRtf(doc), back);
  EXPECT_TRUE(back.isEmpty());
}

}  // namespace
}  // namespace qb
