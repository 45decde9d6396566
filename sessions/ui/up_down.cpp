/*
 * Turns clicks on two stacked arrow buttons into steps of one within Min and Max.
 */
#include "sessions/ui/up_down.h"

#include <QVBoxLayout>
#include <algorithm>

#include "shell/controls/arrow_button.h"

namespace qb {

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  btnUp = new TArrowButton(this);
  btnUp->setObjectName("btnUp");
  btnUp->SetOrientation(TOrientation::orUp);
  btnDown = new TArrowButton(this);
  btnDown->setObjectName("btnDown");
  btnDown->SetOrientation(TOrientation::orDown);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(btnUp);
  layout->addWidget(btnDown);
  for (TArrowButton* button : {btnUp, btnDown}) {
    // Clicking an arrow leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(17, 11);
  }
  connect(btnUp, &TArrowButton::clicked, this, [this] { Step(true); });
  connect(btnDown, &TArrowButton::clicked, this, [this] { Step(false); });
}

void TUpDown::SetPosition(int value) {
  // Needs Min not above Max. Setting the position this way does not call OnClick.
  position_ = std::clamp(value, Min, Max);
}

void TUpDown::Step(bool up) {
  // At 100 with Max 100, an up click gives 101 and is dropped without a report.
  const int next = position_ + (up ? 1 : -1);
  if (next < Min || next > Max) {
    return;
  }
  position_ = next;
  if (OnClick) {
    OnClick(up);
  }
}

}  // namespace qb
