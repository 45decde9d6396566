#pragma once
// Two arrow buttons that step a position within a range; a click reports
// its direction after the position moved. At an end of the range a click
// does nothing.

#include <QWidget>
#include <functional>

namespace qb {

class TArrowButton;

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  int Min = 0;
  int Max = 100;
  int Position() const { return position_; }
  void SetPosition(int value);
  std::function<void(bool up)> OnClick;

  TArrowButton* btnUp;
  TArrowButton* btnDown;

 private:
  void Step(bool up);

  int position_ = 0;
};

}  // namespace qb
