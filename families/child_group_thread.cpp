/*
 * Runs Load and turns a std::exception into a failure the page can read.
 */
#include "families/child_group_thread.h"

#include <exception>

namespace qb {

void TChildGroupThread::Execute() {
  try {
    Load();
  } catch (const std::exception& e) {
    DropResult();
    failed_ = true;
    errorText_ = e.what();
  }
}

}  // namespace qb
