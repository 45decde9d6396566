#pragma once
// Table-driven checks of gateway operations against the scripted
// responder: each row calls the gateway once and compares the request's
// arguments and the result, both rendered as short texts.

#include <functional>
#include <string>
#include <vector>

#include "gateway_fixture.h"

namespace qb::test {

struct OpCase {
  std::string operation;                                    // expected on the wire
  std::string reply;                                        // whole reply envelope
  std::function<std::string(TVyDataModule& gateway)> call;  // its result rendered
  std::string sent;                                         // the request's arguments rendered
  std::string result;                                       // expected rendered result
};

// Runs each row logged on as session 501, service "DEMOA", and checks the
// endpoint, header, arguments, result and that DataServerLock is free again.
void RunOpTable(const std::vector<OpCase>& table);

// "5, 'text', true, {Name=1, ...}, [..]" of a request body.
std::string RenderArguments(const SoapCall& call);

// Little-endian packed records, as the server writes them.
class Packer {
 public:
  Packer& I32(int32_t v);
  Packer& I16(int16_t v);
  Packer& Byte(uint8_t v);
  Packer& Curr(int64_t raw);
  Packer& Sgl(float v);
  Packer& Dbl(double v);
  // str[n]: the length byte and n bytes, padded with the filler.
  Packer& Str(const std::string& text, size_t n, char filler = '\0');
  const std::string& Bytes() const { return bytes_; }

 private:
  void Raw(const void* p, size_t n);
  std::string bytes_;
};

}  // namespace qb::test
