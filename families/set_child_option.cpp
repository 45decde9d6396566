#include "families/set_child_option.h"

#include <exception>

#include "server/vy_data_module.h"

namespace qb {

void TSetChildOptionThread::Execute() {
  try {
    gateway_.SetChildBooleanOption(ChildID, OptionID, NewValue);
  } catch (const std::exception& e) {
    failed_ = true;
    errorText_ = e.what();
  }
}

}  // namespace qb
