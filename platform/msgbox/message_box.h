#pragma once
// Message boxes with the platform's flags and results: the buttons, icon and
// default button come from MB_ flags, the result is the ID of the button
// pressed (platform/rtl/message_box_flags.h). Boxes are modal to their owner
// (or to the application when the owner is null). Line breaks may be "\r\n".
//
//   MessageBox       text and caption given
//   MsgBoxTextId     message-table text, given caption
//   MsgBoxIds        message-table text and message-table caption
//   MsgBoxCaptionId  given text, message-table caption
//
// Closing a box without a button (Escape, the title bar) gives IDCANCEL
// when it has a Cancel button, IDOK for an OK-only box, else the platform's
// choice for that set of buttons (IDNO for Yes/No).

#include <functional>
#include <string_view>

#include "platform/rtl/message_box_flags.h"

class QWidget;

namespace qb {

int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags);
int MsgBoxTextId(QWidget* owner, int textId, std::string_view caption, unsigned flags);
int MsgBoxIds(QWidget* owner, int textId, int captionId, unsigned flags);
int MsgBoxCaptionId(QWidget* owner, std::string_view text, int captionId, unsigned flags);

// With MB_HELP: the Help button calls onHelp and the box is shown again
// until another button closes it.
int MessageBox(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags,
               const std::function<void()>& onHelp);
int MsgBoxIds(QWidget* owner, int textId, int captionId, unsigned flags,
              const std::function<void()>& onHelp);

}  // namespace qb
