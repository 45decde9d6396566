#include "shell/page_frame.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/rtl/exception.h"
#include "shell/page_control.h"

namespace qb {

TPageFrame::TPageFrame(QWidget* owner) : QFrame(owner), lblCaption(new QLabel("Page Frame", this)) {
  lblCaption->setObjectName("lblCaption");
  QFont title = lblCaption->font();
  title.setBold(true);
  title.setPointSizeF(title.pointSizeF() * 1.4);
  lblCaption->setFont(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(lblCaption, 0, Qt::AlignTop);
}

void TPageFrame::Activate(HWND ownerWnd) {
  OwnerWnd = ownerWnd;
}

void TPageFrame::Deactivate() {}

bool TPageFrame::CanLeave(bool /*prompt*/) {
  return true;
}

void TPageFrame::SetScale(int numerator) {
  ScaleNum = numerator;
}

bool TPageFrame::CanOpen(HWND /*ownerWnd*/) {
  return true;
}

void TPageFrame::PageShowing(bool /*showing*/) {}

QWidget* TPageFrame::GetHostForm() const {
  const auto* sheet = qobject_cast<const TTabSheet*>(parentWidget());
  TPageControl* control = sheet ? sheet->PageControl() : nullptr;
  QWidget* form = control ? control->HostForm() : nullptr;
  if (!form) {
    throw EInvalidCast();
  }
  return form;
}

}  // namespace qb
