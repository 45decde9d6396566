/*
 * Turns platform-style box flags into a modal QMessageBox and the button pressed back into the
 * matching ID. The MessageBox overload with a help handler does the work: it builds an ordered
 * button list from the flags, runs the dialog and looks the result up in that same list. The other
 * entry points fetch text or caption from the message table where needed and end in that overload.
 * No state is kept between calls.
 */
#include "platform/msgbox/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "core/message_table.h"

namespace qb {

namespace {

QString BoxText(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Pairs go first: replacing lone CRs before them would turn each "\r\n" into two line breaks.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}

struct ButtonChoice {
  QMessageBox::StandardButton button;
  int id;
};

// The order matters: MB_DEFBUTTON2 and MB_DEFBUTTON3 pick by position in this list, and its first
// entry is the last-resort result. Unknown types get OK alone, so the list is never empty.
std::vector<ButtonChoice> Buttons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{QMessageBox::Abort, IDABORT},
              {QMessageBox::Retry, IDRETRY},
              {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
      return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
      return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
      return {{QMessageBox::Ok, IDOK}};
  }
}

QMessageBox::Icon BoxIcon(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONWARNING:
      return QMessageBox::Warning;
    case MB_ICONINFORMATION:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags) {
  return MessageBox(owner, text, caption, flags, {});
}

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags,
               const std::function<void()>& onHelp) {
  QMessageBox box(BoxIcon(flags), BoxText(caption), BoxText(text), QMessageBox::NoButton, owner);
  box.setObjectName(QStringLiteral("MessageBox"));
  const std::vector<ButtonChoice> choices = Buttons(flags);
  QMessageBox::StandardButtons all;
  for (const ButtonChoice& choice : choices) {
    all |= choice.button;
  }
  if ((flags & MB_HELP) != 0) {
    all |= QMessageBox::Help;
  }
  box.setStandardButtons(all);
  size_t defaultIndex = 0;
  if ((flags & MB_DEFMASK) == MB_DEFBUTTON2) {
    defaultIndex = 1;
  } else if ((flags & MB_DEFMASK) == MB_DEFBUTTON3) {
    defaultIndex = 2;
  }
  // A default beyond the last button falls back to the first: MB_DEFBUTTON3 on a Yes/No box gives
  // index 2 with 2 choices, so Yes becomes the default.
  if (defaultIndex >= choices.size()) {
    defaultIndex = 0;
  }
  box.setDefaultButton(choices[defaultIndex].button);
  if (all.testFlag(QMessageBox::Cancel)) {
    box.setEscapeButton(QMessageBox::Cancel);
  } else if (choices.size() == 1) {
    box.setEscapeButton(choices.front().button);
  }
  int pressed = box.exec();
  // Help is not among the choices, so it never becomes a result; without a handler the box just
  // comes back.
  while (pressed == QMessageBox::Help) {
    if (onHelp) {
      onHelp();
    }
    pressed = box.exec();
  }
  for (const ButtonChoice& choice : choices) {
    if (pressed == choice.button) {
      return choice.id;
    }
  }
  // Reached when exec returned none of the listed buttons. Abort/Retry/Ignore has neither Cancel
  // nor No and so gives its first ID, IDABORT.
  if (all.testFlag(QMessageBox::Cancel)) {
    return IDCANCEL;
  }
  if (all.testFlag(QMessageBox::No)) {
    return IDNO;
  }
  return choices.front().id;
}

int MsgBoxTextId(QWidget* owner, int textId, std::string_view caption, unsigned flags) {
  return MessageBox(owner, MessageText(textId), caption, flags);
}

int MsgBoxIds(QWidget* owner, int textId, int captionId, unsigned flags) {
  const std::string caption = MessageText(captionId);
  return MsgBoxTextId(owner, textId, caption, flags);
}

int MsgBoxIds(QWidget* owner, int textId, int captionId, unsigned flags,
              const std::function<void()>& onHelp) {
  return MessageBox(owner, MessageText(textId), MessageText(captionId), flags, onHelp);
}

int MsgBoxCaptionId(QWidget* owner, std::string_view text, int captionId, unsigned flags) {
  return MessageBox(owner, text, MessageText(captionId), flags);
}

}  // namespace qb
