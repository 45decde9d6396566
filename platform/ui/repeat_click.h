#pragma once
// Guard against double clicks on action buttons: a click within 500 ms of
// the same button's previous click is a repeat. The button's "Tag" property
// keeps the low 16 bits of the tick count of its last recorded click.

#include <cstdint>

class QAbstractButton;

namespace qb {

// True for a repeat (the handler then returns at once); a repeat clears the
// Tag, so a third click within the time acts again.
bool IsRepeatClick(QAbstractButton* button);

// The same at a given tick count (milliseconds).
bool IsRepeatClick(QAbstractButton* button, uint32_t tickCount);

}  // namespace qb
