#pragma once
// The server's compressed payloads: Base64 (characters outside the alphabet,
// such as line breaks, skipped) of raw DEFLATE data.

#include <QByteArray>

#include <string_view>

namespace qb {

// The inflated bytes; raises EInflateError on damaged data.
QByteArray InflateBase64(std::string_view base64);

}  // namespace qb
