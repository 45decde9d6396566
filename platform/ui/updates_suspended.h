#pragma once
// A widget's updates suspended for a while (a list refilled, a header's
// sections resized), resumed however that ends. A widget whose updates were
// already off, its own or through a parent's, is left as it is.

#include <QWidget>

namespace qb {

class TUpdatesSuspended {
 public:
  explicit TUpdatesSuspended(QWidget& widget)
      : widget_(widget), suspended_(widget.updatesEnabled()) {
    if (suspended_) {
      widget_.setUpdatesEnabled(false);
    }
  }
  ~TUpdatesSuspended() {
    if (suspended_) {
      widget_.setUpdatesEnabled(true);
    }
  }
  TUpdatesSuspended(const TUpdatesSuspended&) = delete;
  TUpdatesSuspended& operator=(const TUpdatesSuspended&) = delete;

 private:
  QWidget& widget_;
  bool suspended_;
};

}  // namespace qb
