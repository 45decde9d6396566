#pragma once
// A prepared page: a display list of text runs, lines, boxes and pictures in
// report units (1/96 inch, origin at the paper's top left). Every output
// (preview, printer, PDF, TIFF, HTML, RTF, XLS) reads the same list, so each
// sees the text as text.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <QImage>
#include <QPointF>
#include <QRectF>

namespace qb {

// Report units per inch and millimetre.
constexpr double kQRUnitsPerInch = 96.0;
constexpr double kQRUnitsPerMm = 96.0 / 25.4;
inline constexpr double Mm(double mm) {
  return mm * kQRUnitsPerMm;
}

// Colours as 0xAARRGGBB.
constexpr uint32_t kQRBlack = 0xFF000000u;
constexpr uint32_t kQRWhite = 0xFFFFFFFFu;

struct TQRFont {
  std::string Name = "Arial";
  double Size = 10;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint32_t Color = kQRBlack;
  bool operator==(const TQRFont&) const = default;
};

enum class TQRAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

// One line of text, placed in Rect with its alignment (top-aligned).
struct TQRTextItem {
  QRectF Rect;
  std::string Text;
  TQRFont Font;
  TQRAlignment Alignment = TQRAlignment::taLeftJustify;
};

struct TQRLineItem {
  QPointF From;
  QPointF To;
  double Width = 1;
  uint32_t Color = kQRBlack;
};

// A rectangle or ellipse; PenWidth 0 draws no outline, Filled paints
// FillColor inside.
struct TQRBoxItem {
  QRectF Rect;
  double PenWidth = 1;
  uint32_t PenColor = kQRBlack;
  bool Filled = false;
  uint32_t FillColor = kQRWhite;
  bool Ellipse = false;
};

struct TQRImageItem {
  QRectF Rect;
  QImage Image;
};

using TQRPageItem = std::variant<TQRTextItem, TQRLineItem, TQRBoxItem, TQRImageItem>;

struct TQRPage {
  double Width = 0;   // report units
  double Height = 0;  // report units
  std::vector<TQRPageItem> Items;
};

// Paper codes as the printer settings number them.
enum class TQRPaperSize : int32_t { Letter = 1, A4 = 9, Custom = 256 };
enum class TQROrientation : int32_t { poPortrait = 0, poLandscape = 1 };

// The finished pages of one report with the paper they were laid out for.
class TQRPageList {
 public:
  TQRPaperSize PaperSize = TQRPaperSize::A4;
  TQROrientation Orientation = TQROrientation::poPortrait;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Page numbers start at 1; raises EListError outside 1..PageCount.
  const TQRPage& GetPage(int pageNumber) const;
  TQRPage& EditPage(int pageNumber);
  void AddPage(TQRPage page) { pages_.push_back(std::move(page)); }
  void Clear() { pages_.clear(); }

  // Page file: a 128-byte header (the page count as a 32-bit little-endian
  // number at offset 8), then the pages. Raise EQRPageFileError.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);
  std::string SaveToBytes() const;
  void LoadFromBytes(const std::string& bytes);

 private:
  std::vector<TQRPage> pages_;
};

// Byte offset and size of the page count in a page file's header.
constexpr int kQRPHeaderSize = 128;
constexpr int kQRPPageCountOffset = 8;

}  // namespace qb
