/*
 * Writes the report pages as an RTF document with one section per page and everything placed by
 * page coordinates. Lines and boxes become drawing objects; texts and images become positioned
 * paragraphs. While the page bodies are written, RtfTables hands out font and colour numbers, so
 * the header holding those tables is produced afterwards and put in front. The file is opened only
 * when the whole text is ready.
 */
#include <cmath>
#include <fstream>
#include <map>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"

namespace qb {

namespace {

// Report units (1/96 inch) to twips.
int Tw(double units) {
  // An inch has 1440 twips, and 1440 / 96 = 15. Half a unit is 7.5 twips and rounds to 8.
  return static_cast<int>(std::lround(units * 15.0));
}

// Windows-1252 bytes 0x80..0x9F by their code points.
int Cp1252Byte(char16_t c) {
  // The position in the table gives the byte: U+2014 stands at index 23, so it becomes 0x80 + 23 =
  // 0x97. Zeros mark bytes without a character, and the test for c != 0 below keeps U+0000 from
  // matching them.
  static const char16_t kHigh[32] = {
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (c >= 0xA0 && c <= 0xFF)
    return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c && c != 0)
      return 0x80 + i;
  return -1;
}

std::string RtfText(const std::string& utf8) {
  std::string out;
  const QString text = QString::fromStdString(utf8);
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c == '\t') {
      out += "\\tab ";
    } else if (int b = Cp1252Byte(c); b >= 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\'%02x", b);
      out += buf;
    } else if (c >= 0x20) {
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
  return out;
}

// Numbers fonts and colours in the order of first use and returns the same number for repeats. The
// maps are sorted by key, so Header turns them round into index order; it has to run after the
// last number is handed out.
class RtfTables {
 public:
  int FontIndex(const std::string& name) {
    auto it = fonts_.find(name);
    if (it != fonts_.end())
      return it->second;
    int index = static_cast<int>(fonts_.size());
    fonts_.emplace(name, index);
    return index;
  }
  // Colour table entries start at 1 (0 is the automatic colour).
  int ColorIndex(uint32_t argb) {
    uint32_t rgb = argb & 0xFFFFFFu;
    auto it = colors_.find(rgb);
    if (it != colors_.end())
      return it->second;
    // The lone semicolon that opens the colour table in Header is entry 0, hence the + 1.
    int index = static_cast<int>(colors_.size()) + 1;
    colors_.emplace(rgb, index);
    return index;
  }
  std::string Header() const {
    std::string out = "{\\fonttbl";
    std::vector<const std::string*> byIndex(fonts_.size());
    for (const auto& [name, i] : fonts_)
      byIndex[static_cast<size_t>(i)] = &name;
    for (size_t i = 0; i < byIndex.size(); ++i)
      out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + RtfText(*byIndex[i]) + ";}";
    out += "}\n{\\colortbl;";
    std::vector<uint32_t> colors(colors_.size());
    for (const auto& [rgb, i] : colors_)
      colors[static_cast<size_t>(i - 1)] = rgb;
    for (uint32_t rgb : colors)
      out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" +
             std::to_string((rgb >> 8) & 0xFF) + "\\blue" + std::to_string(rgb & 0xFF) + ";";
    out += "}\n";
    return out;
  }

 private:
  std::map<std::string, int> fonts_;
  std::map<uint32_t, int> colors_;
};

std::string DrawingColor(const char* prefix, uint32_t argb) {
  // The prefix is completed by r, g and b: "dplineco" with 0xFF8000 gives
  // \dplinecor255\dplinecog128\dplinecob0.
  return std::string("\\") + prefix + "r" + std::to_string((argb >> 16) & 0xFF) + "\\" + prefix +
         "g" + std::to_string((argb >> 8) & 0xFF) + "\\" + prefix + "b" +
         std::to_string(argb & 0xFF);
}

std::string PngHex(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toHex().toStdString();
}

void WritePage(std::string& body, RtfTables& tables, const TQRPage& page) {
  body += "\\sectd\\pgwsxn" + std::to_string(Tw(page.Width)) + "\\pghsxn" +
          std::to_string(Tw(page.Height)) + "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
  if (page.Width > page.Height)
    body += "\\lndscpsxn";
  body += "\n";
  for (const TQRPageItem& item : page.Items) {
    if (const auto* l = std::get_if<TQRLineItem>(&item)) {
      // Points are relative to the top left corner of the line's bounding box. From (30,50) to
      // (10,20) puts the box at 150,300 twips with size 300 x 450, and the points at 300,450 and
      // 0,0, which keeps the line's slant.
      const double x = std::min(l->From.x(), l->To.x());
      const double y = std::min(l->From.y(), l->To.y());
      body += "{\\*\\do\\dobxpage\\dobypage\\dodhgt0\\dpline\\dpptx" +
              std::to_string(Tw(l->From.x() - x)) + "\\dppty" +
              std::to_string(Tw(l->From.y() - y)) + "\\dpptx" + std::to_string(Tw(l->To.x() - x)) +
              "\\dppty" + std::to_string(Tw(l->To.y() - y)) + "\\dpx" + std::to_string(Tw(x)) +
              "\\dpy" + std::to_string(Tw(y)) + "\\dpxsize" +
              std::to_string(Tw(std::abs(l->To.x() - l->From.x()))) + "\\dpysize" +
              std::to_string(Tw(std::abs(l->To.y() - l->From.y()))) + "\\dplinew" +
              std::to_string(Tw(l->Width)) + DrawingColor("dplineco", l->Color) +
              "\\dplinesolid}\n";
    } else if (const auto* b = std::get_if<TQRBoxItem>(&item)) {
      body += std::string("{\\*\\do\\dobxpage\\dobypage\\dodhgt0") +
              (b->Ellipse ? "\\dpellipse" : "\\dprect") + "\\dpx" +
              std::to_string(Tw(b->Rect.x())) + "\\dpy" + std::to_string(Tw(b->Rect.y())) +
              "\\dpxsize" + std::to_string(Tw(b->Rect.width())) + "\\dpysize" +
              std::to_string(Tw(b->Rect.height()));
      if (b->PenWidth > 0)
        body += "\\dplinew" + std::to_string(Tw(b->PenWidth)) +
                DrawingColor("dplineco", b->PenColor) + "\\dplinesolid";
      else
        body += "\\dplinehollow";
      // Pattern 1 is a solid fill; both pattern colours get the same value.
      if (b->Filled)
        body += "\\dpfillpat1" + DrawingColor("dpfillfgc", b->FillColor) +
                DrawingColor("dpfillbgc", b->FillColor);
      body += "}\n";
    }
  }
  // Texts and images come in a second pass, each in its own positioned paragraph; lines and boxes
  // leave rect null and are skipped.
  for (const TQRPageItem& item : page.Items) {
    const QRectF* rect = nullptr;
    if (const auto* t = std::get_if<TQRTextItem>(&item))
      rect = &t->Rect;
    else if (const auto* im = std::get_if<TQRImageItem>(&item))
      rect = &im->Rect;
    if (!rect)
      continue;
    // The minus after \absh makes the height exact instead of a minimum. At least 1 twip is
    // written, because 0 would mean automatic size.
    body += "{\\pard\\pvpg\\phpg\\posx" + std::to_string(Tw(rect->x())) + "\\posy" +
            std::to_string(Tw(rect->y())) + "\\absw" +
            std::to_string(std::max(1, Tw(rect->width()))) + "\\absh-" +
            std::to_string(std::max(1, Tw(rect->height()))) + "\\nowrap";
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      const TQRFont& f = t->Font;
      body += t->Alignment == TQRAlignment::taRightJustify
                  ? "\\qr"
                  : (t->Alignment == TQRAlignment::taCenter ? "\\qc" : "\\ql");
      // \plain clears character formatting, so the style words have to follow it. \fs counts half
      // points: 10.5 points gives 21.
      body += "\\sb0\\sa0\\sl0 \\plain\\f" + std::to_string(tables.FontIndex(f.Name)) + "\\fs" +
              std::to_string(static_cast<int>(std::lround(f.Size * 2))) + "\\cf" +
              std::to_string(tables.ColorIndex(f.Color));
      if (f.Bold)
        body += "\\b";
      if (f.Italic)
        body += "\\i";
      if (f.Underline)
        body += "\\ul";
      if (f.StrikeOut)
        body += "\\strike";
      // The space ends the last control word; without it, text starting with a letter or digit
      // would be read as part of that word.
      body += ' ';
      body += RtfText(t->Text);
      body += "\\par}\n";
    } else if (const auto* im = std::get_if<TQRImageItem>(&item)) {
      if (im->Image.isNull()) {
        // The paragraph group is already open, so it has to be closed before moving on.
        body += "\\par}\n";
        continue;
      }
      // \picw and \pich give the image's pixels, the goal values the size to show it at, in twips.
      body += " {\\pict\\pngblip\\picw" + std::to_string(im->Image.width()) + "\\pich" +
              std::to_string(im->Image.height()) + "\\picwgoal" +
              std::to_string(Tw(im->Rect.width())) + "\\pichgoal" +
              std::to_string(Tw(im->Rect.height())) + "\n" + PngHex(im->Image) + "}\\par}\n";
    }
  }
}

}  // namespace

void ExportToRtf(const TQRPageList& pages, const std::string& fileName) {
  RtfTables tables;
  // Registered first so that Arial gets number 0, the default font that \deff0 names below, and
  // black gets colour 1.
  tables.FontIndex("Arial");
  tables.ColorIndex(kQRBlack);
  std::string body;
  for (int i = 1; i <= pages.PageCount(); ++i) {
    // The break stands between pages, so there is none after the last.
    if (i > 1)
      body += "\\sect\n";
    WritePage(body, tables, pages.GetPage(i));
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.Header();
  if (pages.PageCount() > 0) {
    const TQRPage& first = pages.GetPage(1);
    out += "\\paperw" + std::to_string(Tw(first.Width)) + "\\paperh" +
           std::to_string(Tw(first.Height)) + "\\margl0\\margr0\\margt0\\margb0";
    if (first.Width > first.Height)
      out += "\\landscape";
    out += "\n";
  }
  out += body + "}\n";
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EQRExportError("Cannot create file \"" + fileName + "\"");
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file)
    throw EQRExportError("Cannot write file \"" + fileName + "\"");
}

}  // namespace qb
