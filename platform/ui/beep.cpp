#include "platform/ui/beep.h"

#include <QApplication>

#include <utility>

namespace qb {

namespace {

std::function<void(unsigned)>& Sink() {
  static std::function<void(unsigned)> sink;
  return sink;
}

}  // namespace

void MessageBeep(unsigned kind) {
  if (Sink())
    Sink()(kind);
  else
    QApplication::beep();
}

void SetBeepSink(std::function<void(unsigned kind)> sink) {
  Sink() = std::move(sink);
}

}  // namespace qb
