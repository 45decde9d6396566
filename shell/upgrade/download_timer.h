#pragma once
// The intervals of the main menu's upgrade timer: the first tick a minute
// after the menu opens, then every ten minutes.

namespace qb {

struct TDownloadTimerIntervals {
  int FirstMs = 60000;
  int LaterMs = 600000;
};

// What main menu forms created from now on use; tests shorten them.
TDownloadTimerIntervals& DownloadTimerIntervals();

}  // namespace qb
