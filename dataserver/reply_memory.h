#pragma once

namespace qb {

// The server builds a large reply in buffers of megabytes. By default the C
// library gives freed blocks of that size back to the system at once, and
// the next call faults every page in again: on a virtual machine that costs
// more than building the reply. Keeps such blocks for reuse instead (up to a
// few tens of megabytes per allocation arena). Call once, before the
// server's threads start.
void KeepReplyMemoryForReuse();

}  // namespace qb
