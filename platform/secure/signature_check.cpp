#include "platform/secure/signature_check.h"

// pem.h first: cms.h declares its PEM readers with pem.h's macros.
#include <openssl/pem.h>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <memory>

namespace qb {

namespace {

template <class T, void (*Free)(T*)>
struct OpenSslFree {
  void operator()(T* p) const { Free(p); }
};

void FreeBio(BIO* bio) {
  BIO_free(bio);
}
void FreeCertificates(STACK_OF(X509) * certificates) {
  sk_X509_pop_free(certificates, X509_free);
}

using BioPtr = std::unique_ptr<BIO, OpenSslFree<BIO, FreeBio>>;
using CmsPtr = std::unique_ptr<CMS_ContentInfo, OpenSslFree<CMS_ContentInfo, CMS_ContentInfo_free>>;
using X509Ptr = std::unique_ptr<X509, OpenSslFree<X509, X509_free>>;
using CertificatesPtr =
    std::unique_ptr<STACK_OF(X509), OpenSslFree<STACK_OF(X509), FreeCertificates>>;

BioPtr OpenFile(const std::string& fileName) {
  return BioPtr(BIO_new_file(fileName.c_str(), "rb"));
}

// PEM first, then DER, from the start of the file each time.
template <class T>
T* ReadPemOrDer(BIO* bio, T* (*readPem)(BIO*, T**, pem_password_cb*, void*),
                T* (*readDer)(BIO*, T**)) {
  if (T* value = readPem(bio, nullptr, nullptr, nullptr)) {
    return value;
  }
  ERR_clear_error();
  if (BIO_reset(bio) != 0) {
    return nullptr;
  }
  return readDer(bio, nullptr);
}

std::string LastOpenSslError() {
  const unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) {
    return "unknown error";
  }
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

TSignatureCheck Failed(std::string text) {
  return TSignatureCheck{false, std::move(text)};
}

}  // namespace

TSignatureCheck VerifyDetachedSignature(const std::string& fileName,
                                        const std::string& signatureFileName,
                                        const std::string& certificateFileName) {
  ERR_clear_error();
  BioPtr certificateFile = OpenFile(certificateFileName);
  if (!certificateFile) {
    return Failed("The publisher certificate " + certificateFileName + " cannot be read.");
  }
  X509Ptr certificate(ReadPemOrDer<X509>(certificateFile.get(), PEM_read_bio_X509, d2i_X509_bio));
  if (!certificate) {
    return Failed("The publisher certificate " + certificateFileName + " is not a certificate.");
  }
  BioPtr signatureFile = OpenFile(signatureFileName);
  if (!signatureFile) {
    return Failed("The package has no signature.");
  }
  CmsPtr signature(
      ReadPemOrDer<CMS_ContentInfo>(signatureFile.get(), PEM_read_bio_CMS, d2i_CMS_bio));
  if (!signature) {
    return Failed("The package's signature cannot be read.");
  }
  BioPtr content = OpenFile(fileName);
  if (!content) {
    return Failed("The package " + fileName + " cannot be read.");
  }
  CertificatesPtr signers(sk_X509_new_null());
  if (!signers || sk_X509_push(signers.get(), certificate.get()) == 0) {
    return Failed("Out of memory.");
  }
  certificate.release();
  // Only the given certificate may have signed: certificates inside the
  // signature are ignored and no other chain is trusted.
  const unsigned flags = CMS_BINARY | CMS_DETACHED | CMS_NOINTERN | CMS_NO_SIGNER_CERT_VERIFY;
  if (CMS_verify(signature.get(), signers.get(), nullptr, content.get(), nullptr, flags) != 1) {
    return Failed("The signature does not verify: " + LastOpenSslError());
  }
  return TSignatureCheck{true, {}};
}

}  // namespace qb
