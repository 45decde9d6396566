#include "platform/ui/message_box_str.h"

#include "platform/msgbox/message_box.h"

namespace qb {

int MessageBoxStr(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags) {
  return MessageBox(owner, text, caption, flags);
}

}  // namespace qb
