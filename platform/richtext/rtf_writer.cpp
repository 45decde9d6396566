/*
 * Writes a QTextDocument as RTF made of ASCII characters. CollectTables walks the document first,
 * because the font and colour tables stand before the text that refers to them by number. Write
 * then goes through the blocks again: paragraph words appear only when a paragraph differs from
 * the one before, and character words only for what changed since the last ones, which chars_
 * remembers across paragraphs. Both passes number fonts and colours through FontIndex and
 * ColorIndex, so the first must meet every format the second will use.
 */
#include "platform/richtext/rtf_writer.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "core/windows_1252.h"
#include "platform/richtext/rich_text_units.h"

namespace qb {

namespace {

// Its code 0xB7, which BulletText writes, is the round bullet.
constexpr char kBulletFont[] = "Symbol";

struct CharProps {
  int font = 0;
  int halfPoints = 24;
  int color = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
};

struct ParProps {
  Qt::Alignment align = Qt::AlignLeft;
  int leftIndent = 0;
  int firstIndent = 0;
  int rightIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  std::vector<int> tabs;
  bool bullet = false;

  bool operator==(const ParProps&) const = default;
};

std::string Num(int value) {
  return std::to_string(value);
}

class RtfWriter {
 public:
  explicit RtfWriter(const QTextDocument& doc) : doc_(doc) {}

  std::string Write() {
    CollectTables();
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3081{\\fonttbl";
    for (size_t i = 0; i < fonts_.size(); ++i) {
      // The place in fonts_ is the number \f uses. Only the bullet font added by CollectTables
      // gets charset 2.
      out += "{\\f" + Num(static_cast<int>(i)) + "\\fnil\\fcharset" +
             (static_cast<int>(i) == symbolFont_ ? "2 " : "0 ") + Escape(fonts_[i]) + ";}";
    }
    out += "}\r\n";
    if (!colors_.empty()) {
      // The leading semicolon is the empty entry 0, the automatic colour, so the first real colour
      // is number 1.
      out += "{\\colortbl ;";
      for (const QColor& c : colors_) {
        out += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ";";
      }
      out += "}\r\n";
    }
    out += "\\viewkind4\\uc1";
    std::optional<ParProps> shown;
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      const ParProps par = ParagraphOf(block);
      // Paragraph settings last until the next \pard, so an equal paragraph needs none. Two equal
      // bullets give \pard, bullet text and \pn for the first, but just the bullet text for the
      // second.
      if (!shown || !(*shown == par)) {
        out += ParagraphWords(par);
        shown = par;
      } else if (par.bullet) {
        out += BulletText();
      }
      bool empty = true;
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && !fragment.text().isEmpty()) {
          out += CharWords(CharsOf(fragment.charFormat()));
          EndControlWord(out);
          out += Escape(fragment.text());
          empty = false;
        }
      }
      // A blank line has no fragment to carry its font and size, so they come from the block's own
      // format.
      if (empty) {
        out += CharWords(CharsOf(block.charFormat()));
      }
      out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
  }

 private:
  void CollectTables() {
    // The first block's font becomes number 0, the one \deff0 in the header names.
    fonts_.push_back(FamilyOf(doc_.begin().charFormat()));
    bool bullets = false;
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      bullets = bullets || block.textList() != nullptr;
      FontIndex(FamilyOf(block.charFormat()));
      ColorIndex(block.charFormat());
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        FontIndex(FamilyOf(it.fragment().charFormat()));
        ColorIndex(it.fragment().charFormat());
      }
    }
    if (bullets) {
      symbolFont_ = static_cast<int>(fonts_.size());
      fonts_.push_back(QString::fromLatin1(kBulletFont));
    }
  }

  QString FamilyOf(const QTextCharFormat& fmt) const {
    const QStringList families = fmt.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) {
      return families.first();
    }
    const QString family = fmt.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? doc_.defaultFont().family() : family;
  }

  // Adds an unknown family. After the header is written that would give a number missing from the
  // table, hence the full walk in CollectTables.
  int FontIndex(const QString& family) {
    const auto it = std::find(fonts_.begin(), fonts_.end(), family);
    if (it != fonts_.end()) {
      return static_cast<int>(it - fonts_.begin());
    }
    fonts_.push_back(family);
    return static_cast<int>(fonts_.size()) - 1;
  }

  int ColorIndex(const QTextCharFormat& fmt) {
    if (!fmt.hasProperty(QTextFormat::ForegroundBrush) || fmt.foreground().style() == Qt::NoBrush) {
      return 0;
    }
    const QColor c = fmt.foreground().color();
    // rgb() leaves out the alpha, so colours that differ only in transparency share an entry.
    const auto it = std::find_if(colors_.begin(), colors_.end(),
                                 [&](const QColor& known) { return known.rgb() == c.rgb(); });
    if (it != colors_.end()) {
      return static_cast<int>(it - colors_.begin()) + 1;
    }
    colors_.push_back(c);
    return static_cast<int>(colors_.size());
  }

  CharProps CharsOf(const QTextCharFormat& fmt) {
    CharProps p;
    p.font = FontIndex(FamilyOf(fmt));
    qreal points = fmt.hasProperty(QTextFormat::FontPointSize) ? fmt.fontPointSize()
                                                               : doc_.defaultFont().pointSizeF();
    if (points <= 0) {
      points = 12;
    }
    p.halfPoints = std::max(1, qRound(points * 2));
    p.color = ColorIndex(fmt);
    // RTF knows bold only as on or off, so weights from DemiBold up become \b.
    p.bold = fmt.fontWeight() > QFont::Medium;
    p.italic = fmt.fontItalic();
    p.underline = fmt.fontUnderline();
    p.strike = fmt.fontStrikeOut();
    p.vertical = fmt.verticalAlignment();
    if (p.vertical != QTextCharFormat::AlignSuperScript &&
        p.vertical != QTextCharFormat::AlignSubScript) {
      p.vertical = QTextCharFormat::AlignNormal;
    }
    return p;
  }

  // The control words that change the shown character properties to p.
  std::string CharWords(const CharProps& p) {
    // The first call writes font, size and colour in full, and a switch only when it is on, since
    // the switches start off. Later calls write differences: from 12 pt plain to 12 pt bold is
    // just \b.
    std::string w;
    const bool all = !chars_.has_value();
    const CharProps& was = all ? p : *chars_;
    if (all || p.font != was.font)
      w += "\\f" + Num(p.font);
    if (all || p.halfPoints != was.halfPoints)
      w += "\\fs" + Num(p.halfPoints);
    if (all || p.color != was.color)
      w += "\\cf" + Num(p.color);
    if (all ? p.bold : p.bold != was.bold)
      w += p.bold ? "\\b" : "\\b0";
    if (all ? p.italic : p.italic != was.italic)
      w += p.italic ? "\\i" : "\\i0";
    if (all ? p.underline : p.underline != was.underline)
      w += p.underline ? "\\ul" : "\\ulnone";
    if (all ? p.strike : p.strike != was.strike)
      w += p.strike ? "\\strike" : "\\strike0";
    if (all ? p.vertical != QTextCharFormat::AlignNormal : p.vertical != was.vertical) {
      w += p.vertical == QTextCharFormat::AlignSuperScript ? "\\super"
           : p.vertical == QTextCharFormat::AlignSubScript ? "\\sub"
                                                           : "\\nosupersub";
    }
    // Has to come last, as was refers to the value held in chars_.
    chars_ = p;
    return w;
  }

  // Text after a control word needs the blank that ends the word.
  static void EndControlWord(std::string& out) {
    // Walks back over the last letters, digits and minus signs. After \fs20 it meets the backslash
    // and adds the blank; after the brace that closes a bullet text it stops at once and adds
    // none.
    size_t i = out.size();
    while (i > 0 && (std::isalnum(static_cast<unsigned char>(out[i - 1])) || out[i - 1] == '-')) {
      --i;
    }
    if (i > 0 && i < out.size() && out[i - 1] == '\\' &&
        std::isalpha(static_cast<unsigned char>(out[i]))) {
      out += ' ';
    }
  }

  ParProps ParagraphOf(const QTextBlock& block) const {
    const QTextBlockFormat fmt = block.blockFormat();
    ParProps p;
    const Qt::Alignment h = fmt.alignment() & Qt::AlignHorizontal_Mask;
    p.align = (h & Qt::AlignHCenter)   ? Qt::AlignHCenter
              : (h & Qt::AlignJustify) ? Qt::AlignJustify
              : (h & Qt::AlignRight)   ? Qt::AlignRight
                                       : Qt::AlignLeft;
    p.leftIndent = PixelsToTwips(fmt.leftMargin());
    p.rightIndent = PixelsToTwips(fmt.rightMargin());
    p.spaceBefore = PixelsToTwips(fmt.topMargin());
    p.spaceAfter = PixelsToTwips(fmt.bottomMargin());
    for (const QTextOption::Tab& tab : fmt.tabPositions()) {
      p.tabs.push_back(PixelsToTwips(tab.position));
    }
    if (const QTextList* list = block.textList()) {
      p.bullet = true;
      // The list's indent becomes part of \li. With indent 1, a width of 40 px and no margin,
      // leftIndent is 600, and without a recorded hang firstIndent is -600, which puts the bullet
      // at the margin.
      p.leftIndent += PixelsToTwips(list->format().indent() * doc_.indentWidth());
      p.firstIndent = fmt.hasProperty(kBulletHangProperty) ? fmt.intProperty(kBulletHangProperty)
                                                           : -p.leftIndent;
    } else {
      p.firstIndent = PixelsToTwips(fmt.textIndent());
    }
    return p;
  }

  // The braces keep the switch to the bullet font from reaching the text, so chars_ stays true.
  std::string BulletText() const { return "{\\pntext\\f" + Num(symbolFont_) + "\\'B7\\tab}"; }

  std::string ParagraphWords(const ParProps& p) const {
    // \pard resets the paragraph first, so zero measures and left alignment can be left out.
    std::string w = "\\pard";
    if (p.bullet) {
      // The \pn group follows \pard, which would otherwise clear the bullet again.
      w += BulletText() + "{\\*\\pn\\pnlvlblt\\pnf" + Num(symbolFont_) +
           "\\pnindent0{\\pntxtb\\'B7}}";
    }
    if (p.firstIndent != 0)
      w += "\\fi" + Num(p.firstIndent);
    if (p.leftIndent != 0)
      w += "\\li" + Num(p.leftIndent);
    if (p.rightIndent != 0)
      w += "\\ri" + Num(p.rightIndent);
    if (p.spaceBefore != 0)
      w += "\\sb" + Num(p.spaceBefore);
    if (p.spaceAfter != 0)
      w += "\\sa" + Num(p.spaceAfter);
    for (int tab : p.tabs)
      w += "\\tx" + Num(tab);
    if (p.align == Qt::AlignHCenter)
      w += "\\qc";
    if (p.align == Qt::AlignRight)
      w += "\\qr";
    if (p.align == Qt::AlignJustify)
      w += "\\qj";
    return w;
  }

  static std::string Escape(const QString& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const QChar qc : text) {
      const char16_t ch = qc.unicode();
      if (ch == u'\\' || ch == u'{' || ch == u'}') {
        out += '\\';
        out += static_cast<char>(ch);
      } else if (ch == u'\t') {
        out += "\\tab ";
      } else if (ch == u'\u2028') {
        out += "\\line ";
      } else if (ch == u'\u00A0') {
        out += "\\~";
      } else if (ch >= 0x20 && ch < 0x7F) {
        out += static_cast<char>(ch);
      } else if (ch < 0x20) {
        continue;
      } else if (const int byte = UnicodeToWin1252(ch); byte >= 0x80 && !qc.isSurrogate()) {
        // U+00E9 becomes \'e9: 233 is 14 * 16 + 9.
        out += "\\'";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
      } else {
        out += "\\u" + Num(static_cast<int16_t>(ch)) + "?";
      }
    }
    return out;
  }

  const QTextDocument& doc_;
  std::vector<QString> fonts_;
  std::vector<QColor> colors_;
  // Stays -1 while the document has no list; BulletText is used only for list paragraphs.
  int symbolFont_ = -1;
  std::optional<CharProps> chars_;
};

}  // namespace

std::string WriteRtf(const QTextDocument& doc) {
  return RtfWriter(doc).Write();
}

}  // namespace qb
