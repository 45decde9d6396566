#include "platform/richtext/rich_text_html.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <array>

namespace qb {

namespace {

struct FormattedChar {
  char32_t ch;
  QTextCharFormat format;
};

struct Line {
  std::vector<FormattedChar> chars;
  Qt::Alignment align = Qt::AlignLeft;
  bool bullet = false;
  // A line break inside a paragraph ends the line before it and starts the
  // one after it, neither of them at the paragraph's edge.
  bool startsParagraph = true;
  bool endsParagraph = true;
};

// Lines end at paragraph ends and at line breaks inside a paragraph.
std::vector<Line> SplitLines(const QTextDocument& doc) {
  std::vector<Line> lines;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    Line line;
    line.align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    line.bullet = block.textList() != nullptr;
    const Line empty = line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      for (const char32_t ch : fragment.text().toUcs4()) {
        if (ch == 0x2028) {
          line.endsParagraph = false;
          lines.push_back(std::move(line));
          line = empty;
          line.startsParagraph = false;
        } else {
          line.chars.push_back(FormattedChar{ch, fragment.charFormat()});
        }
      }
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

QString EscapeChar(char32_t ch) {
  switch (ch) {
    case U'"':
      return QStringLiteral("&quot;");
    case U'&':
      return QStringLiteral("&amp;");
    case U'<':
      return QStringLiteral("&lt;");
    case U'>':
      return QStringLiteral("&gt;");
    default:
      return QString::fromUcs4(&ch, 1);
  }
}

int HtmlFontSize(qreal pointSize) {
  const int points = qRound(pointSize);
  if (points <= 6)
    return 0;
  if (points <= 8)
    return 1;
  if (points <= 10)
    return 2;
  if (points <= 12)
    return 3;
  if (points <= 14)
    return 4;
  if (points <= 18)
    return 5;
  if (points <= 24)
    return 6;
  return 7;
}

class LineConverter {
 public:
  explicit LineConverter(const QTextDocument& doc) : doc_(doc) {}

  QString Convert(const Line& line) {
    QString out;
    std::vector<QString> open;
    for (size_t i = 0; i < line.chars.size(); ++i) {
      const QTextCharFormat& fmt = line.chars[i].format;
      const QString font = FontTag(fmt);
      const auto stale = std::find_if(open.begin(), open.end(),
                                      [&](const QString& tag) { return !Applies(tag, font, fmt); });
      while (open.end() != stale) {
        out += CloseTag(open.back());
        open.pop_back();
      }
      if (std::find(open.begin(), open.end(), font) == open.end()) {
        out += font;
        open.push_back(font);
      }
      for (const char* style : {"<B>", "<I>", "<U>", "<S>"}) {
        const QString tag = QString::fromLatin1(style);
        if (Applies(tag, font, fmt) && std::find(open.begin(), open.end(), tag) == open.end()) {
          out += tag;
          open.push_back(tag);
        }
      }
      const char32_t ch = line.chars[i].ch;
      if (ch == U' ') {
        out +=
            i > 0 && line.chars[i - 1].ch == U' ' ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
      } else {
        out += EscapeChar(ch);
      }
    }
    while (!open.empty()) {
      out += CloseTag(open.back());
      open.pop_back();
    }
    if (out.trimmed().isEmpty()) {
      out = QStringLiteral("&nbsp;");
    }
    return out;
  }

 private:
  QString FontTag(const QTextCharFormat& fmt) const {
    QString face;
    for (const char32_t ch : FamilyOf(fmt).toUcs4()) {
      face += EscapeChar(ch);
    }
    const QColor color =
        fmt.hasProperty(QTextFormat::ForegroundBrush) && fmt.foreground().style() != Qt::NoBrush
            ? fmt.foreground().color()
            : QColor(Qt::black);
    const qreal points = fmt.hasProperty(QTextFormat::FontPointSize)
                             ? fmt.fontPointSize()
                             : doc_.defaultFont().pointSizeF();
    return QStringLiteral("<FONT face=\"") + face + QStringLiteral("\" color=\"#") +
           Hex2(color.red()) + Hex2(color.green()) + Hex2(color.blue()) +
           QStringLiteral("\" size=") + QString::number(HtmlFontSize(points)) + QChar(u'>');
  }

  static QString Hex2(int value) {
    return QString::number(value, 16).rightJustified(2, QChar(u'0')).toUpper();
  }

  QString FamilyOf(const QTextCharFormat& fmt) const {
    const QStringList families = fmt.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) {
      return families.first();
    }
    const QString family = fmt.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? doc_.defaultFont().family() : family;
  }

  static bool Applies(const QString& tag, const QString& font, const QTextCharFormat& fmt) {
    if (tag == QLatin1String("<B>"))
      return fmt.fontWeight() > QFont::Medium;
    if (tag == QLatin1String("<I>"))
      return fmt.fontItalic();
    if (tag == QLatin1String("<U>"))
      return fmt.fontUnderline();
    if (tag == QLatin1String("<S>"))
      return fmt.fontStrikeOut();
    return tag == font;
  }

  static QString CloseTag(const QString& tag) {
    return tag.startsWith(QLatin1String("<FONT")) ? QStringLiteral("</FONT>")
                                                  : QStringLiteral("</") + tag.mid(1);
  }

  const QTextDocument& doc_;
};

QString DivTag(Qt::Alignment align) {
  if (align & Qt::AlignHCenter)
    return QStringLiteral("<DIV align=\"center\">");
  if (align & Qt::AlignRight)
    return QStringLiteral("<DIV align=\"right\">");
  return QStringLiteral("<DIV>");
}

}  // namespace

void RichEditToHTML(const QTextDocument& doc, std::vector<std::string>& output) {
  output.clear();
  if (doc.isEmpty()) {
    return;
  }
  const std::vector<Line> lines = SplitLines(doc);
  std::vector<QString> prefixes(lines.size());
  std::vector<QString> suffixes(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const QString div = DivTag(lines[i].align);
    const bool afterBullet = i > 0 && lines[i - 1].bullet;
    if (lines[i].bullet) {
      // The lines of one bullet paragraph share its list item.
      if (!afterBullet) {
        prefixes[i] = QStringLiteral("<UL style=\"margin: 0px; padding: 0px 0px 0px 16px\">");
      }
      if (lines[i].startsParagraph) {
        prefixes[i] += QStringLiteral("<LI>");
      }
      prefixes[i] += div;
      suffixes[i] = QStringLiteral("</DIV>");
      if (lines[i].endsParagraph) {
        suffixes[i] += QStringLiteral("</LI>");
      }
      if (i + 1 == lines.size()) {
        suffixes[i] += QStringLiteral("</UL>");
      }
    } else {
      prefixes[i] = div;
      suffixes[i] = QStringLiteral("</DIV>");
      if (afterBullet) {
        suffixes[i - 1] += QStringLiteral("</UL>");
      }
    }
  }
  output.push_back("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">");
  output.push_back(
      "<HTML><HEAD><META http-equiv=Content-Type content=\"text/html; "
      "charset=utf-8\"></HEAD><BODY>");
  LineConverter converter(doc);
  for (size_t i = 0; i < lines.size(); ++i) {
    output.push_back((prefixes[i] + converter.Convert(lines[i]) + suffixes[i]).toStdString());
  }
  output.push_back("</BODY></HTML>");
}

void AddHTMLLinks(std::vector<std::string>& lines) {
  for (std::string& line : lines) {
    const size_t at = line.find(".com.au");
    if (at == std::string::npos) {
      continue;
    }
    const size_t boundary = line.find_last_of(" >;", at);
    const size_t start = boundary == std::string::npos ? 0 : boundary + 1;
    size_t end = line.find_first_of(" <", at);
    if (end == std::string::npos) {
      end = line.size();
    }
    const std::string address = line.substr(start, end - start);
    auto startsWith = [&](const char* scheme) {
      const QString a = QString::fromStdString(address);
      return a.startsWith(QLatin1String(scheme), Qt::CaseInsensitive);
    };
    // An address that merely holds a scheme further on (a redirect in its
    // query, say) still needs one of its own in front.
    const std::string target =
        startsWith("http://") || startsWith("https://") ? address : "http://" + address;
    line.insert(end, "</a>");
    line.insert(start, "<a href=\"" + target + "\" target=\"_blank\">");
  }
}

}  // namespace qb
