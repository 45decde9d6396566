#pragma once
// The widget walk: every label, button, group-box title, tab, menu-bar item
// and tool-bar button of a window whose text does not fit the room the
// window gives it, at the application font the test has set (the forms' font
// at 100 % or 125 %). A bar item pushed out of sight counts as cut.
//
// A new form joins the walk test (tests/shell/clipped_text_test.cpp) with one
// row in its table: a name and a function that opens the form, shown, as the
// program opens it. A modal dialog is walked by ClippedTextsOfModal, which
// opens it and walks it while it waits for the user.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qb::test {

struct TClippedText {
  std::string widget;  // object name, else class name
  std::string text;
  int needed;     // width (or height, for wrapped labels) the text needs
  int available;  // what it has
};

namespace clipped_text_detail {

inline std::string NameOf(const QWidget* w) {
  return w->objectName().isEmpty() ? std::string(w->metaObject()->className())
                                   : w->objectName().toStdString();
}

// The size a tab asks for, which QTabBar keeps to itself.
struct TabBarAccess : QTabBar {
  using QTabBar::tabSizeHint;
};

inline int TabWidthNeeded(const QTabBar* bar, int index) {
  QSize (QTabBar::*hint)(int) const = &TabBarAccess::tabSizeHint;
  return (bar->*hint)(index).width();
}

inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QApplication::processEvents();
  }
}

// What is clipped among the widgets now visible in the window.
inline void CheckVisible(QWidget* window, std::set<std::pair<const QWidget*, std::string>>& seen,
                         std::vector<TClippedText>& out) {
  auto add = [&](const QWidget* w, const QString& text, int needed, int available) {
    if (seen.insert({w, text.toStdString()}).second) {
      out.push_back({NameOf(w), text.toStdString(), needed, available});
    }
  };
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    if (!w->isVisible()) {
      continue;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty()) {
        continue;
      }
      if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height()) {
          add(label, label->text(), needed, label->height());
        }
      } else if (label->sizeHint().width() > label->width()) {
        add(label, label->text(), label->sizeHint().width(), label->width());
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (!button->text().isEmpty() && button->sizeHint().width() > button->width()) {
        add(button, button->text(), button->sizeHint().width(), button->width());
      }
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (!box->title().isEmpty() && box->minimumSizeHint().width() > box->width()) {
        add(box, box->title(), box->minimumSizeHint().width(), box->width());
      }
    } else if (auto* menuBar = qobject_cast<QMenuBar*>(w)) {
      for (QAction* item : menuBar->actions()) {
        const QRect at = menuBar->actionGeometry(item);
        if (item->isVisible() && !item->isSeparator() &&
            (at.isEmpty() || at.right() >= menuBar->width())) {
          add(menuBar, item->text(), at.width(), std::max(0, menuBar->width() - at.x()));
        }
      }
    } else if (auto* toolBar = qobject_cast<QToolBar*>(w)) {
      for (QAction* item : toolBar->actions()) {
        const QWidget* shown = toolBar->widgetForAction(item);
        if (item->isVisible() && !item->isSeparator() && shown && !shown->isVisible()) {
          add(toolBar, item->text(), shown->sizeHint().width(), 0);
        }
      }
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = bar->tabRect(i);
        const int needed = TabWidthNeeded(bar, i);
        if (tab.width() < needed || tab.right() >= bar->width()) {
          add(bar, bar->tabText(i), needed,
              std::max(0, std::min(tab.width(), bar->width() - tab.x())));
        }
      }
    }
  }
}

}  // namespace clipped_text_detail

// Walks a shown window: as it is, then each page of each tab widget in it.
inline std::vector<TClippedText> ClippedTexts(QWidget* window) {
  using namespace clipped_text_detail;
  std::vector<TClippedText> clipped;
  std::set<std::pair<const QWidget*, std::string>> seen;
  Settle();
  CheckVisible(window, seen, clipped);
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      Settle();
      CheckVisible(window, seen, clipped);
    }
    tabs->setCurrentIndex(shown);
  }
  return clipped;
}

// Opens a modal dialog with open (which returns when the dialog has ended),
// walks it once it shows and then closes it.
inline std::vector<TClippedText> ClippedTextsOfModal(const std::function<void()>& open) {
  std::vector<TClippedText> clipped;
  bool walked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || walked) {
      return;
    }
    walked = true;
    clipped = ClippedTexts(modal);
    modal->close();
  });
  poll.start(10);
  open();
  if (!walked) {
    clipped.push_back({"(none)", "no modal window appeared", 0, 0});
  }
  return clipped;
}

// One line per clipped text, for a failure message.
inline std::string Describe(const std::vector<TClippedText>& clipped) {
  std::string text;
  for (const TClippedText& c : clipped) {
    text += c.widget + " \"" + c.text + "\" needs " + std::to_string(c.needed) + ", has " +
            std::to_string(c.available) + "\n";
  }
  return text;
}

}  // namespace qb::test
