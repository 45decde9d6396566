#pragma once
// Reading the RTF corpus beside the tests, and a comparable digest of what a
// document holds (text, paragraph and character formatting).

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/richtext/rich_text_units.h"

namespace qb::test {

inline std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(QB_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Digest(const QTextDocument& doc) {
  std::string out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat f = b.blockFormat();
    out += "[align=" + std::to_string(static_cast<int>(f.alignment() & Qt::AlignHorizontal_Mask)) +
           " li=" + std::to_string(PixelsToTwips(f.leftMargin())) +
           " fi=" + std::to_string(PixelsToTwips(f.textIndent())) +
           " bullet=" + (b.textList() ? "1" : "0") + " tabs=";
    for (const auto& t : f.tabPositions())
      out += std::to_string(PixelsToTwips(t.position)) + ",";
    out += "]";
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat c = it.fragment().charFormat();
      const QStringList fam = c.fontFamilies().toStringList();
      out += "{";
      out += fam.isEmpty() ? std::string("-") : fam.first().toStdString();
      out += " " + std::to_string(c.fontPointSize()) +
             (c.fontWeight() > QFont::Medium ? " b" : "") + (c.fontItalic() ? " i" : "") +
             (c.fontUnderline() ? " u" : "") + (c.fontStrikeOut() ? " s" : "") +
             (c.hasProperty(QTextFormat::ForegroundBrush) ? " " : "");
      if (c.hasProperty(QTextFormat::ForegroundBrush)) {
        out += c.foreground().color().name().toStdString();
      }
      out += "|";
      out += it.fragment().text().toStdString();
      out += "}";
    }
    out += "\n";
  }
  return out;
}

}  // namespace qb::test
