/*
 * Attaches an event filter to a control so that Enter and plain Tab are consumed there and turned
 * into a focus move.
 */
#include "shell/controls/dlg_enter_key.h"

#include <QKeyEvent>
#include <QWidget>

#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

class TEnterKeyFilter : public QObject {
 public:
  static constexpr const char* kName = "EnterKeyFilter";

  explicit TEnterKeyFilter(QWidget* control) : QObject(control) {
    setObjectName(QLatin1String(kName));
    control->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Accepting ShortcutOverride makes Qt deliver the key as a normal key press, before a shortcut
    // can claim it. The focus moves only on that later press, so one keystroke advances one
    // control.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
      return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool tab = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
    if (!enter && !tab) {
      return false;
    }
    if (event->type() == QEvent::KeyPress) {
      FocusNextDlgControl(static_cast<QWidget*>(watched));
    }
    event->accept();
    return true;
  }
};

}  // namespace

void EnableDlgEnterKey(QWidget* control) {
  // A filter already among the direct children means the control is set up; a second one is not
  // installed.
  if (control && !control->findChild<QObject*>(QLatin1String(TEnterKeyFilter::kName),
                                               Qt::FindDirectChildrenOnly)) {
    new TEnterKeyFilter(control);
  }
}

void EnableDlgEnterKey(QWidget* dlg, int ctlId) {
  EnableDlgEnterKey(GetDlgItem<QWidget>(dlg, ctlId));
}

}  // namespace qb
