#pragma once
// The window of a tip: an optional icon and a bold title over the
// description, on its own background, as a balloon with a stem or a plain
// rectangle.

#include <QColor>
#include <QIcon>
#include <QWidget>

namespace qb {

class TToolTipWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TToolTipWindow(bool balloon);

  bool Balloon() const { return balloon_; }
  void SetColors(const QColor& background, const QColor& text);
  void SetTitle(const QString& title, const QIcon& icon);
  void SetText(const QString& text);
  const QString& Title() const { return title_; }
  const QString& Text() const { return text_; }
  const QColor& Background() const { return background_; }
  const QColor& TextColor() const { return textColor_; }
  const QIcon& Icon() const { return icon_; }
  int MaxTipWidth() const { return maxWidth_; }
  void SetMaxTipWidth(int value) { maxWidth_ = value; }
  int InitialDelay = 500;
  int AutoPopDelay = 5000;
  int ReshowDelay = 100;

  // Sizes the window to its texts and places its stem at anchor.
  void ShowAt(const QPoint& anchor);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect BodyRect() const;

  bool balloon_;
  QColor background_;
  QColor textColor_;
  QString title_;
  QIcon icon_;
  QString text_;
  int maxWidth_ = 300;
};

}  // namespace qb
