/*
 * Turns RTF bytes into the paragraphs, character formats and bullet lists of a QTextDocument in
 * one forward pass. An opening brace copies the top GroupState and its closing brace drops the
 * copy, so settings end with their group. Control words change the top state; characters pass
 * through AddChar, which sends them to the paragraph's runs, the bullet text, the font name or the
 * colour table, according to the group's destination. EndParagraph writes the collected runs to
 * the document. Fonts and colours are looked up at that moment, so the tables have to come before
 * the text that uses them.
 */
#include "platform/richtext/rtf_reader.h"

#include <QColor>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <map>
#include <vector>

#include "core/windows_1252.h"
#include "platform/richtext/rich_text_units.h"

namespace qb {

namespace {

// Where a group's characters go. BulletText gathers the ready-made bullet or number of a
// paragraph, Numbering covers \pn and drops its characters, and in Skip even control words other
// than \bin are ignored.
enum class Dest { Text, FontTable, ColorTable, BulletText, Numbering, Skip };

struct CharProps {
  int font = -1;  // -1: the default font
  int halfPoints = 24;
  int color = 0;  // 0: automatic
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;

  // Append compares with this and starts a new run when any member differs, so a member added here
  // splits runs by itself.
  bool operator==(const CharProps&) const = default;
};

struct ParProps {
  Qt::Alignment align = Qt::AlignLeft;
  int leftIndent = 0;  // twips
  int firstIndent = 0;
  int rightIndent = 0;
  int spaceBefore = 0;
  int spaceAfter = 0;
  std::vector<int> tabs;
  // Set when a \pn group with \pnlvlblt closes or by \ls, and cleared by \pard, so it carries over
  // from one \par to the next.
  bool bullet = false;
};

// What a brace saves and restores. New groups start as a copy, so a font entry inside \fonttbl
// still has the FontTable destination.
struct GroupState {
  Dest dest = Dest::Text;
  CharProps chr;
  ParProps par;
  int unicodeSkip = 1;
  bool numberingIsBullet = false;  // inside \pn: whether it describes bullets
};

struct Run {
  QString text;
  CharProps chr;
};

// Measures and sizes are kept within what a rich edit control accepts, so a
// damaged text cannot ask for absurd layouts.
constexpr int kMaxTwips = 31680;
constexpr int kMaxHalfPoints = 3276;
constexpr size_t kMaxTabs = 64;

// Good for one Read, which does not reset the position, tables or pending runs. The bytes behind
// rtf must stay alive until it returns.
class RtfReader {
 public:
  RtfReader(std::string_view rtf, QTextDocument& doc) : rtf_(rtf), doc_(doc), cursor_(&doc) {}

  void Read() {
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    // A base state below the outermost group, so State() has something to return even before the
    // first brace.
    stack_.emplace_back();
    while (pos_ < rtf_.size() && !finished_) {
      const char c = rtf_[pos_++];
      switch (c) {
        case '{':
          stack_.push_back(stack_.back());
          skip_ = 0;
          break;
        case '}':
          CloseGroup();
          break;
        case '\\':
          ReadControl();
          break;
        case '\r':
        case '\n':
          break;
        case '\t':
          AddChar(u'\t');
          break;
        default:
          if (static_cast<unsigned char>(c) >= 0x20) {
            AddByte(static_cast<unsigned char>(c));
          }
      }
    }
    if (!finished_) {
      Finish();
    }
  }

 private:
  GroupState& State() { return stack_.back(); }

  void CloseGroup() {
    skip_ = 0;
    if (State().dest == Dest::FontTable) {
      CommitFont();
    }
    // The base state and the outermost group make two entries, so this brace ends the RTF and
    // whatever follows is ignored. The group is still on the stack here, which lets Finish use its
    // paragraph settings.
    if (stack_.size() <= 2) {
      Finish();
      return;
    }
    // \pn describes the paragraph around it, so its result is read before the pop and handed to
    // the parent. A group nested inside \pn hands nothing on, as its parent is still in Numbering.
    const bool bullet = State().numberingIsBullet;
    const bool closesNumbering = State().dest == Dest::Numbering;
    stack_.pop_back();
    if (closesNumbering && State().dest != Dest::Numbering) {
      State().par.bullet = bullet;
    }
  }

  // The text after the last \par is a paragraph of its own unless empty.
  void Finish() {
    // A text ending in \par therefore gets no extra empty paragraph.
    if (!runs_.empty() || !prefix_.empty()) {
      EndParagraph(State().par);
    }
    finished_ = true;
  }

  // Reads a letter word, an optional signed number and one blank that belongs to the word. In
  // "\fs24 Hi" that gives fs, 24 and the text Hi; a second blank would be text.
  void ReadControl() {
    if (pos_ >= rtf_.size()) {
      return;
    }
    const char c = rtf_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ReadSymbol(c);
      return;
    }
    const size_t start = pos_;
    while (pos_ < rtf_.size() && IsLetter(rtf_[pos_]) && pos_ - start < 32) {
      ++pos_;
    }
    const std::string_view word = rtf_.substr(start, pos_ - start);
    bool hasParam = false;
    bool negative = false;
    int64_t param = 0;
    if (pos_ < rtf_.size() && rtf_[pos_] == '-' && pos_ + 1 < rtf_.size() &&
        IsDigit(rtf_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < rtf_.size() && IsDigit(rtf_[pos_])) {
      hasParam = true;
      // Further digits are consumed but no longer added, which keeps param far below the int64
      // limit; the clamp below then brings it into int range.
      if (param < 100000000000LL) {
        param = param * 10 + (rtf_[pos_] - '0');
      }
      ++pos_;
    }
    if (pos_ < rtf_.size() && rtf_[pos_] == ' ') {
      ++pos_;
    }
    const int value =
        static_cast<int>(std::clamp<int64_t>(negative ? -param : param, INT32_MIN, INT32_MAX));
    const bool ignorable = ignorableNext_;
    ignorableNext_ = false;
    ApplyWord(word, hasParam, value, ignorable);
  }

  void ReadSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        AddByte(static_cast<unsigned char>(c));
        break;
      case '\'':
        // \'b7 gives 11 * 16 + 7 = 183. Without two hex digits nothing more is consumed, and what
        // follows is read as ordinary text.
        if (pos_ + 2 <= rtf_.size() && IsHex(rtf_[pos_]) && IsHex(rtf_[pos_ + 1])) {
          const int byte = HexValue(rtf_[pos_]) * 16 + HexValue(rtf_[pos_ + 1]);
          pos_ += 2;
          AddByte(static_cast<unsigned char>(byte));
        }
        break;
      case '*':
        ignorableNext_ = true;
        break;
      case '~':
        AddChar(u'\u00A0');
        break;
      case '_':
        AddChar(u'\u2011');
        break;
      case '-':
        AddChar(u'\u00AD');
        break;
      case '\r':
      case '\n':
        // A backslash before a line break means \par. With CR LF the CR ends the paragraph and
        // Read passes over the LF, so there is one paragraph, not two.
        ApplyWord("par", false, 0, false);
        break;
      default:
        break;
    }
  }

  void ApplyWord(std::string_view w, bool hasParam, int value, bool ignorable) {
    GroupState& s = State();
    if (s.dest == Dest::Skip) {
      // Binary data may contain braces and backslashes, so its length has to be honoured even in a
      // skipped group; otherwise those bytes would upset the group stack.
      if (w == "bin" && hasParam) {
        SkipBinary(value);
      }
      return;
    }
    // A switch is on without a number and off with 0: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParam || value != 0;
    // Destinations.
    if (w == "fonttbl") {
      s.dest = Dest::FontTable;
    } else if (w == "colortbl") {
      s.dest = Dest::ColorTable;
      colors_.clear();
      ResetColor();
    } else if (w == "pntext" || w == "listtext") {
      s.dest = Dest::BulletText;
    } else if (w == "pn") {
      s.dest = Dest::Numbering;
      s.numberingIsBullet = false;
    } else if (IsSkippedDestination(w) || (ignorable && !IsKnownWord(w))) {
      s.dest = Dest::Skip;
    }
    // Document.
    else if (w == "deff") {
      defaultFont_ = value;
    } else if (w == "uc") {
      s.unicodeSkip = std::clamp(value, 0, 16);
    } else if (w == "u") {
      AddChar(static_cast<char16_t>(value < 0 ? value + 65536 : value));
      // Set after AddChar, which would otherwise swallow the character itself as fallback.
      skip_ = s.unicodeSkip;
    } else if (w == "bin") {
      SkipBinary(value);
    }
    // Font and colour tables.
    else if (w == "f") {
      if (s.dest == Dest::FontTable) {
        CommitFont();
        fontNumber_ = value;
      } else {
        s.chr.font = value;
      }
    } else if (w == "red") {
      red_ = std::clamp(value, 0, 255);
      colorSet_ = true;
    } else if (w == "green") {
      green_ = std::clamp(value, 0, 255);
      colorSet_ = true;
    } else if (w == "blue") {
      blue_ = std::clamp(value, 0, 255);
      colorSet_ = true;
    }
    // Bullets and numbering.
    else if (w == "pnlvlblt") {
      s.numberingIsBullet = true;
    } else if (w == "pnlvlbody" || w == "pnlvlcont" || w == "pnlvl") {
      s.numberingIsBullet = false;
    } else if (w == "pntxtb" || w == "pntxta") {
      s.dest = Dest::Skip;
    } else if (w == "ls") {
      // The list tables are skipped, so a paragraph in any list with a number above 0 counts as a
      // bullet, numbered lists included.
      s.par.bullet = value > 0;
    }
    // Characters.
    else if (w == "plain") {
      s.chr = CharProps();
    } else if (w == "fs") {
      s.chr.halfPoints = hasParam ? std::clamp(value, 1, kMaxHalfPoints) : 24;
    } else if (w == "cf") {
      s.chr.color = std::max(value, 0);
    } else if (w == "b") {
      s.chr.bold = on;
    } else if (w == "i") {
      s.chr.italic = on;
    } else if (w == "ul") {
      s.chr.underline = on;
    } else if (w == "ulnone") {
      s.chr.underline = false;
    } else if (w == "strike") {
      s.chr.strike = on;
    } else if (w == "super") {
      s.chr.vertical = on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal;
    } else if (w == "sub") {
      s.chr.vertical = on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal;
    } else if (w == "nosupersub") {
      s.chr.vertical = QTextCharFormat::AlignNormal;
    }
    // Paragraphs.
    else if (w == "par") {
      if (s.dest == Dest::Text) {
        EndParagraph(s.par);
      }
    } else if (w == "pard") {
      // Also clears the bullet, so a \pn group has to come after \pard to have an effect.
      s.par = ParProps();
    } else if (w == "ql") {
      s.par.align = Qt::AlignLeft;
    } else if (w == "qc") {
      s.par.align = Qt::AlignHCenter;
    } else if (w == "qr") {
      s.par.align = Qt::AlignRight;
    } else if (w == "qj") {
      s.par.align = Qt::AlignJustify;
    } else if (w == "li") {
      s.par.leftIndent = Twips(value);
    } else if (w == "fi") {
      s.par.firstIndent = Twips(value);
    } else if (w == "ri") {
      s.par.rightIndent = Twips(value);
    } else if (w == "sb") {
      s.par.spaceBefore = std::clamp(value, 0, kMaxTwips);
    } else if (w == "sa") {
      s.par.spaceAfter = std::clamp(value, 0, kMaxTwips);
    } else if (w == "tx") {
      // Tab stops collect until \pard clears them; those past the 64th are dropped.
      if (s.par.tabs.size() < kMaxTabs) {
        s.par.tabs.push_back(std::clamp(value, 0, kMaxTwips));
      }
    }
    // Special characters.
    else if (w == "tab") {
      AddChar(u'\t');
    } else if (w == "line") {
      AddChar(u'\u2028');
    } else if (w == "bullet") {
      AddChar(u'\u2022');
    } else if (w == "endash") {
      AddChar(u'\u2013');
    } else if (w == "emdash") {
      AddChar(u'\u2014');
    } else if (w == "lquote") {
      AddChar(u'\u2018');
    } else if (w == "rquote") {
      AddChar(u'\u2019');
    } else if (w == "ldblquote") {
      AddChar(u'\u201C');
    } else if (w == "rdblquote") {
      AddChar(u'\u201D');
    } else if (w == "enspace" || w == "emspace" || w == "qmspace") {
      AddChar(u' ');
    }
  }

  static int Twips(int value) { return std::clamp(value, -kMaxTwips, kMaxTwips); }

  static bool IsSkippedDestination(std::string_view w) {
    static const char* const kSkipped[] = {
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "xe",
        "tc",
        "rxe",
        "txe",
        "filetbl",
        "revtbl",
        "template",
        "listtable",
        "listoverridetable",
        "pnseclvl",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "nonshppict",
        "shp",
        "generator",
        "rsidtbl",
        "annotation",
        "atnid",
        "atnauthor",
        "atrfstart",
        "atrfend",
        "bkmkstart",
        "bkmkend",
        "comment",
        "company",
        "operator",
        "title",
        "subject",
        "author",
        "doccomm",
        "keywords",
        "mmathPr",
        "userprops",
        "xmlnstbl",
        "wgrffmtfilter",
        "pgdsctbl",
        "fchars",
        "lchars",
    };
    return std::find(std::begin(kSkipped), std::end(kSkipped), w) != std::end(kSkipped);
  }

  // Words this reader acts on; after \* any other word opens a skipped group.
  static bool IsKnownWord(std::string_view w) { return w == "pn"; }

  void SkipBinary(int count) {
    const size_t n = static_cast<size_t>(std::max(count, 0));
    pos_ = std::min(rtf_.size(), pos_ + n);
  }

  void AddByte(unsigned char byte) { AddChar(Win1252ToUnicode(byte)); }

  // Characters a document keeps as structure (paragraph and frame marks) or
  // that stored texts never hold (control characters other than tab).
  static bool IsTextChar(char16_t ch) {
    return (ch >= 0x20 || ch == u'\t') && ch != u'\u2029' && ch != u'\uFDD0' && ch != u'\uFDD1' &&
           ch != u'\uFFFC';
  }

  void AddChar(char16_t ch) {
    // Fallback is counted before the character is checked, so one that would be rejected still
    // uses up its place.
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (!IsTextChar(ch)) {
      return;
    }
    GroupState& s = State();
    switch (s.dest) {
      case Dest::Text:
        Append(runs_, ch, s.chr);
        break;
      case Dest::BulletText:
        Append(prefix_, ch, s.chr);
        break;
      case Dest::FontTable:
        if (ch == u';') {
          CommitFont();
        } else {
          fontName_ += QChar(ch);
        }
        break;
      case Dest::ColorTable:
        if (ch == u';') {
          // A semicolon with no \red, \green or \blue before it adds an invalid colour, meaning
          // automatic. "\colortbl ;\red255;" gives an invalid entry 0 and a red entry 1, so \cf1
          // is red.
          colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
          ResetColor();
        }
        break;
      case Dest::Numbering:
      case Dest::Skip:
        break;
    }
  }

  static void Append(std::vector<Run>& runs, char16_t ch, const CharProps& chr) {
    if (runs.empty() || !(runs.back().chr == chr)) {
      runs.push_back(Run{QString(), chr});
    }
    runs.back().text += QChar(ch);
  }

  void CommitFont() {
    const QString name = fontName_.trimmed();
    if (!name.isEmpty() && fontNumber_ >= 0) {
      fonts_[fontNumber_] = name;
    }
    fontName_.clear();
  }

  void ResetColor() {
    red_ = green_ = blue_ = 0;
    colorSet_ = false;
  }

  QTextCharFormat CharFormat(const CharProps& chr) const {
    QTextCharFormat fmt;
    const auto font = fonts_.find(chr.font < 0 ? defaultFont_ : chr.font);
    if (font != fonts_.end()) {
      fmt.setFontFamilies(QStringList{font->second});
    }
    fmt.setFontPointSize(chr.halfPoints / 2.0);
    fmt.setFontWeight(chr.bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(chr.italic);
    fmt.setFontUnderline(chr.underline);
    fmt.setFontStrikeOut(chr.strike);
    fmt.setVerticalAlignment(chr.vertical);
    if (chr.color > 0 && static_cast<size_t>(chr.color) < colors_.size() &&
        colors_[static_cast<size_t>(chr.color)].isValid()) {
      fmt.setForeground(colors_[static_cast<size_t>(chr.color)]);
    }
    return fmt;
  }

  static QTextBlockFormat BlockFormat(const ParProps& par) {
    QTextBlockFormat fmt;
    fmt.setAlignment(par.align);
    fmt.setLeftMargin(TwipsToPixels(par.leftIndent));
    fmt.setRightMargin(TwipsToPixels(par.rightIndent));
    fmt.setTopMargin(TwipsToPixels(par.spaceBefore));
    fmt.setBottomMargin(TwipsToPixels(par.spaceAfter));
    if (par.bullet) {
      // For a bullet paragraph the indent is only recorded; the RTF writer reads the property back
      // to write \fi.
      fmt.setProperty(kBulletHangProperty, par.firstIndent);
    } else {
      fmt.setTextIndent(TwipsToPixels(par.firstIndent));
    }
    if (!par.tabs.empty()) {
      QList<QTextOption::Tab> tabs;
      for (int t : par.tabs) {
        tabs.append(QTextOption::Tab(TwipsToPixels(t), QTextOption::LeftTab));
      }
      fmt.setTabPositions(tabs);
    }
    return fmt;
  }

  void EndParagraph(const ParProps& par) {
    // The bullet of a bullet paragraph is drawn by its list, so the text given by \pntext is
    // dropped. In other paragraphs, such as numbered ones, it goes in front, and a "1." stays
    // readable.
    if (!par.bullet) {
      runs_.insert(runs_.begin(), prefix_.begin(), prefix_.end());
    }
    prefix_.clear();
    // An empty paragraph takes the current character state, which keeps the height of blank lines.
    const QTextCharFormat blockChars = CharFormat(runs_.empty() ? State().chr : runs_.front().chr);
    // A cleared document already has one block; inserting another for the first paragraph would
    // leave an empty line on top.
    if (paragraphs_ == 0) {
      cursor_.setBlockFormat(BlockFormat(par));
      cursor_.setBlockCharFormat(blockChars);
    } else {
      cursor_.insertBlock(BlockFormat(par), blockChars);
    }
    ++paragraphs_;
    for (const Run& run : runs_) {
      cursor_.insertText(run.text, CharFormat(run.chr));
    }
    runs_.clear();
    // Consecutive bullet paragraphs share one list; any other paragraph ends it, and the next
    // bullet starts a new list.
    if (!par.bullet) {
      list_ = nullptr;
    } else if (list_) {
      list_->add(cursor_.block());
    } else {
      QTextListFormat listFormat;
      listFormat.setStyle(QTextListFormat::ListDisc);
      // The left margin already holds \li, so the list must not add an indent of its own.
      listFormat.setIndent(0);
      list_ = cursor_.createList(listFormat);
    }
  }

  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  static int HexValue(char c) {
    return IsDigit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
  }

  std::string_view rtf_;
  QTextDocument& doc_;
  QTextCursor cursor_;
  size_t pos_ = 0;
  bool finished_ = false;
  bool ignorableNext_ = false;
  int skip_ = 0;
  std::vector<GroupState> stack_;

  int defaultFont_ = 0;
  std::map<int, QString> fonts_;
  int fontNumber_ = -1;
  QString fontName_;

  std::vector<QColor> colors_;
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
  bool colorSet_ = false;

  // The paragraph being read, and below it its \pntext; both are emptied by EndParagraph.
  std::vector<Run> runs_;
  std::vector<Run> prefix_;
  int paragraphs_ = 0;
  // The list of the preceding bullet paragraph, owned by the document; null when that paragraph
  // had no bullet.
  QTextList* list_ = nullptr;
};

}  // namespace

bool IsRtfText(std::string_view data) {
  return data.substr(0, 5) == "{\\rtf";
}

void ReadRtf(std::string_view rtf, QTextDocument& doc) {
  RtfReader(rtf, doc).Read();
}

void LoadRichText(std::string_view data, QTextDocument& doc) {
  if (IsRtfText(data)) {
    ReadRtf(data, doc);
    return;
  }
  // fromStdString expects UTF-8, so the stored bytes are converted first; otherwise accented
  // letters would come out broken.
  doc.setPlainText(QString::fromStdString(Win1252ToUtf8(data)));
}

}  // namespace qb
