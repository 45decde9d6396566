/*
 * Loads the certificate chain and private key once into a shared OpenSSL context, from which each
 * connection's session is then made.
 */
#include "dataserver/tls_server_context.h"

#include <openssl/err.h>

#include "dataserver/sqlite_db.h"

namespace qb {

TlsServerContext::TlsServerContext(const std::string& certFile, const std::string& keyFile)
    : context_(SSL_CTX_new(TLS_server_method())) {
  const bool loaded =
      context_ != nullptr && SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION) == 1 &&
      SSL_CTX_use_certificate_chain_file(context_, certFile.c_str()) == 1 &&
      SSL_CTX_use_PrivateKey_file(context_, keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
      SSL_CTX_check_private_key(context_) == 1;
  if (!loaded) {
    // The destructor does not run when the constructor throws. OpenSSL's error queue belongs to
    // the thread, so leftovers could confuse later TLS calls on it.
    SSL_CTX_free(context_);
    ERR_clear_error();
    throw EDataServerError("Cannot load the certificate " + certFile + " or key " + keyFile);
  }
  SSL_CTX_set_options(context_, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
}

TlsServerContext::~TlsServerContext() {
  SSL_CTX_free(context_);
}

SSL* TlsServerContext::NewSession(int fd) const {
  SSL* session = SSL_new(context_);
  // Either failure comes back as nullptr. SSL_set_fd does not make the session own the socket,
  // which stays the caller's to close.
  if (session != nullptr && SSL_set_fd(session, fd) != 1) {
    SSL_free(session);
    return nullptr;
  }
  return session;
}

}  // namespace qb
