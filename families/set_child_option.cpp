/*
 * Runs one checklist save and keeps the saves in a first-in, first-out queue. The running save
 * stays at the front until Pop removes it, so Push returns true only when nothing was waiting or
 * running.
 */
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

bool TChecklistSaveQueue::Push(std::shared_ptr<TSetChildOptionThread> save) {
  saves_.push_back(std::move(save));
  return saves_.size() == 1;
}

std::shared_ptr<TSetChildOptionThread> TChecklistSaveQueue::Pop() {
  if (!saves_.empty()) {
    saves_.pop_front();
  }
  return saves_.empty() ? nullptr : saves_.front();
}

std::optional<int> TChecklistSaveQueue::Queued(int32_t childID, int32_t optionID) const {
  // Searched from the back, because the newest save decides the final value.
  for (auto save = saves_.rbegin(); save != saves_.rend(); ++save) {
    if ((*save)->ChildID == childID && (*save)->OptionID == optionID) {
      return (*save)->NewValue;
    }
  }
  return std::nullopt;
}

}  // namespace qb
