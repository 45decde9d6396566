#pragma once
// Work done when the application has nothing else to do: each hook runs once
// every time the main thread's event queue has been emptied (also inside
// modal loops). A hook returns true when it is done; false asks for another
// idle round straight away instead of waiting for the next event.

#include <QObject>

#include <functional>

namespace qb {

using IdleHook = std::function<bool()>;

// Runs hook at idle moments while owner lives. Main thread only.
void AddIdleHook(QObject* owner, IdleHook hook);

}  // namespace qb
