#include "platform/ui/repeat_click.h"

#include <QAbstractButton>
#include <QVariant>
#include <algorithm>
#include <chrono>

namespace qb {

namespace {

constexpr char kTag[] = "Tag";
constexpr uint32_t kRepeatMs = 500;
// Kept below the wrap by the repeat time, as the stored ticks always were.
constexpr uint32_t kLastTickCap = 65035;

uint32_t TickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace

bool IsRepeatClick(QAbstractButton* button) {
  return IsRepeatClick(button, TickCount());
}

bool IsRepeatClick(QAbstractButton* button, uint32_t tickCount) {
  const uint32_t t = tickCount & 0xFFFF;
  const uint32_t last = static_cast<uint32_t>(button->property(kTag).toInt()) & 0xFFFF;
  if (last != 0 && t >= last && t - last <= kRepeatMs) {
    button->setProperty(kTag, 0);
    return true;
  }
  button->setProperty(kTag, static_cast<int>(std::min(t, kLastTickCap)));
  return false;
}

}  // namespace qb
