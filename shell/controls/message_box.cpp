/*
 * Builds a modal QMessageBox from MB_ flags and turns the button pressed back into an ID value, so
 * callers never meet Qt's own button constants. A single list pairs each Qt button with its ID; it
 * fills the box, picks the default and translates the answer. The message texts come from a
 * separate lookup by number.
 */
#include "shell/controls/message_box.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/rtl/message_box_flags.h"

namespace qb {

// An id outside the cases gives a null QString, so a caller that shows the result unchecked gets
// an empty message.
QString ControlMessageText(int id) {
  switch (id) {
    case kMsgInvalidInput:
      return QStringLiteral("Invalid input value.  Use escape key to abandon changes");
    case kMsgDateIncomplete:
      return QStringLiteral("Date is incomplete or invalid.");
    case kMsgCaptionInvalidDate:
      return QStringLiteral("Invalid Date");
    default:
      return QString();
  }
}

int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags) {
  QMessageBox box(owner);
  box.setWindowTitle(caption);
  box.setText(text);
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Button {
    QMessageBox::StandardButton button;
    int id;
  };
  // OK alone stands for MB_OK and for a button type with no case below. The order in this list
  // matters for the default button, not for the layout, which QMessageBox decides itself.
  std::vector<Button> buttons = {{QMessageBox::Ok, IDOK}};
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    case MB_YESNOCANCEL:
      buttons = {
          {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_RETRYCANCEL:
      buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE:
      buttons = {{QMessageBox::Abort, IDABORT},
                 {QMessageBox::Retry, IDRETRY},
                 {QMessageBox::Ignore, IDIGNORE}};
      break;
    default:
      break;
  }
  QMessageBox::StandardButtons set;
  for (const Button& b : buttons) {
    set |= b.button;
  }
  box.setStandardButtons(set);
  // The default-button field counts in steps of 0x100, so MB_DEFBUTTON2 shifts down to index 1,
  // which is No in a Yes/No box. An index past the list leaves the choice to Qt.
  const int defaultIndex = static_cast<int>((flags & MB_DEFMASK) >> 8);
  if (defaultIndex < static_cast<int>(buttons.size())) {
    box.setDefaultButton(buttons[static_cast<size_t>(defaultIndex)].button);
  }
  const int pressed = box.exec();
  for (const Button& b : buttons) {
    if (pressed == b.button) {
      return b.id;
    }
  }
  // Reached when exec returns a value matching no listed button: an OK box then answers IDOK and
  // the other types IDCANCEL, even those without a Cancel button.
  return (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

}  // namespace qb
