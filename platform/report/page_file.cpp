#include <cstring>
#include <fstream>
#include <sstream>

#include <QBuffer>
#include <QByteArray>

#include "platform/report/page.h"
#include "platform/report/report_errors.h"
#include "platform/rtl/exception.h"

namespace qb {

namespace {

constexpr char kMagic[4] = {'Q', 'R', 'P', 'F'};
constexpr uint32_t kVersion = 1;
// Far above any real page; keeps a damaged file from asking for gigabytes.
constexpr uint32_t kMaxItemsPerPage = 1u << 20;

enum ItemTag : uint8_t { kText = 1, kLine = 2, kBox = 3, kImage = 4 };

class Writer {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
      U8(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    out_ += s;
  }
  void Rect(const QRectF& r) {
    F64(r.x());
    F64(r.y());
    F64(r.width());
    F64(r.height());
  }
  std::string& Out() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  Reader(const std::string& in, size_t pos, size_t end) : in_(in), pos_(pos), end_(end) {}

  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(in_[pos_++]);
  }
  uint32_t U32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_++])) << (8 * i);
    return v;
  }
  double F64() {
    Need(8);
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_++])) << (8 * i);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  std::string Str() {
    uint32_t n = U32();
    Need(n);
    std::string s = in_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  QRectF Rect() {
    double x = F64(), y = F64(), w = F64(), h = F64();
    return QRectF(x, y, w, h);
  }
  size_t Left() const { return end_ - pos_; }

 private:
  void Need(size_t n) const {
    if (n > end_ - pos_)
      throw EQRPageFileError("The page file is damaged (truncated page)");
  }
  const std::string& in_;
  size_t pos_;
  size_t end_;
};

void WriteFont(Writer& w, const TQRFont& f) {
  w.Str(f.Name);
  w.F64(f.Size);
  w.U8(static_cast<uint8_t>((f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) |
                            (f.StrikeOut ? 8 : 0)));
  w.U32(f.Color);
}

TQRFont ReadFont(Reader& r) {
  TQRFont f;
  f.Name = r.Str();
  f.Size = r.F64();
  uint8_t style = r.U8();
  f.Bold = style & 1;
  f.Italic = style & 2;
  f.Underline = style & 4;
  f.StrikeOut = style & 8;
  f.Color = r.U32();
  return f;
}

std::string EncodePage(const TQRPage& page) {
  Writer w;
  w.F64(page.Width);
  w.F64(page.Height);
  w.U32(static_cast<uint32_t>(page.Items.size()));
  for (const TQRPageItem& item : page.Items) {
    if (const auto* t = std::get_if<TQRTextItem>(&item)) {
      w.U8(kText);
      w.Rect(t->Rect);
      w.Str(t->Text);
      WriteFont(w, t->Font);
      w.U8(static_cast<uint8_t>(t->Alignment));
    } else if (const auto* l = std::get_if<TQRLineItem>(&item)) {
      w.U8(kLine);
      w.F64(l->From.x());
      w.F64(l->From.y());
      w.F64(l->To.x());
      w.F64(l->To.y());
      w.F64(l->Width);
      w.U32(l->Color);
    } else if (const auto* b = std::get_if<TQRBoxItem>(&item)) {
      w.U8(kBox);
      w.Rect(b->Rect);
      w.F64(b->PenWidth);
      w.U32(b->PenColor);
      w.U8(static_cast<uint8_t>((b->Filled ? 1 : 0) | (b->Ellipse ? 2 : 0)));
      w.U32(b->FillColor);
    } else if (const auto* im = std::get_if<TQRImageItem>(&item)) {
      w.U8(kImage);
      w.Rect(im->Rect);
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      if (!im->Image.isNull())
        im->Image.save(&buffer, "PNG");
      w.Str(png.toStdString());
    }
  }
  return std::move(w.Out());
}

TQRPage DecodePage(Reader& r) {
  TQRPage page;
  page.Width = r.F64();
  page.Height = r.F64();
  uint32_t count = r.U32();
  if (count > kMaxItemsPerPage || count > r.Left())
    throw EQRPageFileError("The page file is damaged (item count)");
  page.Items.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    switch (r.U8()) {
      case kText: {
        TQRTextItem t;
        t.Rect = r.Rect();
        t.Text = r.Str();
        t.Font = ReadFont(r);
        uint8_t a = r.U8();
        if (a > 2)
          throw EQRPageFileError("The page file is damaged (alignment)");
        t.Alignment = static_cast<TQRAlignment>(a);
        page.Items.emplace_back(std::move(t));
        break;
      }
      case kLine: {
        TQRLineItem l;
        double x1 = r.F64(), y1 = r.F64(), x2 = r.F64(), y2 = r.F64();
        l.From = QPointF(x1, y1);
        l.To = QPointF(x2, y2);
        l.Width = r.F64();
        l.Color = r.U32();
        page.Items.emplace_back(l);
        break;
      }
      case kBox: {
        TQRBoxItem b;
        b.Rect = r.Rect();
        b.PenWidth = r.F64();
        b.PenColor = r.U32();
        uint8_t flags = r.U8();
        b.Filled = flags & 1;
        b.Ellipse = flags & 2;
        b.FillColor = r.U32();
        page.Items.emplace_back(b);
        break;
      }
      case kImage: {
        TQRImageItem im;
        im.Rect = r.Rect();
        std::string png = r.Str();
        if (!png.empty())
          im.Image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                static_cast<int>(png.size()), "PNG");
        page.Items.emplace_back(std::move(im));
        break;
      }
      default:
        throw EQRPageFileError("The page file is damaged (unknown item)");
    }
  }
  return page;
}

void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t GetU32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return v;
}

}  // namespace

const TQRPage& TQRPageList::GetPage(int pageNumber) const {
  if (pageNumber < 1 || pageNumber > PageCount())
    throw EListError("List index out of bounds (" + std::to_string(pageNumber) + ")");
  return pages_[static_cast<size_t>(pageNumber - 1)];
}

TQRPage& TQRPageList::EditPage(int pageNumber) {
  return const_cast<TQRPage&>(static_cast<const TQRPageList*>(this)->GetPage(pageNumber));
}

std::string TQRPageList::SaveToBytes() const {
  std::string out(kQRPHeaderSize, '\0');
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  PutU32(out, 4, kVersion);
  PutU32(out, kQRPPageCountOffset, static_cast<uint32_t>(pages_.size()));
  PutU32(out, 12, static_cast<uint32_t>(PaperSize));
  PutU32(out, 16, static_cast<uint32_t>(Orientation));
  for (const TQRPage& page : pages_) {
    std::string body = EncodePage(page);
    std::string len(4, '\0');
    PutU32(len, 0, static_cast<uint32_t>(body.size()));
    out += len;
    out += body;
  }
  return out;
}

void TQRPageList::LoadFromBytes(const std::string& bytes) {
  if (bytes.size() < static_cast<size_t>(kQRPHeaderSize) ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    throw EQRPageFileError("The file is not a report page file");
  if (GetU32(bytes, 4) != kVersion)
    throw EQRPageFileError("The page file was written by another version of the program");
  uint32_t count = GetU32(bytes, kQRPPageCountOffset);
  uint32_t paper = GetU32(bytes, 12);
  uint32_t orientation = GetU32(bytes, 16);
  std::vector<TQRPage> pages;
  size_t pos = kQRPHeaderSize;
  // Each page takes at least its length and 20 bytes of body.
  if (count > (bytes.size() - pos) / 24)
    throw EQRPageFileError("The page file is damaged (page count)");
  pages.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (bytes.size() - pos < 4)
      throw EQRPageFileError("The page file is damaged (truncated)");
    uint32_t len = GetU32(bytes, pos);
    pos += 4;
    if (len > bytes.size() - pos)
      throw EQRPageFileError("The page file is damaged (truncated)");
    Reader reader(bytes, pos, pos + len);
    pages.push_back(DecodePage(reader));
    pos += len;
  }
  pages_ = std::move(pages);
  PaperSize =
      paper == 1 ? TQRPaperSize::Letter : (paper == 256 ? TQRPaperSize::Custom : TQRPaperSize::A4);
  Orientation = orientation == 1 ? TQROrientation::poLandscape : TQROrientation::poPortrait;
}

void TQRPageList::SaveToFile(const std::string& fileName) const {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out)
    throw EQRPageFileError("Cannot create file \"" + fileName + "\"");
  std::string bytes = SaveToBytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out)
    throw EQRPageFileError("Cannot write file \"" + fileName + "\"");
}

void TQRPageList::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in)
    throw EQRPageFileError("Cannot open file \"" + fileName + "\"");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  LoadFromBytes(buffer.str());
}

}  // namespace qb
