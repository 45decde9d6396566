#pragma once
// A load of the customer page's child group as the page runs it: the load,
// and how its result travels to the page in a posted message.

#include <functional>
#include <memory>
#include <utility>

#include "families/child_group_thread.h"
#include "platform/ui/post_message.h"

namespace qb {

struct TChildGroupRun {
  std::unique_ptr<TChildGroupThread> Thread;
  std::function<TPayload()> TakeResult;
};

// The run of a load class T made with the arguments.
template <class T, class... Args>
TChildGroupRun MakeChildGroupRun(Args&&... args) {
  auto thread = std::make_unique<T>(std::forward<Args>(args)...);
  T* typed = thread.get();
  return {std::move(thread), [typed] { return TPayload(typed->TakeResult()); }};
}

}  // namespace qb
