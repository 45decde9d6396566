#pragma once
// The common base of objects that lists may hold and free without knowing
// their class (the "Object" attached to a list item).

namespace qb {

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  virtual ~TObject() = default;
};

}  // namespace qb
