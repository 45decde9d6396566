#pragma once
// The hourglass while a scope runs: shown on construction, the previous
// cursor back on destruction (also when an exception leaves the scope).

namespace qb {

class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Clears every wait cursor still shown (the screen cursor back to default).
void RestoreDefaultCursor();

}  // namespace qb
