#pragma once
// A cursor that a report's data events move over a container: the first
// step after Restart starts at the beginning, each further step moves on.

namespace qb {

template <class Container>
class TReportCursor {
 public:
  using Iterator = typename Container::const_iterator;

  void Restart() { started_ = false; }
  // Moves on; false once past the last element.
  bool Step(const Container& items) {
    if (!started_) {
      at_ = items.begin();
      started_ = true;
    } else if (at_ != items.end()) {
      ++at_;
    }
    return at_ != items.end();
  }
  Iterator operator->() const { return at_; }
  const auto& operator*() const { return *at_; }

 private:
  Iterator at_{};
  bool started_ = false;
};

}  // namespace qb
