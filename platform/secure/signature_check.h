#pragma once
// Checks a downloaded package before it is run: a detached CMS signature
// (DER or PEM) that the publisher's certificate must have made.

#include <string>

namespace qb {

struct TSignatureCheck {
  bool Valid = false;
  std::string ErrorText;  // why it failed; empty when valid
};

// The signer must be exactly the given certificate (PEM or DER); the
// signature must cover the whole file.
TSignatureCheck VerifyDetachedSignature(const std::string& fileName,
                                        const std::string& signatureFileName,
                                        const std::string& certificateFileName);

}  // namespace qb
