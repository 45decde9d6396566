#pragma once
// The server's TLS settings: its certificate chain and key, TLS 1.2 or
// later; one SSL object per accepted connection.

#include <openssl/ssl.h>

#include <string>

namespace qb {

class TlsServerContext {
 public:
  // Throws EDataServerError when the certificate or key cannot be loaded or
  // do not belong together.
  TlsServerContext(const std::string& certFile, const std::string& keyFile);
  ~TlsServerContext();
  TlsServerContext(const TlsServerContext&) = delete;
  TlsServerContext& operator=(const TlsServerContext&) = delete;

  // A new server-side TLS session over the socket; the caller frees it.
  SSL* NewSession(int fd) const;

 private:
  SSL_CTX* context_;
};

}  // namespace qb
