#pragma once
// A label that shortens a text too long for it with an ellipsis, at its end
// or in the middle of a path, and can draw a border; its caption itself
// never changes.

#include <QLabel>

namespace qb {

enum class TEllipsisFlags { elNone, elRight, elPath };

class TEllipsisLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TEllipsisLabel(QWidget* parent = nullptr);

  TEllipsisFlags Ellipsis() const { return ellipsis_; }
  void SetEllipsis(TEllipsisFlags value);
  bool Border() const { return border_; }
  void SetBorder(bool value);
  // The text as drawn at the label's present width.
  QString DisplayedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TEllipsisFlags ellipsis_ = TEllipsisFlags::elNone;
  bool border_ = false;
};

}  // namespace qb
