// A light HTML viewer: shows pages made of line breaks, tables of one or two
// columns, font colours and faces and bold text, read-only, on white, scrolling
// vertically. The page is parsed once when loaded and laid out when shown,
// again only when the width it is shown at changes.

#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <string>
#include <vector>

namespace qb {

// A piece of text in one look.
struct THtmlRun {
  QString Text;
  QColor Colour;
  bool Bold = false;
  QString Face;  // the font tag's face; empty for the view's own font
};

// A table cell: its text runs, across both columns when it spans them.
struct THtmlCell {
  std::vector<THtmlRun> Runs;
  bool SpansColumns = false;
};

// One piece of the page: a line outside any table (an empty one for a line
// break) or a table of rows of cells.
struct THtmlBlock {
  bool IsTable = false;
  std::vector<THtmlRun> Line;
  int TableWidth = 0;  // pixels; 0 for as wide as the view
  std::vector<std::vector<THtmlCell>> Rows;
};

// Reads the page's tags (br, table width, tr, td colspan, font color and
// face, b),
// closers in any letter case, and the entities &amp; &lt; &gt; &quot; &nbsp;
// &#N;. Other tags and the title's text are left out.
std::vector<THtmlBlock> ParseHtmlLite(const std::string& html);

// A word too wide for width in pieces, each as long as fits and one
// character at least; the word itself when it fits.
std::vector<QString> BrokenWord(const QFontMetrics& metrics, const QString& word, int width);

class THtmlLite : public QAbstractScrollArea {
 public:
  explicit THtmlLite(QWidget* parent = nullptr);
  ~THtmlLite() override;

  void LoadFromString(const std::string& html);
  void Clear();

  // The texts, a line for each line outside tables and each table cell.
  QString PlainText() const;
  // Every text run of the page in order.
  std::vector<THtmlRun> Runs() const;
  // How many pages have been loaded.
  int LoadCount() const { return loads_; }
  // The page's height at the view's width.
  int ContentHeight();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // A text placed at x and at a line's top.
  struct TLaidText {
    int X = 0;
    int Top = 0;
    QString Text;
    QColor Colour;
    int Font = 0;  // see FontIndex
  };
  // The fonts of one face of the page, in the view's size.
  struct TFaceFonts {
    QString Face;
    QFont Regular;
    QFont Bold;
  };
  // A line outside tables or a table row, with its texts placed.
  struct TLaidRow {
    int Top = 0;
    int Height = 0;
    std::vector<TLaidText> Texts;
  };

  void changeEvent(QEvent* event) override;
  void TakeFonts();
  void AddFaces(const std::vector<THtmlRun>& runs);
  void LayOutIfWidthChanged();
  void LayOut(int width);
  void SetScrollRange();
  int ColumnOneWidth(const THtmlBlock& table, int tableWidth) const;
  int TextWidth(const std::vector<THtmlRun>& runs) const;
  // Places the runs word-wrapped within width from x; gives their height.
  int WrapRuns(const std::vector<THtmlRun>& runs, int x, int width, TLaidRow& row) const;
  // The run's font as an index: two per face in fonts_, regular then bold.
  int FontIndex(const THtmlRun& run) const;
  const QFont& FontAt(int index) const;

  std::vector<THtmlBlock> page_;
  std::vector<TLaidRow> rows_;
  int laidWidth_ = -1;
  int lineHeight_ = 0;
  int contentHeight_ = 0;
  int loads_ = 0;
  QFont baseFont_;
  std::vector<TFaceFonts> fonts_;  // the view's own font first
};

}  // namespace qb
