/*
 * Parses a mask once into one entry per text position; the other methods then walk that table and
 * never look at the mask text again. Accept and the position searches serve typing, while ValueOf
 * and TextFor convert between displayed text and stored value. Both conversions depend on the same
 * two flags, saved literals and fill from the right, so a change to one of them has to be mirrored
 * in the other.
 */
#include "shell/controls/edit_mask.h"

namespace qb {

namespace {

bool IsAsciiDigit(QChar c) {
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Positions of the field separators that end the mask text (an escaped ";"
// belongs to the mask).
std::vector<int> FieldSeparators(const QString& text) {
  std::vector<int> result;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\\')) {
      // Steps over the escaped character, so "\;" does not count as a separator.
      ++i;
    } else if (text[i] == QLatin1Char(';')) {
      result.push_back(i);
    }
  }
  return result;
}

}  // namespace

TEditMask::TEditMask(const QString& editMask) : maskText_(editMask) {
  const std::vector<int> seps = FieldSeparators(editMask);
  QString mask = editMask;
  if (!seps.empty()) {
    mask = editMask.left(seps[0]);
    // For "00/00;1;_" the separators are at 5 and 7, which gives the mask "00/00", the save field
    // "1" and the blank "_". A save field that is empty or starts with anything but "0" keeps the
    // literals.
    const int saveEnd = seps.size() > 1 ? seps[1] : static_cast<int>(editMask.size());
    const QString save = editMask.mid(seps[0] + 1, saveEnd - seps[0] - 1);
    saveLiterals_ = !save.startsWith(QLatin1Char('0'));
    if (seps.size() > 1 && seps[1] + 1 < editMask.size()) {
      blank_ = editMask[seps[1] + 1];
    }
  }
  CaseRule caseRule = CaseRule::None;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    switch (c.unicode()) {
      case '>':
        if (i + 1 < mask.size() && mask[i + 1] == QLatin1Char('<')) {
          caseRule = CaseRule::None;
          ++i;
        } else {
          caseRule = CaseRule::Upper;
        }
        break;
      case '<':
        caseRule = CaseRule::Lower;
        break;
      case '!':
        fillFromRight_ = true;
        break;
      case '\\':
        // A backslash at the very end of the mask has nothing to escape and produces no position.
        if (i + 1 < mask.size()) {
          ++i;
          positions_.push_back({true, mask[i], CaseRule::None});
        }
        break;
      case '0':
      case '9':
      case '#':
      case 'L':
      case 'l':
      case 'A':
      case 'a':
      case 'C':
      case 'c':
        // The case rule in force is copied into the position, so Accept needs no knowledge of the
        // mask characters before it.
        positions_.push_back({false, c, caseRule});
        break;
      default:
        // "/" and ":" are the fixed date and time separators of the program.
        positions_.push_back({true, c, CaseRule::None});
        break;
    }
  }
}

bool TEditMask::IsRequired(int pos) const {
  const Position& p = At(pos);
  // Must come before the character test: an escaped "0" is a literal whose character looks like a
  // required digit.
  if (p.literal) {
    return false;
  }
  const char16_t m = p.ch.unicode();
  return m == '0' || m == 'L' || m == 'A' || m == 'C';
}

std::optional<QChar> TEditMask::Accept(int pos, QChar c) const {
  // At does not check its index, so the range is tested first. The caret may stand at MaxChars(),
  // where nothing is accepted.
  if (pos < 0 || pos >= MaxChars() || IsLiteral(pos)) {
    return std::nullopt;
  }
  const Position& p = At(pos);
  bool ok = false;
  switch (p.ch.unicode()) {
    case '0':
    case '9':
      ok = IsAsciiDigit(c);
      break;
    case '#':
      ok = IsAsciiDigit(c) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char(' ');
      break;
    case 'L':
    case 'l':
      ok = c.isLetter();
      break;
    case 'A':
    case 'a':
      ok = c.isLetter() || IsAsciiDigit(c);
      break;
    default:  // C, c
      ok = c.isPrint();
      break;
  }
  if (!ok) {
    return std::nullopt;
  }
  if (c.isLetter()) {
    if (p.caseRule == CaseRule::Upper) {
      return c.toUpper();
    }
    if (p.caseRule == CaseRule::Lower) {
      return c.toLower();
    }
  }
  return c;
}

// The MaxChars() result doubles as the caret position after the last character, so callers can use
// it without a check.
int TEditMask::NextInput(int pos) const {
  for (int i = pos < 0 ? 0 : pos; i < MaxChars(); ++i) {
    if (!IsLiteral(i)) {
      return i;
    }
  }
  return MaxChars();
}

int TEditMask::PreviousInput(int pos) const {
  // Starts one before pos, so pos itself is never returned; a pos beyond the end is first pulled
  // back to MaxChars().
  for (int i = (pos > MaxChars() ? MaxChars() : pos) - 1; i >= 0; --i) {
    if (!IsLiteral(i)) {
      return i;
    }
  }
  return -1;
}

int TEditMask::NextLiteral(int pos) const {
  for (int i = pos < 0 ? 0 : pos; i < MaxChars(); ++i) {
    if (IsLiteral(i)) {
      return i;
    }
  }
  return -1;
}

QString TEditMask::BlankText() const {
  QString text;
  for (const Position& p : positions_) {
    text += p.literal ? p.ch : blank_;
  }
  return text;
}

// Collects the input characters, trims the open side, then rebuilds the literals if they are
// saved. With mask "00/00" and blank "_", the text "1_/__" gives "1___", trimmed to "1"; the
// result is "1" without literals and "1 /  " with them.
QString TEditMask::ValueOf(const QString& text) const {
  QString data;
  int inputs = 0;
  for (int i = 0; i < MaxChars(); ++i) {
    if (!IsLiteral(i)) {
      ++inputs;
      // Text shorter than the mask counts as blank in its absent positions.
      data += i < text.size() ? text[i] : blank_;
    }
  }
  if (fillFromRight_) {
    int first = 0;
    while (first < data.size() && data[first] == blank_) {
      ++first;
    }
    data = data.mid(first);
  } else {
    int last = static_cast<int>(data.size());
    while (last > 0 && data[last - 1] == blank_) {
      --last;
    }
    data.truncate(last);
  }
  // Only blanks between typed characters are left by now, so "1_2_" becomes "1 2".
  data.replace(blank_, QLatin1Char(' '));
  if (!saveLiterals_) {
    return data;
  }
  // Padding back to one character per input position keeps the indexing below within the data and
  // restores the alignment lost by trimming.
  const QString pad(inputs - data.size(), QLatin1Char(' '));
  data = fillFromRight_ ? pad + data : data + pad;
  QString result;
  int next = 0;
  for (const Position& p : positions_) {
    result += p.literal ? p.ch : data[next++];
  }
  return result;
}

QString TEditMask::TextFor(const QString& value) const {
  QString text;
  // A value with literals lines up with the mask position by position, so its own literals are
  // ignored and the mask's are used.
  if (saveLiterals_) {
    for (int i = 0; i < MaxChars(); ++i) {
      if (IsLiteral(i)) {
        text += At(i).ch;
      } else if (i < value.size() && value[i] != QLatin1Char(' ')) {
        text += value[i];
      } else {
        text += blank_;
      }
    }
    return text;
  }
  int inputs = 0;
  for (const Position& p : positions_) {
    inputs += p.literal ? 0 : 1;
  }
  // Without literals the value is packed, and characters beyond the input positions are dropped.
  // When filling from the right, "12" in "00/00" is padded to "  12" and shown as "__/12".
  QString data = value.left(inputs);
  if (fillFromRight_ && data.size() < inputs) {
    data = QString(inputs - data.size(), QLatin1Char(' ')) + data;
  }
  int next = 0;
  for (const Position& p : positions_) {
    if (p.literal) {
      text += p.ch;
    } else {
      const QChar c = next < data.size() ? data[next] : QLatin1Char(' ');
      ++next;
      text += c == QLatin1Char(' ') ? blank_ : c;
    }
  }
  return text;
}

int TEditMask::FirstMissing(const QString& text) const {
  for (int i = 0; i < MaxChars(); ++i) {
    if (!IsRequired(i)) {
      continue;
    }
    const QChar c = i < text.size() ? text[i] : blank_;
    // A typed space satisfies "C" but no other required position. If the blank character is itself
    // a space, even "C" counts as missing.
    const bool spaceOk = At(i).ch == QLatin1Char('C');
    if (c == blank_ || (c == QLatin1Char(' ') && !spaceOk)) {
      return i;
    }
  }
  return -1;
}

}  // namespace qb
