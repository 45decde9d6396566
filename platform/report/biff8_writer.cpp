/*
 * Collects cells in call order and turns them into a BIFF8 record stream, which can be saved
 * inside a compound file. The setters only append; Stream settles which cell wins at each place,
 * gathers the shared strings and writes the workbook part followed by the worksheet. Record data
 * is built in a Bytes buffer and framed by Record. Stream works on copies, so it can be called
 * again after more cells are added.
 */
#include "platform/report/biff8_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <gsf/gsf-infile.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <QString>

#include "platform/report/report_errors.h"

namespace qb {

namespace {

// Records hold at most this many bytes of data; longer ones go on in
// CONTINUE records.
constexpr size_t kMaxRecordData = 8224;
// Streams below this size would be kept in the mini stream, which Excel does
// not read the workbook from.
constexpr size_t kMinStreamSize = 4096;

// Appends numbers low byte first whatever the host's byte order, as BIFF requires: U16(0x0809)
// stores 09 08.
class Bytes {
 public:
  void U8(uint8_t v) { s_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void F64(double v) {
    uint64_t bits;
    // Copies the bit pattern, not the value: 1.0 is 3FF0000000000000 in hex and goes out as six
    // zero bytes, then F0 3F.
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
  }
  void Raw(const std::string& r) { s_ += r; }
  void Utf16(const std::u16string& text) {
    for (char16_t c : text)
      U16(static_cast<uint16_t>(c));
  }
  size_t Size() const { return s_.size(); }
  std::string& Str() { return s_; }

 private:
  std::string s_;
};

// Writes a 4-byte header (type, length) and then the data. The length field has 16 bits and
// nothing is split here; the SST code cuts its data beforehand.
void Record(Bytes& out, uint16_t type, const std::string& data) {
  out.U16(type);
  out.U16(static_cast<uint16_t>(data.size()));
  out.Raw(data);
}

std::string Bof(uint16_t kind) {
  Bytes b;
  b.U16(0x0600);
  b.U16(kind);
  b.U16(0x0DBB);
  b.U16(0x07CC);
  b.U32(0);
  b.U32(0x00000006);
  return b.Str();
}

std::string Font() {
  Bytes b;
  b.U16(200);  // 10 points
  b.U16(0);
  b.U16(0x7FFF);
  b.U16(400);
  b.U16(0);
  b.U8(0);
  b.U8(0);
  b.U8(0);
  b.U8(0);
  const std::string name = "Arial";
  b.U8(static_cast<uint8_t>(name.size()));
  // Zero says the name has one byte per character; the sheet name and the shared strings write 1
  // instead and use UTF-16.
  b.U8(0);
  b.Raw(name);
  return b.Str();
}

std::string Xf(bool style) {
  Bytes b;
  b.U16(0);                        // font
  b.U16(0);                        // number format "General"
  b.U16(style ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
  b.U8(0x20);                      // bottom aligned
  b.U8(0);
  b.U8(0);
  b.U8(style ? 0xF4 : 0x00);
  b.U32(0);
  b.U32(0);
  b.U16(0x20C0);
  return b.Str();
}

}  // namespace

void TBiff8Workbook::SetText(int row, int col, const std::string& text) {
  if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols)
    return;
  std::u16string utf16 = QString::fromStdString(text).toStdU16String();
  // Excel's limit for the text of one cell, counted in UTF-16 units.
  if (utf16.size() > 32767)
    utf16.resize(32767);
  // Each accepted call adds a string, repeats included. The cell holds its index into strings_,
  // which Stream swaps for a shared-string index in its own copy.
  strings_.push_back(std::move(utf16));
  cells_.push_back({row, col, true, 0, static_cast<uint32_t>(strings_.size() - 1)});
}

void TBiff8Workbook::SetNumber(int row, int col, double value) {
  if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxCols)
    return;
  cells_.push_back({row, col, false, value, 0});
}

void TBiff8Workbook::SetColumnWidth(int col, int width) {
  if (col >= 0 && col < kMaxCols)
    widths_.emplace_back(col, std::clamp(width, 0, 65535));
}

std::string TBiff8Workbook::Stream() const {
  // The last cell written at a place wins; cells go out row by row.
  std::map<std::pair<int, int>, Cell> placed;
  for (const Cell& c : cells_)
    placed[{c.row, c.col}] = c;

  // Shared strings: only those of placed cells, each text once.
  std::vector<std::u16string> sst;
  std::map<std::u16string, uint32_t> sstIndex;
  uint32_t sstTotal = 0;
  for (auto& [pos, cell] : placed) {
    if (!cell.isText)
      continue;
    // Counts text cells, while sst holds distinct texts: "A", "B", "A" gives a total of 3, two
    // strings and the cell indexes 0, 1, 0.
    ++sstTotal;
    const std::u16string& s = strings_[cell.sst];
    auto it = sstIndex.find(s);
    if (it == sstIndex.end()) {
      it = sstIndex.emplace(s, static_cast<uint32_t>(sst.size())).first;
      sst.push_back(s);
    }
    cell.sst = it->second;
  }

  Bytes out;
  Record(out, 0x0809, Bof(0x0005));
  {
    Bytes b;
    b.U16(1200);  // UTF-16
    Record(out, 0x0042, b.Str());
  }
  {
    Bytes b;
    b.U16(0);
    b.U16(0);
    b.U16(0x4000);
    b.U16(0x2000);
    b.U16(0x0038);
    b.U16(0);
    b.U16(0);
    b.U16(1);
    b.U16(0x0258);
    Record(out, 0x003D, b.Str());
  }
  for (int i = 0; i < 4; ++i)
    Record(out, 0x0031, Font());
  // Cells and columns refer to format 15, the one cell format that follows these fifteen style
  // formats (0 to 14); adding or removing one would shift that index.
  for (int i = 0; i < 15; ++i)
    Record(out, 0x00E0, Xf(true));
  Record(out, 0x00E0, Xf(false));
  {
    Bytes b;
    b.U16(0x8000);
    b.U8(0);
    b.U8(0xFF);
    Record(out, 0x0293, b.Str());
  }
  // BOUNDSHEET8 with the sheet's offset patched in below.
  const size_t boundSheetAt = out.Size() + 4;
  {
    Bytes b;
    b.U32(0);
    b.U8(0);
    b.U8(0);
    // Excel allows 31 characters in a sheet name; the cut also keeps the length within its single
    // byte.
    std::u16string name = QString::fromStdString(SheetName).left(31).toStdU16String();
    b.U8(static_cast<uint8_t>(name.size()));
    b.U8(1);
    b.Utf16(name);
    Record(out, 0x0085, b.Str());
  }
  // SST, split into CONTINUE records; a string split across records starts
  // its continuation with its option byte again. Every eighth string is
  // indexed for EXTSST.
  struct SstInfo {
    uint32_t streamPos;
    uint16_t recordOffset;
  };
  std::vector<SstInfo> ext;
  {
    std::vector<std::string> records;
    Bytes cur;
    cur.U32(sstTotal);
    cur.U32(static_cast<uint32_t>(sst.size()));
    size_t recordsBytes = 0;  // bytes of finished records, headers included
    auto flush = [&]() {
      // Has to be counted before the move empties cur; the 4 is the header that Record adds later.
      recordsBytes += cur.Size() + 4;
      records.push_back(std::move(cur.Str()));
      cur = Bytes();
    };
    const size_t sstStart = out.Size();
    for (size_t i = 0; i < sst.size(); ++i) {
      const std::u16string& s = sst[i];
      // Keeps a string's 3-byte header and its first character in the same record, since the
      // header must not be split.
      if (cur.Size() + 3 + 2 > kMaxRecordData)
        flush();
      // Both positions count the current record's header. For the first string cur holds just the
      // two totals, 8 bytes, so the string lies 4 + 8 = 12 bytes from the record's start.
      if (i % 8 == 0)
        ext.push_back({static_cast<uint32_t>(sstStart + recordsBytes + 4 + cur.Size()),
                       static_cast<uint16_t>(4 + cur.Size())});
      cur.U16(static_cast<uint16_t>(s.size()));
      cur.U8(1);
      size_t done = 0;
      while (done < s.size()) {
        // Counts whole characters. For the first string 8 + 3 bytes are used, so room is (8224 -
        // 11) / 2 = 4106; a 5000-character string puts 4106 there and 894 in the next record,
        // after its option byte.
        size_t room = (kMaxRecordData - cur.Size()) / 2;
        if (room == 0) {
          flush();
          cur.U8(1);
          continue;
        }
        size_t n = std::min(room, s.size() - done);
        cur.Utf16(s.substr(done, n));
        done += n;
      }
    }
    records.push_back(std::move(cur.Str()));
    for (size_t r = 0; r < records.size(); ++r)
      Record(out, r == 0 ? 0x00FC : 0x003C, records[r]);
  }
  {
    Bytes b;
    b.U16(8);
    for (const SstInfo& info : ext) {
      b.U32(info.streamPos);
      b.U16(info.recordOffset);
      b.U16(0);
    }
    Record(out, 0x00FF, b.Str());
  }
  Record(out, 0x000A, std::string());

  // The worksheet.
  const uint32_t sheetPos = static_cast<uint32_t>(out.Size());
  // Overwrites the four placeholder bytes, low byte first. boundSheetAt skips the record's 4-byte
  // header to reach them.
  for (int i = 0; i < 4; ++i)
    out.Str()[boundSheetAt + i] = static_cast<char>(static_cast<uint8_t>(sheetPos >> (8 * i)));
  Record(out, 0x0809, Bof(0x0010));
  for (const auto& [col, width] : widths_) {
    Bytes b;
    b.U16(static_cast<uint16_t>(col));
    b.U16(static_cast<uint16_t>(col));
    b.U16(static_cast<uint16_t>(width));
    b.U16(15);
    b.U16(0);
    b.U16(0);
    Record(out, 0x007D, b.Str());
  }
  {
    // The bounds written below are one past the last used row and column, so starting at -1 makes
    // them 0 for an empty sheet.
    int lastRow = -1, lastCol = -1;
    for (const auto& [pos, cell] : placed) {
      lastRow = std::max(lastRow, pos.first);
      lastCol = std::max(lastCol, pos.second);
    }
    Bytes b;
    b.U32(0);
    b.U32(static_cast<uint32_t>(lastRow + 1));
    b.U16(0);
    b.U16(static_cast<uint16_t>(lastCol + 1));
    b.U16(0);
    Record(out, 0x0200, b.Str());
  }
  for (const auto& [pos, cell] : placed) {
    Bytes b;
    b.U16(static_cast<uint16_t>(pos.first));
    b.U16(static_cast<uint16_t>(pos.second));
    b.U16(15);
    if (cell.isText) {
      b.U32(cell.sst);
      Record(out, 0x00FD, b.Str());
    } else {
      b.F64(cell.number);
      Record(out, 0x0203, b.Str());
    }
  }
  {
    Bytes b;
    b.U16(0x06B6);
    b.U16(0);
    b.U16(0);
    b.U16(0x40);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    b.U16(0);
    Record(out, 0x023E, b.Str());
  }
  Record(out, 0x000A, std::string());
  std::string stream = std::move(out.Str());
  if (stream.size() < kMinStreamSize)
    stream.resize(kMinStreamSize, '\0');
  return stream;
}

void TBiff8Workbook::SaveToFile(const std::string& fileName) const {
  // Built before the file is created, so a failure while building leaves an existing file
  // untouched.
  const std::string stream = Stream();
  gsf_init();
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(fileName.c_str(), &error);
  if (!sink) {
    // The text is copied because g_error_free releases the original.
    std::string message = error ? error->message : "unknown error";
    if (error)
      g_error_free(error);
    throw EQRExportError("Cannot create file \"" + fileName + "\": " + message);
  }
  GsfOutfile* ole = gsf_outfile_msole_new(sink);
  // The outfile holds its own reference to the sink, so this one can go.
  g_object_unref(sink);
  GsfOutput* child = gsf_outfile_new_child(ole, "Workbook", FALSE);
  bool ok = child &&
            gsf_output_write(child, stream.size(), reinterpret_cast<const guint8*>(stream.data()));
  if (child) {
    // The close stands first so that it runs even after a failed write. The child has to be closed
    // before its container.
    ok = gsf_output_close(child) && ok;
    g_object_unref(child);
  }
  ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
  g_object_unref(ole);
  if (!ok)
    throw EQRExportError("Cannot write file \"" + fileName + "\"");
}

}  // namespace qb
