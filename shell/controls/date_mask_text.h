#pragma once
// The text a day is shown with in the right-aligned date masks
// (!99/99/0000): "%d/%2.2d/%d" with one blank before a day under 10, so that
// each part sits under its own positions of the mask. Day 0 (no date) is
// an empty text.

#include <cstdint>
#include <string>

namespace qb {

std::string DateTimeToPaddedDMY(int32_t dayNo);

}  // namespace qb
