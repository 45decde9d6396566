#include "core/version_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <charconv>

namespace qb {

namespace {

int PartValue(std::string_view part) {
  int value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  return ec == std::errc() && end == part.data() + part.size() ? value : 0;
}

}  // namespace

std::array<int, 4> ParseVersionText(std::string_view text) {
  std::array<int, 4> numbers{};
  size_t index = 0;
  while (true) {
    const size_t dot = text.find('.');
    if (index < numbers.size()) {
      numbers[index] = PartValue(text.substr(0, dot));
    }
    ++index;
    if (dot == std::string_view::npos) {
      return numbers;
    }
    text.remove_prefix(dot + 1);
  }
}

bool IsLaterVersion(std::string_view a, std::string_view b) {
  return ParseVersionText(a) > ParseVersionText(b);
}

std::string GetFileVersionText(const std::string& fileName) {
  if (QCoreApplication::instance() != nullptr &&
      QFileInfo(QString::fromStdString(fileName)).canonicalFilePath() ==
          QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
    return kProgramVersion;
  }
  return {};
}

}  // namespace qb
