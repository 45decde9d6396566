#pragma once
// Line breaks of a text file written the one way the CSV reader expects:
// whatever mixture of CR LF, LF CR, CR and LF the file uses, every break
// comes out as CR LF and the text ends with one.

#include <string>
#include <string_view>

class QIODevice;

namespace qb {

class TDosify {
 public:
  // Reads the rest of source and writes it to dest with CR LF breaks.
  static void Convert(QIODevice& source, QIODevice& dest);
  static std::string Convert(std::string_view source);
};

}  // namespace qb
