#pragma once
// The checks a file passes before it may go with a stored e-mail: when it
// is attached in the editor and again just before the e-mail is sent.

#include <string>

namespace qb {

// Why a file may not be attached: the warning's text and caption. An
// empty Text means the file may be attached.
struct TAttachmentRefusal {
  std::string Text;
  std::string Caption;
};

// A path of more than 250 characters, an extension other than ".pdf" (any
// letter case) or a file that is no genuine PDF file is refused. Raises
// the input/output error of a file that cannot be read.
TAttachmentRefusal CheckPDFAttachment(const std::string& path);

// True when the path names an existing file.
bool AttachmentExists(const std::string& path);

}  // namespace qb
