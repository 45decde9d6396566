#pragma once
// Texts made once per distinct value while a long list is filled: the same
// weeks, amounts, names and labels repeat row after row.

#include <map>
#include <utility>

namespace qb {

template <class Key, class Text, class Make>
class TTextMemo {
 public:
  explicit TTextMemo(Make make) : make_(std::move(make)) {}

  const Text& operator()(const Key& key) {
    auto found = texts_.find(key);
    if (found == texts_.end()) {
      found = texts_.emplace(key, make_(key)).first;
    }
    return found->second;
  }

 private:
  Make make_;
  std::map<Key, Text> texts_;
};

}  // namespace qb
