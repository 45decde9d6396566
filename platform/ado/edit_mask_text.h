#pragma once
// A text shown through an edit mask ("000\-000\-000L" shows "123456789A" as
// "123-456-789A"): literals of the mask are put in, input positions take the
// text's characters in turn, ">" and "<" switch to upper or lower case.
// The mask may carry the usual ";save-literals;blank" sections.

#include <string>
#include <string_view>

namespace qb {

std::string FormatMaskText(std::string_view editMask, std::string_view value);

}  // namespace qb
