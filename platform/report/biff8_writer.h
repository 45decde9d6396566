#pragma once
// A minimal Excel 97-2003 (BIFF8) workbook of one worksheet holding text and
// number cells, written into a compound-document file.

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

class TBiff8Workbook {
 public:
  // Rows and columns are 0-based; later cells at the same place win. Cells
  // beyond the format's limits (65536 rows, 256 columns) are dropped.
  void SetText(int row, int col, const std::string& text);
  void SetNumber(int row, int col, double value);
  // Column width in 1/256 of a character.
  void SetColumnWidth(int col, int width);
  std::string SheetName = "Sheet1";

  // The BIFF8 stream ("Workbook").
  std::string Stream() const;
  // The stream in a compound-document file; raises EQRExportError.
  void SaveToFile(const std::string& fileName) const;

  static constexpr int kMaxRows = 65536;
  static constexpr int kMaxCols = 256;

 private:
  struct Cell {
    int row;
    int col;
    bool isText;
    double number;
    uint32_t sst;
  };
  std::vector<Cell> cells_;
  std::vector<std::u16string> strings_;
  std::vector<std::pair<int, int>> widths_;
};

}  // namespace qb
