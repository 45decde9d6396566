#include "platform/ado/edit_mask_text.h"

#include <vector>

#include <QString>

namespace qb {

namespace {

bool IsInputChar(char c) {
  switch (c) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
      return true;
    default:
      return false;
  }
}

// Splits off the ";save;blank" sections at unescaped semicolons.
std::string_view MaskPart(std::string_view mask, char& blank) {
  std::vector<size_t> seps;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      ++i;
    } else if (mask[i] == ';') {
      seps.push_back(i);
    }
  }
  blank = ' ';
  if (seps.size() >= 2) {
    const std::string_view blankPart = mask.substr(seps[seps.size() - 1] + 1);
    if (!blankPart.empty()) {
      blank = blankPart.front();
    }
    return mask.substr(0, seps[seps.size() - 2]);
  }
  if (seps.size() == 1) {
    return mask.substr(0, seps[0]);
  }
  return mask;
}

}  // namespace

std::string FormatMaskText(std::string_view editMask, std::string_view value) {
  char blank = ' ';
  const std::string_view mask = MaskPart(editMask, blank);
  // Work in UTF-16 so that each character of the text fills one position.
  const QString text = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
  QString out;
  qsizetype next = 0;
  int caseMode = 0;  // 1 upper, -1 lower
  for (size_t i = 0; i < mask.size(); ++i) {
    const char m = mask[i];
    if (m == '>') {
      if (i + 1 < mask.size() && mask[i + 1] == '<') {
        caseMode = 0;
        ++i;
      } else {
        caseMode = 1;
      }
      continue;
    }
    if (m == '<') {
      caseMode = -1;
      continue;
    }
    if (m == '!') {
      continue;
    }
    if (IsInputChar(m)) {
      if (next < text.size()) {
        QChar c = text[next++];
        if (caseMode > 0) {
          c = c.toUpper();
        } else if (caseMode < 0) {
          c = c.toLower();
        }
        out += c;
      } else {
        out += QChar(QLatin1Char(blank));
      }
      continue;
    }
    char literal = m;
    if (m == '\\' && i + 1 < mask.size()) {
      literal = mask[++i];
    } else if (m == '_') {
      literal = ' ';
    }
    // A text that already holds the literal here keeps it only once.
    if (next < text.size() && text[next] == QLatin1Char(literal)) {
      ++next;
    }
    out += QLatin1Char(literal);
  }
  return out.toStdString();
}

}  // namespace qb
