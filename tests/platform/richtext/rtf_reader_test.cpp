#include "platform/richtext/rtf_reader.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include "rich_text_fixture.h"

namespace qb {
namespace {

using test::ReadFixture;

std::vector<QTextBlock> Blocks(const QTextDocument& doc) {
  std::vector<QTextBlock> blocks;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    blocks.push_back(b);
  return blocks;
}

QTextCharFormat FormatAt(const QTextDocument& doc, const QString& text) {
  const int at = doc.toPlainText().indexOf(text);
  EXPECT_GE(at, 0) << text.toStdString();
  QTextCursor c(const_cast<QTextDocument*>(&doc));
  c.setPosition(at + 1);
  return c.charFormat();
}

TEST(RtfReader, ReadsARichEditParagraph) {
  QTextDocument doc;
  ReadRtf(ReadFixture("simple.rtf"), doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Hi"));
  ASSERT_EQ(doc.blockCount(), 1);
  const QTextCharFormat f = FormatAt(doc, QStringLiteral("Hi"));
  EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
  EXPECT_EQ(f.fontPointSize(), 10.0);
  EXPECT_FALSE(f.hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RtfReader, ReadsParagraphsBulletsColoursAndTabs) {
  QTextDocument doc;
  ReadRtf(ReadFixture("invoice_message.rtf"), doc);
  const auto blocks = Blocks(doc);
  ASSERT_EQ(blocks.size(), 7u);
  const QStringList texts = doc.toPlainText().split(QChar(u'\n'));
  EXPECT_EQ(texts, (QStringList{"Fees for 2026", "Café fees – now €5.50 a day.", "Pay by BPAY",
                                "Pay by card or cheque", "", "Name:\tAmount\tDue",
                                "See www.example.com.au {ok}"}));

  EXPECT_EQ(blocks[0].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(blocks[6].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(blocks[1].blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

  // The two bullet paragraphs form one list, the bullet hanging in the margin.
  ASSERT_NE(blocks[2].textList(), nullptr);
  EXPECT_EQ(blocks[2].textList(), blocks[3].textList());
  EXPECT_EQ(blocks[2].textList()->format().style(), QTextListFormat::ListDisc);
  EXPECT_EQ(PixelsToTwips(blocks[3].blockFormat().leftMargin()), 720);
  EXPECT_EQ(blocks[1].textList(), nullptr);
  EXPECT_EQ(blocks[4].textList(), nullptr);

  const auto tabs = blocks[5].blockFormat().tabPositions();
  ASSERT_EQ(tabs.size(), 2);
  EXPECT_EQ(PixelsToTwips(tabs[0].position), 1420);
  EXPECT_EQ(PixelsToTwips(tabs[1].position), 2414);

  const QTextCharFormat heading = FormatAt(doc, QStringLiteral("Fees"));
  EXPECT_EQ(heading.fontWeight(), QFont::Bold);
  EXPECT_EQ(heading.fontPointSize(), 14.0);
  EXPECT_EQ(FormatAt(doc, QStringLiteral("Café")).fontWeight(), QFont::Normal);
  EXPECT_EQ(FormatAt(doc, QStringLiteral("€")).foreground().color(), QColor(255, 0, 0));
  EXPECT_FALSE(FormatAt(doc, QStringLiteral("5.50")).hasProperty(QTextFormat::ForegroundBrush));
  EXPECT_TRUE(FormatAt(doc, QStringLiteral("BPAY")).fontUnderline());
  EXPECT_TRUE(FormatAt(doc, QStringLiteral("card")).fontItalic());
  EXPECT_TRUE(FormatAt(doc, QStringLiteral("cheque")).fontStrikeOut());
  EXPECT_EQ(FormatAt(doc, QStringLiteral("Amount")).foreground().color(), QColor(0, 0, 255));
  const QTextCharFormat last = FormatAt(doc, QStringLiteral("See"));
  EXPECT_EQ(last.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
  EXPECT_EQ(last.fontPointSize(), 12.0);
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallbacks) {
  QTextDocument doc;
  ReadRtf(ReadFixture("unicode.rtf"), doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Euro € smile 😀 done\ntwo Ω end"));
}

TEST(RtfReader, UnknownDestinationsAreSkipped) {
  QTextDocument doc;
  ReadRtf(ReadFixture("unknown_groups.rtf"), doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Before  afterlink text end"));
}

TEST(RtfReader, SmallDocuments) {
  const struct {
    const char* rtf;
    const char* text;
    int blocks;
  } cases[] = {
      {"{\\rtf1 }", "", 1},
      {"{\\rtf1 Hello}", "Hello", 1},
      {"{\\rtf1 Hello\\par}", "Hello", 1},
      {"{\\rtf1 A\\par\\par}", "A\n", 2},
      {"{\\rtf1 A\\line B\\par}", "A\u2028B", 1},
      {"{\\rtf1 a\\~b\\-c\\_d\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emdash}",
       "a\u00A0b\u00ADc\u2011d\u2022\u2018\u2019\u201C\u201D\u2014", 1},
      {"{\\rtf1 one\r\ntwo\\\r\nthree}", "onetwo\nthree", 2},
      {"{\\rtf1 {\\b bold} plain} trailing text", "bold plain", 1},
      {"{\\rtf1 unterminated {\\i group", "unterminated group", 1},
      {"{\\rtf1 bad \\'zz hex \\'4", "bad zz hex 4", 1},
      {"{\\rtf1 \\bin5 {{{{ after}", "after", 1},
      {"{\\rtf1 \\fs999999999999999 \\li-99999999999 big\\par}", "big", 1},
  };
  for (const auto& c : cases) {
    QTextDocument doc;
    ReadRtf(c.rtf, doc);
    EXPECT_EQ(doc.toRawText().replace(QChar::ParagraphSeparator, QChar(u'\n')),
              QString::fromUtf8(c.text))
        << c.rtf;
    EXPECT_EQ(doc.blockCount(), c.blocks) << c.rtf;
  }
}

TEST(RtfReader, AlignmentAndIndentsOfAnUnterminatedLastParagraph) {
  QTextDocument doc;
  ReadRtf("{\\rtf1\\pard\\qc\\li360\\fi-180 Centred}", doc);
  const QTextBlockFormat f = doc.begin().blockFormat();
  EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(PixelsToTwips(f.leftMargin()), 360);
  EXPECT_EQ(PixelsToTwips(f.textIndent()), -180);
}

TEST(RtfReader, NumberedParagraphsKeepTheirNumbersAsText) {
  QTextDocument doc;
  ReadRtf(
      "{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec"
      "{\\pntxta.}}\\fi-360\\li360 First\\par{\\pntext\\f0 2.\\tab}Second\\par}",
      doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("1.\tFirst\n2.\tSecond"));
  EXPECT_EQ(doc.begin().textList(), nullptr);
}

TEST(RtfReader, LoadRichTextTakesPlainTextAsWindows1252) {
  QTextDocument doc;
  LoadRichText("Line 1\r\nCaf\xE9", doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Line 1\nCafé"));
  EXPECT_EQ(doc.blockCount(), 2);
  LoadRichText(ReadFixture("simple.rtf"), doc);
  EXPECT_EQ(doc.toPlainText(), QStringLiteral("Hi"));
  EXPECT_TRUE(IsRtfText("{\\rtf1 x}"));
  EXPECT_FALSE(IsRtfText("{\\rt"));
}

}  // namespace
}  // namespace qb
