#include "platform/richtext/rich_text_html.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTextEdit>
#include <QTextList>

#include "platform/richtext/rtf_reader.h"
#include "rich_text_fixture.h"

namespace qb {
namespace {

const std::string kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
const std::string kHead =
    "<HTML><HEAD><META http-equiv=Content-Type content=\"text/html; charset=utf-8\"></HEAD><BODY>";
const std::string kEnd = "</BODY></HTML>";
const std::string kArial10 = "<FONT face=\"Arial\" color=\"#000000\" size=2>";
const std::string kUl = "<UL style=\"margin: 0px; padding: 0px 0px 0px 16px\">";

// A rich edit the way a user fills it: pick the font, then type.
class Editor {
 public:
  Editor() {
    edit.document()->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    edit.show();
    edit.setFontFamily(QStringLiteral("Arial"));
    edit.setFontPointSize(10);
    edit.setTextColor(Qt::black);
  }
  void Type(const QString& text) { QTest::keyClicks(&edit, text); }
  void Enter() { QTest::keyClick(&edit, Qt::Key_Return); }
  std::vector<std::string> Html() {
    std::vector<std::string> out{"left over"};
    RichEditToHTML(*edit.document(), out);
    return out;
  }
  QTextEdit edit;
};

TEST(RichTextHtml, OneLineOfArial) {
  Editor e;
  e.Type(QStringLiteral("Hi"));
  EXPECT_EQ(e.Html(), (std::vector<std::string>{kDoctype, kHead,
                                                "<DIV>" + kArial10 + "Hi</FONT></DIV>", kEnd}));
}

TEST(RichTextHtml, StylesOpenInsideTheFontTag) {
  Editor e;
  e.Type(QStringLiteral("a "));
  e.edit.setFontWeight(QFont::Bold);
  e.Type(QStringLiteral("b"));
  e.edit.setFontWeight(QFont::Normal);
  e.Type(QStringLiteral(" c   d"));
  e.edit.setFontItalic(true);
  e.edit.setFontUnderline(true);
  e.Type(QStringLiteral("iu"));
  EXPECT_EQ(e.Html()[2],
            "<DIV>" + kArial10 + "a <B>b</B> c &nbsp;&nbsp;d<I><U>iu</U></I></FONT></DIV>");
}

TEST(RichTextHtml, AFontChangeClosesTheTagsOpenedAfterIt) {
  Editor e;
  e.edit.setFontWeight(QFont::Bold);
  e.Type(QStringLiteral("x"));
  e.edit.setFontFamily(QStringLiteral("Courier New"));
  e.edit.setTextColor(QColor(0xFF, 0x00, 0x80));
  e.edit.setFontPointSize(14);
  e.Type(QStringLiteral("y"));
  EXPECT_EQ(e.Html()[2], "<DIV>" + kArial10 +
                             "<B>x</B></FONT><FONT face=\"Courier New\" color=\"#FF0080\" "
                             "size=4><B>y</B></FONT></DIV>");
}

TEST(RichTextHtml, BulletsAlignmentAndEmptyLines) {
  Editor e;
  e.edit.textCursor().createList(QTextListFormat::ListDisc);
  e.Type(QStringLiteral("one"));
  e.Enter();
  e.Type(QStringLiteral("two"));
  e.Enter();
  QTextCursor c = e.edit.textCursor();
  c.currentList()->remove(c.block());
  QTextBlockFormat plain;
  c.setBlockFormat(plain);
  e.Type(QStringLiteral("plain"));
  e.Enter();
  e.Enter();
  e.edit.setAlignment(Qt::AlignHCenter);
  e.Type(QStringLiteral("middle"));
  e.Enter();
  e.edit.setAlignment(Qt::AlignRight);
  e.Type(QStringLiteral("right"));
  e.Enter();
  e.edit.setAlignment(Qt::AlignLeft);
  e.edit.textCursor().createList(QTextListFormat::ListDisc);
  e.Type(QStringLiteral("last"));

  EXPECT_EQ(e.Html(), (std::vector<std::string>{
                          kDoctype,
                          kHead,
                          kUl + "<LI><DIV>" + kArial10 + "one</FONT></DIV></LI>",
                          "<LI><DIV>" + kArial10 + "two</FONT></DIV></LI></UL>",
                          "<DIV>" + kArial10 + "plain</FONT></DIV>",
                          "<DIV>&nbsp;</DIV>",
                          "<DIV align=\"center\">" + kArial10 + "middle</FONT></DIV>",
                          "<DIV align=\"right\">" + kArial10 + "right</FONT></DIV>",
                          kUl + "<LI><DIV>" + kArial10 + "last</FONT></DIV></LI></UL>",
                          kEnd,
                      }));
}

TEST(RichTextHtml, LineBreakInABulletStaysInItsListItem) {
  Editor e;
  e.edit.textCursor().createList(QTextListFormat::ListDisc);
  e.Type(QStringLiteral("first"));
  QTest::keyClick(&e.edit, Qt::Key_Return, Qt::ShiftModifier);
  e.Type(QStringLiteral("second"));
  e.Enter();
  e.Type(QStringLiteral("next"));
  QTest::keyClick(&e.edit, Qt::Key_Return, Qt::ShiftModifier);
  e.Type(QStringLiteral("end"));

  EXPECT_EQ(e.Html(), (std::vector<std::string>{
                          kDoctype,
                          kHead,
                          kUl + "<LI><DIV>" + kArial10 + "first</FONT></DIV>",
                          "<DIV>" + kArial10 + "second</FONT></DIV></LI>",
                          "<LI><DIV>" + kArial10 + "next</FONT></DIV>",
                          "<DIV>" + kArial10 + "end</FONT></DIV></LI></UL>",
                          kEnd,
                      }));
}

TEST(RichTextHtml, CharacterEntitiesAndSizes) {
  Editor e;
  e.Type(QStringLiteral("\"a&b<c>\" "));
  e.edit.insertPlainText(QStringLiteral("é"));
  EXPECT_EQ(e.Html()[2], "<DIV>" + kArial10 + "&quot;a&amp;b&lt;c&gt;&quot; é</FONT></DIV>");

  const struct {
    qreal points;
    int size;
  } sizes[] = {{6, 0},  {7, 1},  {8, 1},  {9, 2},  {11, 3}, {12, 3}, {13, 4},
               {14, 4}, {15, 5}, {18, 5}, {19, 6}, {24, 6}, {25, 7}, {72, 7}};
  for (const auto& s : sizes) {
    Editor sized;
    sized.edit.setFontPointSize(s.points);
    sized.Type(QStringLiteral("x"));
    EXPECT_NE(sized.Html()[2].find("size=" + std::to_string(s.size) + ">x"), std::string::npos)
        << s.points;
  }
}

TEST(RichTextHtml, NoTextGivesNoDocument) {
  Editor e;
  EXPECT_TRUE(e.Html().empty());
  e.Type(QStringLiteral("x"));
  QTest::keyClick(&e.edit, Qt::Key_Backspace);
  EXPECT_TRUE(e.Html().empty());
}

TEST(RichTextHtml, StoredInvoiceMessageWithLinks) {
  QTextDocument doc;
  ReadRtf(test::ReadFixture("invoice_message.rtf"), doc);
  std::vector<std::string> html;
  RichEditToHTML(doc, html);
  AddHTMLLinks(html);
  const std::string arial10 = kArial10;
  EXPECT_EQ(html, (std::vector<std::string>{
                      kDoctype,
                      kHead,
                      "<DIV align=\"center\"><FONT face=\"Arial\" color=\"#000000\" size=4><B>Fees "
                      "for 2026</B></FONT></DIV>",
                      "<DIV>" + arial10 +
                          "Café fees – now </FONT><FONT face=\"Arial\" color=\"#FF0000\" "
                          "size=2>€</FONT>" +
                          arial10 + "5.50 a day.</FONT></DIV>",
                      kUl + "<LI><DIV>" + arial10 + "Pay by <U>BPAY</U></FONT></DIV></LI>",
                      "<LI><DIV>" + arial10 +
                          "Pay by <I>card</I> or <S>cheque</S></FONT></DIV></LI></UL>",
                      "<DIV>&nbsp;</DIV>",
                      "<DIV><FONT face=\"Arial\" color=\"#0000FF\" size=2>Name:\tAmount\tDue</FONT>"
                      "</DIV>",
                      "<DIV align=\"right\"><FONT face=\"Times New Roman\" color=\"#000000\" "
                      "size=3>See <a href=\"http://www.example.com.au\" "
                      "target=\"_blank\">www.example.com.au</a> {ok}</FONT></DIV>",
                      kEnd,
                  }));
}

TEST(RichTextHtml, AddHTMLLinks) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"<DIV><FONT size=2>Visit www.kids.com.au</FONT></DIV>",
       "<DIV><FONT size=2>Visit <a href=\"http://www.kids.com.au\" "
       "target=\"_blank\">www.kids.com.au</a></FONT></DIV>"},
      {"pay at https://pay.kids.com.au/now today",
       "pay at <a href=\"https://pay.kids.com.au/now\" "
       "target=\"_blank\">https://pay.kids.com.au/now</a> today"},
      {"kids.com.au", "<a href=\"http://kids.com.au\" target=\"_blank\">kids.com.au</a>"},
      {"a&nbsp;x.com.au/fees b",
       "a&nbsp;<a href=\"http://x.com.au/fees\" target=\"_blank\">x.com.au/fees</a> b"},
      {"a.com.au and b.com.au",
       "<a href=\"http://a.com.au\" target=\"_blank\">a.com.au</a> and b.com.au"},
      {"HTTP://UPPER.COM.AU x.com.au",
       "HTTP://UPPER.COM.AU <a href=\"http://x.com.au\" "
       "target=\"_blank\">x.com.au</a>"},
      {"www.x.com.au/?next=http://y.org",
       "<a href=\"http://www.x.com.au/?next=http://y.org\" "
       "target=\"_blank\">www.x.com.au/?next=http://y.org</a>"},
      {"no address here.com", "no address here.com"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines{c.in, "plain"};
    AddHTMLLinks(lines);
    EXPECT_EQ(lines[0], c.out) << c.in;
    EXPECT_EQ(lines[1], "plain");
  }
}

}  // namespace
}  // namespace qb
