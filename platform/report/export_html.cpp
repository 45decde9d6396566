/*
 * Writes the report pages as one HTML document of absolutely positioned elements, with images
 * embedded so that no other files are needed. ExportToHtml builds the whole text in memory, one
 * block per page, and only then opens the output file. Report units are 1/96 inch, the same as a
 * CSS pixel, so coordinates go out without conversion, while font sizes are written in points.
 */
#include <cstdio>
#include <fstream>

#include <QBuffer>
#include <QByteArray>

#include "platform/report/report_errors.h"
#include "platform/report/report_export.h"

namespace qb {

namespace {

// Covers element text and double-quoted attributes. It can work byte by byte because multi-byte
// UTF-8 sequences hold no bytes below 0x80 and so pass through whole.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Num(double v) {
  char buf[32];
  // Two decimals keep fractions of a pixel: 793.7008 becomes 793.70.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string Color(uint32_t argb) {
  char buf[16];
  // Alpha is masked off to leave six digits: 0xFF336699 gives #336699.
  std::snprintf(buf, sizeof buf, "#%06x", argb & 0xFFFFFFu);
  return buf;
}

const char* Align(TQRAlignment a) {
  switch (a) {
    case TQRAlignment::taRightJustify:
      return "right";
    case TQRAlignment::taCenter:
      return "center";
    default:
      return "left";
  }
}

std::string Base64Png(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png.toBase64().toStdString();
}

// Goes through the items twice: lines and boxes into the SVG, then images and texts as elements
// after it. Later elements paint over earlier ones, so the drawing lies beneath the text whatever
// the item order; within each pass that order is kept.
void WritePage(std::string& out, const TQRPage& page, int number) {
  out += "<div class=\"page\" id=\"page" + std::to_string(number) +
         "\" style=\"width:" + Num(page.Width) + "px;height:" + Num(page.Height) + "px\">\n";
  // Lines and boxes in one drawing under the text.
  out += "<svg class=\"art\" width=\"" + Num(page.Width) + "\" height=\"" + Num(page.Height) +
         "\" viewBox=\"0 0 " + Num(page.Width) + " " + Num(page.Height) + "\">\n";
  for (const TQRPageItem& item : page.Items) {
    if (const auto* l = std::get_if<TQRLineItem>(&item)) {
      out += "<line x1=\"" + Num(l->From.x()) + "\" y1=\"" + Num(l->From.y()) + "\" x2=\"" +
             Num(l->To.x()) + "\" y2=\"" + Num(l->To.y()) + "\" stroke=\"" + Color(l->Color) +
             "\" stroke-width=\"" + Num(l->Width) + "\"/>\n";
    } else if (const auto* b = std::get_if<TQRBoxItem>(&item)) {
      const std::string fill = b->Filled ? Color(b->FillColor) : "none";
      // Without a pen width there is no outline, and a filled box shows its fill alone.
      const std::string stroke = b->PenWidth > 0 ? Color(b->PenColor) : "none";
      // SVG wants a centre and radii for an ellipse: a box at 10,20 of size 100 x 40 gives cx 60,
      // cy 40, rx 50, ry 20.
      if (b->Ellipse)
        out += "<ellipse cx=\"" + Num(b->Rect.center().x()) + "\" cy=\"" +
               Num(b->Rect.center().y()) + "\" rx=\"" + Num(b->Rect.width() / 2) + "\" ry=\"" +
               Num(b->Rect.height() / 2) + "\"";
      else
        out += "<rect x=\"" + Num(b->Rect.x()) + "\" y=\"" + Num(b->Rect.y()) + "\" width=\"" +
               Num(b->Rect.width()) + "\" height=\"" + Num(b->Rect.height()) + "\"";
      out += " fill=\"" + fill + "\" stroke=\"" + stroke + "\" stroke-width=\"" + Num(b->PenWidth) +
             "\"/>\n";
    }
  }
  out += "</svg>\n";
  for (const TQRPageItem& item : page.Items) {
    if (const auto* im = std::get_if<TQRImageItem>(&item)) {
      // A null image has no pixels to encode, so no element is written for it.
      if (im->Image.isNull())
        continue;
      out += "<img style=\"left:" + Num(im->Rect.x()) + "px;top:" + Num(im->Rect.y()) +
             "px;width:" + Num(im->Rect.width()) + "px;height:" + Num(im->Rect.height()) +
             "px\" alt=\"\" src=\"data:image/png;base64," + Base64Png(im->Image) + "\">\n";
    } else if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      const TQRFont& f = t->Font;
      out += "<div class=\"t\" style=\"left:" + Num(t->Rect.x()) + "px;top:" + Num(t->Rect.y()) +
             "px;width:" + Num(t->Rect.width()) + "px;height:" + Num(t->Rect.height()) +
             "px;font-family:'" + Escape(f.Name) + "';font-size:" + Num(f.Size) +
             "pt;color:" + Color(f.Color) + ";text-align:" + Align(t->Alignment);
      if (f.Bold)
        out += ";font-weight:bold";
      if (f.Italic)
        out += ";font-style:italic";
      // Both lines go into one declaration, since a second text-decoration would replace the
      // first.
      if (f.Underline || f.StrikeOut)
        out += std::string(";text-decoration:") + (f.Underline ? "underline " : "") +
               (f.StrikeOut ? "line-through" : "");
      out += "\">" + Escape(t->Text) + "</div>\n";
    }
  }
  out += "</div>\n";
}

}  // namespace

void ExportToHtml(const TQRPageList& pages, const std::string& fileName, const std::string& title) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title) +
      "</title>\n<style>\n"
      "body{background:transparent;margin:0}\n"
      ".page{position:relative;margin:0 auto;overflow:hidden}\n"
      ".page .art{position:absolute;left:0;top:0}\n"
      ".page img{position:absolute}\n"
      ".page .t{position:absolute;white-space:pre;overflow:visible;line-height:1.15}\n"
      "</style>\n</head>\n<body>\n";
  // Pages count from 1, both in GetPage and in the element IDs.
  for (int i = 1; i <= pages.PageCount(); ++i)
    WritePage(out, pages.GetPage(i), i);
  out += "</body>\n</html>\n";
  std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
  if (!file)
    throw EQRExportError("Cannot create file \"" + fileName + "\"");
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  // Closing flushes what is still buffered, so the check after it also catches a write that fails
  // at the very end.
  if (!file)
    throw EQRExportError("Cannot write file \"" + fileName + "\"");
}

}  // namespace qb
