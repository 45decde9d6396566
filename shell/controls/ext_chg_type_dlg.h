#pragma once
// The one-line input box (template EXTCHGTYPEDLG): asks for the description
// of a new extra-charge type, and is the general one-line prompt of the
// other pages. The caller's buffer carries the caption in and the answer
// out.

#include <string>

class QWidget;

namespace qb {

// At most this many characters are typed and answered.
inline constexpr int kExtChgTypeMaxChars = 25;

// A non-empty buffer becomes the caption ("Description of Extra Charge"
// otherwise) and is emptied. OK answers the typed text without leading and
// trailing characters below code 33 and its length in characters; Cancel
// and the close box answer 0 with the buffer empty.
int ShowExtChgTypeDlg(QWidget* owner, std::string& buffer);

}  // namespace qb
