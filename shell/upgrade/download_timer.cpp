#include "shell/upgrade/download_timer.h"

namespace qb {

TDownloadTimerIntervals& DownloadTimerIntervals() {
  static TDownloadTimerIntervals intervals;
  return intervals;
}

}  // namespace qb
