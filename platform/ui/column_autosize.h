#pragma once
// Column auto-size for a list view of plain text cells whose filler notes
// each cell's text as it goes, so that a text repeated down a column is
// measured once and the cells need not be read back.

#include <QFont>
#include <QSize>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

class QHeaderView;
class QStyle;
class QTreeView;
class QTreeWidgetItem;

namespace qb {

// For each column, the first row holding each of its distinct texts.
class TColumnTexts {
 public:
  void Add(int row, int column, const QString& text);
  // The column's distinct texts, each with the first row holding it.
  const std::unordered_map<QString, int>& FirstRows(int column) const;

 private:
  struct TColumn {
    std::unordered_map<QString, int> firstRows;
    // The text noted last, mostly the next one too.
    QString last;
  };
  std::vector<TColumn> columns_;
};

// The item's cell given the text, noted in texts as the cell of `row`.
void SetNotedText(QTreeWidgetItem& item, int row, int column, const QString& text,
                  TColumnTexts& texts);

// The widths a list's texts and header captions measured, kept from one
// fill to the next while the list looks the same (font, style, icon size,
// wrapping, resolution, and its header's font, style, sort indicator and
// section size bounds): a list refilled with the same weeks, amounts and
// names measures them once, and its captions once.
class TTextWidths {
 public:
  // Forgets every width when the list's look changed since they were kept.
  void Follow(const QTreeView& view);
  std::optional<int> Find(const QString& text) const;
  void Keep(const QString& text, int width);
  // The header's size hint of the section; a plain caption (no font, icon
  // or size of its own) is measured once.
  int CaptionWidth(const QHeaderView& header, int section);

 private:
  struct TLook {
    QFont font;
    const QStyle* style = nullptr;
    QSize iconSize;
    bool wordWrap = false;
    int dpi = 0;
    QFont headerFont;
    const QStyle* headerStyle = nullptr;
    bool sortIndicatorShown = false;
    int sortIndicatorSection = -1;
    int minimumSectionSize = 0;
    int maximumSectionSize = 0;
    bool operator==(const TLook&) const = default;
  };
  TLook look_;
  std::unordered_map<QString, int> widths_;
  std::unordered_map<QString, int> captions_;
};

// Every column as wide as AutoSizeListViewColumns makes it, for a list
// whose cells are all plain text (no font, icon, check box or size of
// their own), each noted in texts; widths known from earlier fills are
// taken from widths, the others measured and kept there.
void AutoSizeTextColumns(QTreeView* view, const TColumnTexts& texts, TTextWidths& widths);

}  // namespace qb
