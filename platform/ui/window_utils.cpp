#include "platform/ui/window_utils.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include "core/text_helpers.h"

namespace qb {

namespace {

QString WindowText(const QWidget* wnd) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(wnd))
    return edit->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(wnd))
    return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(wnd))
    return label->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(wnd))
    return combo->currentText();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(wnd))
    return spin->text();
  if (const auto* memo = qobject_cast<const QPlainTextEdit*>(wnd))
    return memo->toPlainText();
  if (const auto* rich = qobject_cast<const QTextEdit*>(wnd))
    return rich->toPlainText();
  return wnd->windowTitle();
}

}  // namespace

void CentreWindow(QWidget* wnd) {
  QRect area;
  if (!wnd->isWindow()) {
    area = wnd->parentWidget()->rect();
  } else if (const QWidget* parent = wnd->parentWidget()) {
    area = parent->window()->frameGeometry();
  } else {
    const QScreen* screen = wnd->screen() ? wnd->screen() : QGuiApplication::primaryScreen();
    area = screen->geometry();
  }
  const QRect frame = wnd->isWindow() ? wnd->frameGeometry() : wnd->geometry();
  wnd->move(area.left() + (area.width() - frame.width()) / 2,
            area.top() + (area.height() - frame.height()) / 2);
}

int GetTrimmedWindowText(const QWidget* wnd, std::string& buf, int maxCount) {
  QString text = maxCount > 0 ? WindowText(wnd).left(maxCount - 1) : QString();
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).unicode() < 33) {
    ++start;
  }
  while (end > start && text.at(end - 1).unicode() < 33) {
    --end;
  }
  text = text.mid(start, end - start);
  buf = text.toStdString();
  return static_cast<int>(text.size());
}

int32_t GetComCtl32Version() {
  return MakeVersion(6, 10);
}

}  // namespace qb
