#pragma once
// An edit mask: the text positions it produces, what each position accepts,
// and the conversions between a control's text and its value.
//
// Mask text: "mask;save;blank". Mask characters: 0 required digit, 9 optional
// digit, # optional digit, sign or blank, L/l letter, A/a letter or digit,
// C/c any character (upper case = required); > and < force the case of the
// letters that follow ("<>" ends both); ! fills optional positions from the
// right; \ makes the next character a literal; / and : are the date and time
// separators; anything else is a literal.

#include <QChar>
#include <QString>
#include <optional>
#include <vector>

namespace qb {

class TEditMask {
 public:
  enum class CaseRule { None, Upper, Lower };
  struct Position {
    bool literal = false;
    QChar ch;  // the literal, or the mask character of an input position
    CaseRule caseRule = CaseRule::None;
  };

  TEditMask() = default;
  explicit TEditMask(const QString& editMask);

  const QString& MaskText() const { return maskText_; }
  bool IsEmpty() const { return positions_.empty(); }
  int MaxChars() const { return static_cast<int>(positions_.size()); }
  QChar Blank() const { return blank_; }
  bool SaveLiterals() const { return saveLiterals_; }
  bool FillFromRight() const { return fillFromRight_; }
  const Position& At(int pos) const { return positions_[static_cast<size_t>(pos)]; }
  bool IsLiteral(int pos) const { return At(pos).literal; }
  bool IsRequired(int pos) const;

  // The character as stored at pos (case converted), or nothing when the
  // position does not take it.
  std::optional<QChar> Accept(int pos, QChar c) const;
  // First input position at or after pos; MaxChars() when none.
  int NextInput(int pos) const;
  // Last input position before pos; -1 when none.
  int PreviousInput(int pos) const;
  // First literal position at or after pos; -1 when none.
  int NextLiteral(int pos) const;

  // Literals in place and the blank character everywhere else.
  QString BlankText() const;
  // The value of a control's text: literals removed, blanks trimmed at the
  // start (fill from the right) or end, other blanks as spaces; with saved
  // literals, the literals put back and blanks shown as spaces.
  QString ValueOf(const QString& text) const;
  // The control text for a value (the reverse of ValueOf).
  QString TextFor(const QString& value) const;
  // Index of the first required position without a character; -1 when
  // every required position is filled.
  int FirstMissing(const QString& text) const;

 private:
  QString maskText_;
  std::vector<Position> positions_;
  QChar blank_ = QLatin1Char('_');
  bool saveLiterals_ = true;
  bool fillFromRight_ = false;
};

}  // namespace qb
