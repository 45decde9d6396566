#pragma once
// Remotable types shared by all interfaces, in "urn:VySoapClasses".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/soap/codec.h"
#include "server/contracts/namespaces.h"

namespace qb::contracts {

struct DateTimeInts {
  int32_t DateInt = 0;
  int32_t TimeInt = 0;
  QB_SOAP_STRUCT(DateTimeInts, kSoapClassesTypes, DateInt, TimeInt);
};

struct VyStringArray {
  std::vector<std::string> StringArray;
  QB_SOAP_STRUCT(VyStringArray, kSoapClassesTypes, StringArray);
};
}  // namespace qb::contracts
