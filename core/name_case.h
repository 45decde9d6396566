#pragma once
// Capitalisation of people's and family names as the user types them.

#include <string>
#include <string_view>

namespace qb {

// Lower case with a capital at each word start (after a blank, double or
// single quote, "(", ",", "-" or "/"), a capital after "Mc", and after "Mac"
// the letter as the user typed it: mcdonald -> McDonald,
// o'brien-smith -> O'Brien-Smith, MacKay -> MacKay, mackay -> Mackay.
std::string ProperCaseName(std::string_view s);

}  // namespace qb
