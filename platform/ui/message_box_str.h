#pragma once
// A message box whose text and caption are given as strings.

#include <string_view>

#include "platform/rtl/message_box_flags.h"

class QWidget;

namespace qb {

// The platform's message box with the two texts and MB_ flags; returns the
// ID of the button pressed.
int MessageBoxStr(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags);

}  // namespace qb
