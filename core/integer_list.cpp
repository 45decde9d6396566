/*
 * Stores 32-bit integers in blocks of 512, so an insertion or deletion shifts values within blocks
 * and passes one value over each block border. Value i sits in block i / 512 at slot i % 512,
 * which needs all blocks before the last used one to be full; Insert and Delete restore that
 * before they return. With a compare function set, Add places values by the binary search in
 * FindValue and, in a unique list, drops duplicates. The text readers feed Add or AppendRun, and
 * the text writers walk the values in order.
 */
#include "core/integer_list.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "platform/rtl/convert.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/trim.h"

namespace qb {

namespace {

// At 512 values a block this allows 33,554,432 values, so positions and the sum of two of them fit
// an int.
constexpr int kMaxBlocks = 65536;

int SignedOrder(int32_t a, int32_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

void AppendInt(std::string& out, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room.
  char buffer[16];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

// "first..last", or the one value, after ", " unless it is the first;
// put together on the stack and appended at once.
void AppendRange(std::string& out, int32_t first, int32_t last) {
  char buffer[32];  // ", " -2147483648 ".." -2147483648
  char* const end = buffer + sizeof buffer;
  char* p = buffer;
  // An empty out marks the first range, so the caller must start with an empty string.
  if (!out.empty()) {
    *p++ = ',';
    *p++ = ' ';
  }
  p = std::to_chars(p, end, first).ptr;
  if (last != first) {
    *p++ = '.';
    *p++ = '.';
    p = std::to_chars(p, end, last).ptr;
  }
  out.append(buffer, p);
}

// Calls f for each part between commas, empty ones included: "1,,2" gives "1", "" and "2". Empty
// text still gives one empty piece, which is why the callers return early on it.
template <class F>
void ForEachPiece(std::string_view text, F&& f) {
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    f(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) {
      return;
    }
    start = comma + 1;
  }
}

}  // namespace

// Checks the upper bound alone; the caller must pass a slot of 0 or more.
int32_t TIntegerBlock::Get(int slot) const {
  if (slot > highIndex_) {
    throw EListError("Index " + IntToStr(slot) + " higher than highest index in use (" +
                     IntToStr(highIndex_) + ").");
  }
  return values_[static_cast<size_t>(slot)];
}

void TIntegerBlock::Set(int slot, int32_t value) {
  values_[static_cast<size_t>(slot)] = value;
  // Writing past the highest slot extends the block, which is how Append adds a value; writing
  // below it leaves the length alone.
  highIndex_ = std::max(highIndex_, slot);
}

void TIntegerBlock::Fill(int slot, int count, int32_t first) {
  std::iota(values_.begin() + slot, values_.begin() + slot + count, first);
  highIndex_ = std::max(highIndex_, slot + count - 1);
}

void TIntegerBlock::Insert(int slot, int32_t value) {
  // In a full block the last slot is the one overwritten by the shift, so its value is lost unless
  // the caller has already copied it.
  const int last = Full() ? kSize - 1 : highIndex_ + 1;
  std::copy_backward(values_.begin() + slot, values_.begin() + last, values_.begin() + last + 1);
  values_[static_cast<size_t>(slot)] = value;
  highIndex_ = last;
}

void TIntegerBlock::Remove(int slot) {
  if (slot > highIndex_) {
    // Called for its exception: Get raises the index error for a slot that is not in use.
    Get(slot);
  }
  std::copy(values_.begin() + slot + 1, values_.begin() + highIndex_ + 1, values_.begin() + slot);
  --highIndex_;
}

TIntegerList::TIntegerList() {
  blocks_.push_back(std::make_unique<TIntegerBlock>());
}

void TIntegerList::CheckIndex(int index) const {
  if (index < 0 || index >= count_) {
    RaiseListIndexError(index);
  }
}

void TIntegerList::Grow() {
  if (static_cast<int>(blocks_.size()) >= kMaxBlocks) {
    throw EListError("List capacity out of bounds (" + IntToStr(Capacity() + 1) + ")");
  }
  blocks_.push_back(std::make_unique<TIntegerBlock>());
}

// Returns the position of the value. In a sorted, unique list a duplicate is not stored and the
// position of the existing one comes back. An unsorted list appends even when unique is set, as
// duplicates are looked for just in sorted lists.
int TIntegerList::Add(int32_t value) {
  // Sorted values often arrive in order: one compare with the last settles it.
  if (!compare_ || (count_ > 0 && Compare(At(count_ - 1), value) < 0)) {
    return Append(value);
  }
  int index = 0;
  if (!FindValue(value, index) || !unique_) {
    Insert(index, value);
  }
  return index;
}

int TIntegerList::Append(int32_t value) {
  if (count_ == Capacity()) {
    Grow();
  }
  const int index = count_++;
  blocks_[static_cast<size_t>(index / TIntegerBlock::kSize)]->Set(index % TIntegerBlock::kSize,
                                                                  value);
  return index;
}

void TIntegerList::AppendRun(int32_t from, int32_t to) {
  // The 64-bit counter can step past 2147483647, so a run ending there still stops. A run with
  // from above to adds nothing.
  for (int64_t next = from; next <= to;) {
    if (count_ == Capacity()) {
      Grow();
    }
    const int slot = count_ % TIntegerBlock::kSize;
    // Takes what is left of the run or of the block, whichever is less: with 510 values stored,
    // the run 1..5 puts 2 values in this block and 3 in the next.
    const int n = static_cast<int>(std::min<int64_t>(to - next + 1, TIntegerBlock::kSize - slot));
    blocks_[static_cast<size_t>(count_ / TIntegerBlock::kSize)]->Fill(slot, n,
                                                                      static_cast<int32_t>(next));
    count_ += n;
    next += n;
  }
}

void TIntegerList::Insert(int index, int32_t value) {
  if (index < 0 || index > count_) {
    RaiseListIndexError(index);
  }
  if (count_ == Capacity()) {
    Grow();
  }
  const int target = index / TIntegerBlock::kSize;
  const int lastBlock = count_ / TIntegerBlock::kSize;  // the block the new last value lands in
  // Goes from the back to the front, so the last value of each full block is copied into the next
  // one before an insertion pushes it out. With 600 values and index 10, the value at slot 511 of
  // block 0 moves to the front of block 1, then block 0 takes the new value.
  for (int k = lastBlock; k > target; --k) {
    TIntegerBlock& previous = *blocks_[static_cast<size_t>(k - 1)];
    if (previous.Full()) {
      blocks_[static_cast<size_t>(k)]->Insert(0, previous.Get(TIntegerBlock::kSize - 1));
    }
  }
  blocks_[static_cast<size_t>(target)]->Insert(index % TIntegerBlock::kSize, value);
  ++count_;
}

// Closes the gap by moving the first value of each later block to the end of the one before it.
// Emptied blocks stay allocated for later additions.
void TIntegerList::Delete(int index) {
  CheckIndex(index);
  const int block = index / TIntegerBlock::kSize;
  blocks_[static_cast<size_t>(block)]->Remove(index % TIntegerBlock::kSize);
  for (size_t k = static_cast<size_t>(block) + 1; k < blocks_.size(); ++k) {
    TIntegerBlock& next = *blocks_[k];
    // Blocks fill from the front, so those after an empty one are empty too.
    if (next.HighIndex() < 0) {
      break;
    }
    blocks_[k - 1]->Set(TIntegerBlock::kSize - 1, next.Get(0));
    next.Remove(0);
  }
  --count_;
}

void TIntegerList::Clear() {
  for (auto& block : blocks_) {
    block->Clear();
  }
  count_ = 0;
}

int32_t TIntegerList::GetItem(int index) const {
  CheckIndex(index);
  return blocks_[static_cast<size_t>(index / TIntegerBlock::kSize)]->Get(index %
                                                                         TIntegerBlock::kSize);
}

// Overwrites in place without sorting again, so in a sorted list the caller must keep the order or
// FindValue can miss values.
void TIntegerList::SetItem(int index, int32_t value) {
  CheckIndex(index);
  blocks_[static_cast<size_t>(index / TIntegerBlock::kSize)]->Set(index % TIntegerBlock::kSize,
                                                                  value);
}

int TIntegerList::IndexOf(int32_t value) const {
  if (compare_) {
    int index = 0;
    return FindValue(value, index) ? index : -1;
  }
  for (int i = 0; i < count_; ++i) {
    if (GetItem(i) == value) {
      return i;
    }
  }
  return -1;
}

// Sets index to the place of the value or, when it is missing, to the place where inserting it
// keeps the order. With duplicates the first one is found: for 5 in 2, 5, 5, 9 the search hits
// position 1, goes on to the left, rejects 2 and ends with index 1.
bool TIntegerList::FindValue(int32_t value, int& index) const {
  if (!compare_) {
    RaiseNoCompareFunction();
  }
  int lo = 0;
  int hi = count_ - 1;
  bool found = false;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int c = Compare(At(mid), value);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        if (unique_) {
          // One match is enough in a unique list; hi is now mid - 1, below lo, so the loop ends
          // with index at mid.
          lo = mid;
        }
      }
    }
  }
  index = lo;
  return found;
}

void TIntegerList::SetSorted(bool value) {
  SetCompare(value ? TCompare(SignedOrder) : TCompare());
  // Must follow SetCompare, which clears the flag. The flag lets Compare skip the call through
  // std::function.
  signedOrder_ = value;
}

void TIntegerList::SetUnique(bool value) {
  const bool wasUnique = unique_;
  unique_ = value;
  // Duplicates are neighbours just in a sorted list. An unsorted one keeps them until SetCompare
  // sorts it.
  if (compare_ && value && !wasUnique) {
    RemoveDuplicates();
  }
}

void TIntegerList::SetCompare(TCompare value) {
  compare_ = std::move(value);
  signedOrder_ = false;
  if (!compare_ || count_ < 2) {
    return;
  }
  // The blocks are not contiguous, so the values are sorted in a copy and written back.
  std::vector<int32_t> values = ToVector();
  std::stable_sort(values.begin(), values.end(),
                   [this](int32_t a, int32_t b) { return compare_(a, b) < 0; });
  for (int i = 0; i < count_; ++i) {
    SetItem(i, values[static_cast<size_t>(i)]);
  }
  if (unique_) {
    RemoveDuplicates();
  }
}

void TIntegerList::RemoveDuplicates() {
  int i = 1;
  while (i < count_) {
    if (Compare(GetItem(i - 1), GetItem(i)) == 0) {
      // Position i is kept, since the next value has moved into it: 4, 4, 4 loses two values at
      // position 1.
      Delete(i);
    } else {
      ++i;
    }
  }
}

std::string TIntegerList::GetCommaText() const {
  std::string text;
  text.reserve(static_cast<size_t>(count_) * 8);
  for (int i = 0; i < count_; ++i) {
    if (i > 0) {
      text += ", ";
    }
    AppendInt(text, At(i));
  }
  return text;
}

std::string TIntegerList::RangeText() const {
  if (!compare_) {
    throw Exception("Cannot get RangeText on unsorted integer list.");
  }
  if (!unique_) {
    throw Exception("Cannot get RangeText on integer list allowing duplicates.");
  }
  std::string text;
  if (count_ == 0) {
    return text;
  }
  // A run is written once the value after it, or the end, is seen; the
  // values are read straight from each block.
  int32_t runFirst = At(0);
  int32_t prev = runFirst;
  int left = count_;
  for (const auto& block : blocks_) {
    // The last used block may be partly filled, and its slots past the count hold no list values.
    const int n = std::min(left, TIntegerBlock::kSize);
    const int32_t* values = block->Values();
    for (int k = 0; k < n; ++k) {
      const int32_t v = values[k];
      // The 64-bit sum keeps prev + 1 from overflowing at 2147483647. For 1, 2, 3, 5 the value 5
      // exceeds 4, so "1..3" is written and a new run starts at 5.
      if (static_cast<int64_t>(v) > static_cast<int64_t>(prev) + 1) {
        AppendRange(text, runFirst, prev);
        runFirst = v;
      }
      prev = v;
    }
    left -= n;
    if (left == 0) {
      break;
    }
  }
  AppendRange(text, runFirst, prev);
  return text;
}

void TIntegerList::AddCommaText(std::string_view text) {
  if (text.empty()) {
    return;
  }
  ForEachPiece(text, [this](std::string_view piece) { Add(StrToInt(Trim(piece))); });
}

void TIntegerList::AddRangeText(std::string_view text) {
  if (text.empty()) {
    return;
  }
  ForEachPiece(text, [this](std::string_view piece) {
    const size_t dot = piece.find('.');
    if (dot == std::string_view::npos) {
      Add(StrToInt(piece));
      return;
    }
    size_t after = dot;
    // Skips the whole row of dots, so "1..3" gives from = 1 and to = 3.
    while (after < piece.size() && piece[after] == '.') {
      ++after;
    }
    const int32_t from = StrToInt(piece.substr(0, dot));
    const int32_t to = StrToInt(piece.substr(after));
    // A run beyond the last value of an unsorted or ascending list is appended whole.
    if (!compare_ || (signedOrder_ && (count_ == 0 || At(count_ - 1) < from))) {
      AppendRun(from, to);
      return;
    }
    // Other sorted lists take the values singly, so Add can find each place and, in a unique list,
    // drop those already there.
    for (int64_t v = from; v <= to; ++v) {
      Add(static_cast<int32_t>(v));
    }
  });
}

// An empty list is a subset of any list, and repeated values need just one match in other.
bool TIntegerList::IsSubsetOf(const TIntegerList& other) const {
  for (int i = 0; i < count_; ++i) {
    if (other.IndexOf(GetItem(i)) < 0) {
      return false;
    }
  }
  return true;
}

std::vector<int32_t> TIntegerList::ToVector() const {
  std::vector<int32_t> values;
  values.reserve(static_cast<size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    values.push_back(At(i));
  }
  return values;
}

int TSimpleIntegerList::IndexOf(int32_t value) const {
  // The base class is named because a plain IndexOf would call this method again without end.
  return Sorted() ? IndexOfValue(value) : TSortedList<int32_t>::IndexOf(value);
}

void TSimpleIntegerList::SetSorted(bool value) {
  SetCompare(value ? TCompare(CompareValues) : TCompare());
}

std::string TSimpleIntegerList::GetCommaText() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) {
      text += ", ";
    }
    AppendInt(text, Items(i));
  }
  return text;
}

}  // namespace qb
