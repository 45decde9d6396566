#include "shell/preview/paper_check.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>
#include <exception>

#include "platform/msgbox/message_box.h"

namespace qb {

namespace {

constexpr int kPaperSizeCaption = 183;
constexpr int kLetterText = 184;
constexpr int kOtherSizeText = 185;

std::function<QPageSize()>& PageSizeSource() {
  static std::function<QPageSize()> source;
  return source;
}

QPageSize SystemDefaultPageSize() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (printer.isNull()) {
    return QPageSize();
  }
  return printer.defaultPageSize();
}

bool Near(double value, double target) {
  return std::abs(std::trunc(value) - target) <= 1;
}

}  // namespace

int PaperSizeCode(const QPageSize& size) {
  if (!size.isValid()) {
    return kPaperA4;
  }
  if (size.id() == QPageSize::A4) {
    return kPaperA4;
  }
  if (size.id() == QPageSize::Letter) {
    return kPaperLetter;
  }
  const QSizeF mm = size.size(QPageSize::Millimeter);
  const double width = std::min(mm.width(), mm.height());
  const double length = std::max(mm.width(), mm.height());
  if (Near(length, 297) && Near(width, 210)) {
    return kPaperA4;
  }
  return size.windowsId();
}

int GetDefaultPaperSize() {
  try {
    const QPageSize size = PageSizeSource() ? PageSizeSource()() : SystemDefaultPageSize();
    return PaperSizeCode(size);
  } catch (const std::exception&) {
    return kPaperA4;
  }
}

bool CheckA4Paper(QWidget* parent) {
  const int code = GetDefaultPaperSize();
  if (code == kPaperA4) {
    return true;
  }
  MsgBoxIds(parent, code == kPaperLetter ? kLetterText : kOtherSizeText, kPaperSizeCaption,
            MB_OK | MB_ICONWARNING);
  return false;
}

void SetDefaultPageSizeSource(std::function<QPageSize()> source) {
  PageSizeSource() = std::move(source);
}

}  // namespace qb
