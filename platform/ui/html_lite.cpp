#include "platform/ui/html_lite.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace qb {

namespace {

// The page's margin around its content, as rich text pages have it.
constexpr int kPageMargin = 4;
// HTML font size 2 is the "small" size: four fifths of the normal one.
constexpr double kSmallSizeScale = 0.8;

bool IsHtmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Names in tags are ASCII: letters, digits, '-' and '_'.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return LowerAscii(a) == b; });
}

// The text with its entities replaced; an entity not known stays as written.
std::string DecodedEntities(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"nbsp", "\xC2\xA0"}};
  if (text.find('&') == std::string_view::npos) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text[i] == '&' ? text.find(';', i) : std::string_view::npos;
    if (end == std::string_view::npos || end - i > 8) {
      out += text[i++];
      continue;
    }
    const std::string_view name = text.substr(i + 1, end - i - 1);
    std::string decoded;
    if (name.size() > 1 && name[0] == '#' && std::all_of(name.begin() + 1, name.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c));
        })) {
      const char32_t code = std::stoul(std::string(name.substr(1)));
      decoded = QString::fromUcs4(&code, 1).toStdString();
    }
    for (const auto& [entity, character] : kNamed) {
      if (name == entity) {
        decoded = character;
      }
    }
    if (decoded.empty()) {
      out += text[i++];
      continue;
    }
    out += decoded;
    i = end + 1;
  }
  return out;
}

// Reads names and values from a tag's text, as written.
class TAttributeScanner {
 public:
  explicit TAttributeScanner(std::string_view text) : text_(text) {}

  // The next attribute's name and value, entities not yet replaced; false
  // when there is none.
  bool Next(std::string_view& name, std::string_view& value) {
    while (!AtEnd() && !IsNameChar(text_[i_])) {
      ++i_;
    }
    if (AtEnd()) {
      return false;
    }
    const size_t start = i_;
    while (!AtEnd() && IsNameChar(text_[i_])) {
      ++i_;
    }
    name = text_.substr(start, i_ - start);
    value = {};
    SkipSpaces();
    if (!AtEnd() && text_[i_] == '=') {
      ++i_;
      SkipSpaces();
      value = Value();
    }
    return true;
  }

 private:
  bool AtEnd() const { return i_ >= text_.size(); }
  void SkipSpaces() {
    while (!AtEnd() && IsHtmlSpace(text_[i_])) {
      ++i_;
    }
  }
  // A quoted value runs to its closing quote or the tag's end, another to
  // the next space.
  std::string_view Value() {
    if (!AtEnd() && (text_[i_] == '"' || text_[i_] == '\'')) {
      const size_t start = i_ + 1;
      const size_t close = text_.find(text_[i_], start);
      const size_t end = close == std::string_view::npos ? text_.size() : close;
      i_ = end + 1;
      return text_.substr(start, end - start);
    }
    const size_t start = i_;
    while (!AtEnd() && !IsHtmlSpace(text_[i_])) {
      ++i_;
    }
    return text_.substr(start, i_ - start);
  }

  std::string_view text_;
  size_t i_ = 0;
};

// A tag's name in lower case, whether it closes, and its attributes, read
// when asked for.
struct THtmlTag {
  std::string Name;
  bool Closing = false;
  std::string_view Attributes;

  // The first value of the attribute named (in lower case), entities
  // replaced; empty when the tag has none.
  std::string Attribute(std::string_view name) const {
    TAttributeScanner scanner(Attributes);
    std::string_view key;
    std::string_view value;
    while (scanner.Next(key, value)) {
      if (EqualsIgnoringCase(key, name)) {
        return DecodedEntities(value);
      }
    }
    return {};
  }
};

THtmlTag ReadTag(std::string_view body) {
  THtmlTag tag;
  tag.Closing = !body.empty() && body.front() == '/';
  size_t end = tag.Closing ? 1 : 0;
  while (end < body.size() && IsNameChar(body[end])) {
    tag.Name += LowerAscii(body[end++]);
  }
  tag.Attributes = body.substr(end);
  return tag;
}

// Builds the page's blocks as tags and texts come.
class THtmlLiteReader {
 public:
  void Text(std::string_view raw) {
    if (inTitle_ || (table_ && !cell_)) {
      return;
    }
    std::vector<THtmlRun>& runs = cell_ ? cell_->Runs : line_;
    std::string text;
    for (char c : DecodedEntities(raw)) {
      if (IsHtmlSpace(c)) {
        if (!spaceBefore_) {
          text += ' ';
        }
        spaceBefore_ = true;
      } else {
        text += c;
        spaceBefore_ = false;
      }
    }
    if (text.empty() || (runs.empty() && text == " ")) {
      return;
    }
    const QColor colour = fonts_.empty() ? QColor(Qt::black) : fonts_.back().Colour;
    const QString face = fonts_.empty() ? QString() : fonts_.back().Face;
    const bool bold = boldDepth_ > 0;
    if (runs.empty() || runs.back().Colour != colour || runs.back().Bold != bold ||
        runs.back().Face != face) {
      runs.push_back({QString(), colour, bold, face});
    }
    runs.back().Text += QString::fromStdString(text);
  }

  void Tag(const THtmlTag& tag) {
    const std::string& name = tag.Name;
    if (name == "title") {
      inTitle_ = !tag.Closing;
    } else if (name == "b") {
      boldDepth_ = std::max(0, boldDepth_ + (tag.Closing ? -1 : 1));
    } else if (name == "font") {
      FontTag(tag);
    } else if (name == "br" && !table_) {
      EndLine(true);
    } else if (name == "table") {
      tag.Closing ? EndTable() : StartTable(tag);
    } else if (name == "tr" && table_) {
      EndCell();
      if (!tag.Closing) {
        table_->Rows.emplace_back();
      }
    } else if (name == "td" && table_) {
      EndCell();
      if (!tag.Closing) {
        if (table_->Rows.empty()) {
          table_->Rows.emplace_back();
        }
        cell_ = &table_->Rows.back().emplace_back();
        cell_->SpansColumns = tag.Attribute("colspan") == "2";
        spaceBefore_ = true;
      }
    }
  }

  std::vector<THtmlBlock> Finish() {
    EndTable();
    EndLine(false);
    return std::move(blocks_);
  }

 private:
  // What a font tag sets; what it leaves out is taken from the tag around it.
  struct TFontLook {
    QColor Colour;
    QString Face;
  };

  void FontTag(const THtmlTag& tag) {
    if (tag.Closing) {
      if (!fonts_.empty()) {
        fonts_.pop_back();
      }
      return;
    }
    TFontLook look = fonts_.empty() ? TFontLook{QColor(Qt::black), QString()} : fonts_.back();
    const QColor colour = QColor::fromString(QUtf8StringView(tag.Attribute("color")));
    if (colour.isValid()) {
      look.Colour = colour;
    }
    const std::string& face = tag.Attribute("face");
    if (!face.empty()) {
      look.Face = QString::fromStdString(face);
    }
    fonts_.push_back(std::move(look));
  }

  static void TrimEnd(std::vector<THtmlRun>& runs) {
    if (!runs.empty() && runs.back().Text.endsWith(QLatin1Char(' '))) {
      runs.back().Text.chop(1);
      if (runs.back().Text.isEmpty()) {
        runs.pop_back();
      }
    }
  }

  void EndLine(bool evenEmpty) {
    TrimEnd(line_);
    if (evenEmpty || !line_.empty()) {
      THtmlBlock& block = blocks_.emplace_back();
      block.Line = std::move(line_);
      line_.clear();
    }
    spaceBefore_ = true;
  }

  void EndCell() {
    if (cell_) {
      TrimEnd(cell_->Runs);
      cell_ = nullptr;
    }
  }

  void StartTable(const THtmlTag& tag) {
    EndTable();
    EndLine(false);
    table_ = &blocks_.emplace_back();
    table_->IsTable = true;
    table_->TableWidth = QString::fromStdString(tag.Attribute("width")).toInt();
  }

  void EndTable() {
    EndCell();
    table_ = nullptr;
    spaceBefore_ = true;
  }

  std::vector<THtmlBlock> blocks_;
  std::vector<THtmlRun> line_;
  THtmlBlock* table_ = nullptr;
  THtmlCell* cell_ = nullptr;
  std::vector<TFontLook> fonts_;
  int boldDepth_ = 0;
  bool inTitle_ = false;
  bool spaceBefore_ = true;
};

// How many of the text's first characters fit in width; one at least.
qsizetype FittingChars(const QFontMetrics& metrics, const QString& text, int width) {
  qsizetype fits = 1;
  qsizetype tooMany = text.size();
  while (tooMany - fits > 1) {
    const qsizetype middle = (fits + tooMany) / 2;
    (metrics.horizontalAdvance(text.left(middle)) <= width ? fits : tooMany) = middle;
  }
  return fits;
}

}  // namespace

std::vector<QString> BrokenWord(const QFontMetrics& metrics, const QString& word, int width) {
  std::vector<QString> pieces;
  QString rest = word;
  while (rest.size() > 1 && metrics.horizontalAdvance(rest) > width) {
    const qsizetype fits = FittingChars(metrics, rest, width);
    pieces.push_back(rest.left(fits));
    rest = rest.mid(fits);
  }
  pieces.push_back(rest);
  return pieces;
}

std::vector<THtmlBlock> ParseHtmlLite(const std::string& html) {
  THtmlLiteReader reader;
  size_t i = 0;
  while (i < html.size()) {
    const size_t open = html.find('<', i);
    if (open != i) {
      const size_t end = open == std::string::npos ? html.size() : open;
      reader.Text(std::string_view(html).substr(i, end - i));
      i = end;
      continue;
    }
    const size_t close = html.find('>', open);
    const size_t end = close == std::string::npos ? html.size() : close;
    reader.Tag(ReadTag(std::string_view(html).substr(open + 1, end - open - 1)));
    i = end + 1;
  }
  return reader.Finish();
}

THtmlLite::THtmlLite(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette white = viewport()->palette();
  white.setColor(QPalette::Base, Qt::white);
  viewport()->setPalette(white);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  TakeFonts();
}

THtmlLite::~THtmlLite() = default;

void THtmlLite::LoadFromString(const std::string& html) {
  page_ = ParseHtmlLite(html);
  for (const THtmlBlock& block : page_) {
    AddFaces(block.Line);
    for (const auto& row : block.Rows) {
      for (const THtmlCell& cell : row) {
        AddFaces(cell.Runs);
      }
    }
  }
  ++loads_;
  laidWidth_ = -1;
  if (isVisible()) {
    LayOut(viewport()->width());
    viewport()->update();
  }
}

void THtmlLite::Clear() {
  LoadFromString(std::string());
}

QString THtmlLite::PlainText() const {
  QString text;
  const auto addLine = [&text](const std::vector<THtmlRun>& runs) {
    for (const THtmlRun& run : runs) {
      text += run.Text;
    }
    text += QLatin1Char('\n');
  };
  for (const THtmlBlock& block : page_) {
    if (!block.IsTable) {
      addLine(block.Line);
    }
    for (const auto& row : block.Rows) {
      for (const THtmlCell& cell : row) {
        addLine(cell.Runs);
      }
    }
  }
  return text;
}

std::vector<THtmlRun> THtmlLite::Runs() const {
  std::vector<THtmlRun> runs;
  for (const THtmlBlock& block : page_) {
    runs.insert(runs.end(), block.Line.begin(), block.Line.end());
    for (const auto& row : block.Rows) {
      for (const THtmlCell& cell : row) {
        runs.insert(runs.end(), cell.Runs.begin(), cell.Runs.end());
      }
    }
  }
  return runs;
}

int THtmlLite::ContentHeight() {
  LayOutIfWidthChanged();
  return contentHeight_;
}

void THtmlLite::TakeFonts() {
  baseFont_ = font();
  if (baseFont_.pointSizeF() > 0) {
    baseFont_.setPointSizeF(baseFont_.pointSizeF() * kSmallSizeScale);
  } else {
    baseFont_.setPixelSize(std::max(1, static_cast<int>(baseFont_.pixelSize() * kSmallSizeScale)));
  }
  std::vector<THtmlRun> faces(1);
  for (const TFaceFonts& fonts : fonts_) {
    faces.push_back({QString(), QColor(), false, fonts.Face});
  }
  fonts_.clear();
  lineHeight_ = 0;
  AddFaces(faces);
}

// A face the page names is the family of its text, as a rich text page shows
// it.
void THtmlLite::AddFaces(const std::vector<THtmlRun>& runs) {
  for (const THtmlRun& run : runs) {
    if (std::any_of(fonts_.begin(), fonts_.end(),
                    [&run](const TFaceFonts& fonts) { return fonts.Face == run.Face; })) {
      continue;
    }
    TFaceFonts& fonts = fonts_.emplace_back();
    fonts.Face = run.Face;
    fonts.Regular = baseFont_;
    if (!run.Face.isEmpty()) {
      // The first of the faces listed; the machine's font matching finds
      // the nearest it has.
      fonts.Regular.setFamily(run.Face.section(QLatin1Char(','), 0, 0).trimmed());
    }
    fonts.Bold = fonts.Regular;
    fonts.Bold.setBold(true);
    lineHeight_ = std::max(
        {lineHeight_, QFontMetrics(fonts.Regular).height(), QFontMetrics(fonts.Bold).height()});
  }
  verticalScrollBar()->setSingleStep(lineHeight_);
}

int THtmlLite::FontIndex(const THtmlRun& run) const {
  const auto face = std::find_if(fonts_.begin(), fonts_.end(), [&run](const TFaceFonts& fonts) {
    return fonts.Face == run.Face;
  });
  const int faceIndex = face == fonts_.end() ? 0 : static_cast<int>(face - fonts_.begin());
  return 2 * faceIndex + (run.Bold ? 1 : 0);
}

const QFont& THtmlLite::FontAt(int index) const {
  const TFaceFonts& fonts = fonts_[static_cast<size_t>(index / 2)];
  return index % 2 == 0 ? fonts.Regular : fonts.Bold;
}

void THtmlLite::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    TakeFonts();
    laidWidth_ = -1;
    if (isVisible()) {
      LayOut(viewport()->width());
    }
  }
}

void THtmlLite::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (isVisible()) {
    LayOutIfWidthChanged();
  }
  SetScrollRange();
}

void THtmlLite::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  LayOutIfWidthChanged();
}

void THtmlLite::LayOutIfWidthChanged() {
  if (viewport()->width() != laidWidth_) {
    LayOut(viewport()->width());
  }
}

int THtmlLite::TextWidth(const std::vector<THtmlRun>& runs) const {
  int width = 0;
  for (const THtmlRun& run : runs) {
    width += QFontMetrics(FontAt(FontIndex(run))).horizontalAdvance(run.Text);
  }
  return width;
}

// The first column is as wide as its widest text and a space. When the
// widest texts of both columns fit in the table, the room left is shared
// equally between the two columns, as rich text tables share it.
int THtmlLite::ColumnOneWidth(const THtmlBlock& table, int tableWidth) const {
  int first = 0;
  int second = 0;
  for (const auto& row : table.Rows) {
    if (!row.empty() && !row.front().SpansColumns) {
      first = std::max(first, TextWidth(row.front().Runs));
      if (row.size() > 1) {
        second = std::max(second, TextWidth(row[1].Runs));
      }
    }
  }
  if (first == 0) {
    return 0;
  }
  first += QFontMetrics(FontAt(1)).horizontalAdvance(QLatin1Char(' '));
  return first + std::max(0, tableWidth - first - second) / 2;
}

int THtmlLite::WrapRuns(const std::vector<THtmlRun>& runs, int x, int width, TLaidRow& row) const {
  int lineX = 0;
  int lineTop = row.Top;
  bool spaceBefore = false;
  for (const THtmlRun& run : runs) {
    const int font = FontIndex(run);
    const QFontMetrics metrics(FontAt(font));
    spaceBefore = spaceBefore || run.Text.startsWith(QLatin1Char(' '));
    // The whole run on the line when it fits, as most do.
    const QString whole = run.Text.trimmed();
    const QString wholePiece = spaceBefore && lineX > 0 ? QLatin1Char(' ') + whole : whole;
    const int wholeWidth = metrics.horizontalAdvance(wholePiece);
    if (!whole.isEmpty() && lineX + wholeWidth <= width) {
      row.Texts.push_back({x + lineX, lineTop, wholePiece, run.Colour, font});
      lineX += wholeWidth;
      spaceBefore = run.Text.endsWith(QLatin1Char(' '));
      continue;
    }
    bool joinsLast = false;
    for (const QString& word : run.Text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QString piece = spaceBefore && lineX > 0 ? QLatin1Char(' ') + word : word;
      int pieceWidth = metrics.horizontalAdvance(piece);
      if (lineX > 0 && lineX + pieceWidth > width) {
        lineTop += lineHeight_;
        lineX = 0;
        joinsLast = false;
        piece = word;
        pieceWidth = metrics.horizontalAdvance(piece);
      }
      // A word wider than the column is broken where the column ends.
      if (lineX == 0 && pieceWidth > width) {
        std::vector<QString> pieces = BrokenWord(metrics, piece, width);
        piece = pieces.back();
        pieces.pop_back();
        for (const QString& full : pieces) {
          row.Texts.push_back({x, lineTop, full, run.Colour, font});
          lineTop += lineHeight_;
        }
        pieceWidth = metrics.horizontalAdvance(piece);
      }
      if (joinsLast) {
        row.Texts.back().Text += piece;
      } else {
        row.Texts.push_back({x + lineX, lineTop, piece, run.Colour, font});
      }
      joinsLast = true;
      lineX += pieceWidth;
      spaceBefore = true;
    }
    spaceBefore = run.Text.endsWith(QLatin1Char(' '));
  }
  return lineTop + lineHeight_ - row.Top;
}

void THtmlLite::LayOut(int width) {
  laidWidth_ = width;
  rows_.clear();
  const int available = std::max(1, width - 2 * kPageMargin);
  int top = kPageMargin;
  for (const THtmlBlock& block : page_) {
    if (!block.IsTable) {
      TLaidRow& row = rows_.emplace_back();
      row.Top = top;
      row.Height = WrapRuns(block.Line, kPageMargin, available, row);
      top += row.Height;
      continue;
    }
    const int tableWidth = block.TableWidth > 0 ? std::min(block.TableWidth, available) : available;
    const int columnOne = std::min(ColumnOneWidth(block, tableWidth), tableWidth - 1);
    for (const auto& cells : block.Rows) {
      TLaidRow& row = rows_.emplace_back();
      row.Top = top;
      row.Height = lineHeight_;
      int x = kPageMargin;
      for (size_t i = 0; i < cells.size() && i < 2; ++i) {
        const THtmlCell& cell = cells[i];
        const int cellWidth = cell.SpansColumns ? tableWidth - (x - kPageMargin)
                                                : (i == 0 ? columnOne : tableWidth - columnOne);
        row.Height = std::max(row.Height, WrapRuns(cell.Runs, x, std::max(1, cellWidth), row));
        x += cellWidth;
      }
      top += row.Height;
    }
  }
  contentHeight_ = top + kPageMargin;
  SetScrollRange();
}

void THtmlLite::SetScrollRange() {
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
}

void THtmlLite::paintEvent(QPaintEvent* event) {
  LayOutIfWidthChanged();
  QPainter painter(viewport());
  const int scrolled = verticalScrollBar()->value();
  const int viewTop = event->rect().top() + scrolled;
  const int viewBottom = event->rect().bottom() + scrolled;
  const auto firstInView =
      std::partition_point(rows_.begin(), rows_.end(),
                           [&](const TLaidRow& row) { return row.Top + row.Height <= viewTop; });
  for (auto row = firstInView; row != rows_.end() && row->Top <= viewBottom; ++row) {
    for (const TLaidText& text : row->Texts) {
      const QFont& font = FontAt(text.Font);
      painter.setFont(font);
      painter.setPen(text.Colour);
      painter.drawText(text.X, text.Top - scrolled + QFontMetrics(font).ascent(), text.Text);
    }
  }
}

}  // namespace qb
