/*
 * Exercises the narrow and the wide string list along with the character helpers beside them. Both
 * lists run in a plain mode, where items can carry a number, and in a name-value mode chosen in
 * the constructor, where the text before the equals sign is the key and some calls are refused.
 * Refusals are compared by their exact message.
 */
#include <gtest/gtest.h>

#include <functional>

#include <string>

#include "core/char_buffers.h"
#include "core/short_string_list.h"
#include "core/wide_string_list.h"
#include "platform/rtl/exception.h"

namespace qb {
namespace {

// Turns a throw into text, so that a call which wrongly succeeds shows up as a plain mismatch.
// Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.what();
  }
  return "no exception";
}

TEST(ShortStringListTest, ShortAndLongItemsReadBackIdentically) {
  TShortStringList list;
  const std::string fifteen(15, 'a');
  const std::string sixteen(16, 'b');
  const std::string max(255, 'c');
  list.Add(fifteen);
  list.Add(sixteen);
  list.AddWithData(max, 7);
  EXPECT_EQ(list.GetString(0), fifteen);
  EXPECT_EQ(list.GetString(1), sixteen);
  EXPECT_EQ(list.GetString(2), max);
  EXPECT_EQ(list.DataOf(max), 7);
  EXPECT_EQ(ErrorOf([&] { list.Add(std::string(256, 'd')); }),
            "Cannot add string longer than 255 characters to list.");
  EXPECT_EQ(ErrorOf([&] { list.AddPChar(std::string(300, 'e').c_str()); }),
            "Cannot add string longer than 255 characters to list.");
  // The limit counts characters, not UTF-8 bytes.
  list.Add(std::string(254, 'f') + "\xC3\xA9");
  // Three short adds and this one: the refused strings left nothing behind. The last item is 255
  // characters but 256 bytes.
  EXPECT_EQ(list.Count(), 4);
}

TEST(ShortStringListTest, NameValueModeKeepsFirstAndIgnoresCase) {
  TShortStringList list(true);
  list.Add("Colour=Red");
  list.Add("colour=Blue");
  list.AddNameValue("Size", "L");
  // The second colour differs only in case, so it is dropped and the first keeps its value and
  // spelling.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetValue("COLOUR"), "Red");
  EXPECT_EQ(list.GetString(0), "Colour=Red");
  EXPECT_EQ(list.Names(1), "Size");
  EXPECT_EQ(list.ValueFromIndex(1), "L");
  EXPECT_EQ(list.GetValue("absent"), "");

  EXPECT_EQ(ErrorOf([&] { list.Add("=x"); }), "Zero-length Name in name-value pair:=x");
  EXPECT_EQ(ErrorOf([&] { list.Add("abc"); }), "No \"=\" sign in name-value pair:abc");
  // 200 for the name, 1 for the equals sign and 55 for the value make 256, one too many. With 54
  // the pair just fits.
  EXPECT_EQ(ErrorOf([&] { list.AddNameValue(std::string(200, 'n'), std::string(55, 'v')); }),
            "Value too long. Name-value pair cannot exceed 255 characters.");
  list.AddNameValue(std::string(200, 'n'), std::string(54, 'v'));
  EXPECT_EQ(list.GetString(list.IndexOfName(std::string(200, 'N'))).size(), 255u);

  // In this mode lookups go through IndexOfName. Sorting, uniqueness and case are fixed, since
  // finding a name relies on them.
  EXPECT_EQ(ErrorOf([&] { list.IndexOf("Size"); }),
            "IndexOf is not available for use with NameValuePairs");
  EXPECT_EQ(ErrorOf([&] { list.SetSorted(false); }),
            "Can't change setting: NameValuePairs ensures sorted, unique, case-insensitive "
            "Names.");
  EXPECT_EQ(ErrorOf([&] { list.SetAsText("a=b"); }),
            "SetAsText is not available for use with NameValuePairs");

  TShortStringList plain;
  EXPECT_EQ(ErrorOf([&] { plain.IndexOfName("x"); }),
            "IndexOfName only available if created with NameValuePairs=True");
  EXPECT_EQ(ErrorOf([&] { plain.AddNameValue("a", "b"); }),
            "AddNameValue only available if created with NameValuePairs=True");
}

TEST(ShortStringListTest, TextsAndLookups) {
  TShortStringList list;
  list.SetAsText("a\r\n\r\nb\n");
  // CRLF and a lone LF both end a line. The blank line is kept, but the break at the end adds no
  // empty item.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetString(1), "");
  EXPECT_EQ(list.GetString(2), "b");
  list.SetAsText("");
  EXPECT_EQ(list.Count(), 3);
  list.SetAsText("c\rd");
  // SetAsText appends to what is there: empty text left three items, and a lone CR splits this one
  // into two more.
  EXPECT_EQ(list.Count(), 5);

  TShortStringList xy;
  EXPECT_EQ(xy.GetCommaText(), "");
  EXPECT_EQ(xy.GetText(), "");
  xy.AddWithData("x", 1);
  xy.AddWithData("y", 2);
  EXPECT_EQ(xy.GetCommaText(), "x, y");
  // Each item is followed by a break here, the last one too, while the comma text has separators
  // only between items.
  EXPECT_EQ(xy.GetText(), "x\r\ny\r\n");
  EXPECT_EQ(xy.IndexOf("Y"), 1);
  EXPECT_EQ(xy.StringOfData(2), "y");
  // Unknown data gives an empty string, whereas DataOf throws for unknown text.
  EXPECT_EQ(xy.StringOfData(3), "");
  EXPECT_THROW(xy.DataOf("z"), EListError);

  xy.SetSorted(true);
  xy.Add("B");
  xy.Add("a");
  // Sorting takes in the items already present and ignores case; by byte value "B" would come
  // before "a".
  EXPECT_EQ(xy.GetCommaText(), "a, B, x, y");
}

// Counts destructions through the virtual destructor, so a delete through a TObject pointer is
// counted as well.
struct Tracked : TObject {
  explicit Tracked(int* count) : count(count) {}
  ~Tracked() override { ++*count; }
  int* count;
};

TEST(ShortStringListTest, ItemObjectsFreedOnlyWhenOwned) {
  int freed = 0;
  // On the stack, so the borrowing list must not delete it. Its own destructor runs after the last
  // check.
  Tracked kept(&freed);
  {
    TShortStringList borrowing;
    borrowing.AddObject("kept", &kept);
    EXPECT_EQ(borrowing.GetObject(0), &kept);
  }
  EXPECT_EQ(freed, 0);
  {
    TShortStringList owning;
    owning.SetOwnsItemObjects(true);
    owning.AddObject("one", new Tracked(&freed));
    owning.AddObject("two", new Tracked(&freed));
    owning.Delete(0);
    // Delete frees the first object at once; the second goes with the list at the end of the
    // block.
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);
}

TEST(QuoteShortStrTest, DoublesQuotesWithinTheLimit) {
  std::string s = "it's";
  QuoteShortStr(s);
  EXPECT_EQ(s, "'it''s'");
  std::string empty;
  QuoteShortStr(empty);
  EXPECT_EQ(empty, "''");
  std::string fits(253, 'x');
  QuoteShortStr(fits);
  // The two outer quotes count towards the limit: 253 + 2 = 255.
  EXPECT_EQ(fits.size(), 255u);
  std::string tooLong(254, 'x');
  EXPECT_EQ(ErrorOf([&] { QuoteShortStr(tooLong); }), "Quoted string would exceed 255 characters");
  // A refused string is left as it was, not half quoted.
  EXPECT_EQ(tooLong, std::string(254, 'x'));
}

TEST(WideStringListTest, JoinsAndNameValueMode) {
  TORVWideStringList list;
  TWideBuffer buffer;
  EXPECT_EQ(list.JoinComma(buffer), 0);
  // An empty list leaves a new buffer null, so callers must look at the length before reading it.
  EXPECT_EQ(buffer.get(), nullptr);
  EXPECT_EQ(list.ConcatText(), u"");
  list.Add(u"alpha");
  list.AddWithData(u"a longer item over sixteen", 3);
  list.AddChars(u"cdefg", 2);
  // Items of 5, 26 and 2 characters plus two separators of 2 make 37. AddChars took only the first
  // two of its five characters.
  EXPECT_EQ(list.JoinComma(buffer), 37);
  EXPECT_EQ(std::u16string(buffer.get()), u"alpha, a longer item over sixteen, cd");
  EXPECT_EQ(list.ConcatBuf(buffer), 33);
  EXPECT_EQ(list.ConcatText(), u"alphaa longer item over sixteencd");
  EXPECT_EQ(list.StringOfData(3), u"a longer item over sixteen");

  TORVWideStringList pairs(true);
  pairs.Add(u"Name=First");
  pairs.Add(u"NAME=Second");
  pairs.Add(u"Age=4");
  EXPECT_EQ(pairs.Count(), 2);
  // In name-value mode the wide list finds by name through IndexOf itself, where the narrow one
  // refuses that call.
  EXPECT_EQ(pairs.GetString(pairs.IndexOf(u"name")), u"Name=First");
  EXPECT_EQ(ErrorOf([&] { pairs.GetPWideChar(0); }),
            "GetPWideChar is not available for use with NameValuePairs");
  EXPECT_EQ(ErrorOf([&] { pairs.SetCaseSensitive(true); }),
            "Can't change setting: NameValuePairs ensures sorted, unique, case-insensitive "
            "Names.");
}

TEST(WideStringListTest, CaseSensitivityChangesLookups) {
  TORVWideStringList list;
  list.SetSorted(true);
  list.SetUnique(true);
  list.Add(u"Smith");
  list.Add(u"smith");
  EXPECT_EQ(list.Count(), 1);
  // Changes how later adds compare: "smith" was a duplicate of "Smith" a moment ago and is now an
  // item of its own.
  list.SetCaseSensitive(true);
  list.Add(u"smith");
  EXPECT_EQ(list.Count(), 2);
}

TEST(WideBufferTest, Helpers) {
  EXPECT_EQ(WideStrCompareText(u"abc", u"ABC"), 0);
  EXPECT_NE(WideStrCompare(u"abc", u"ABC"), 0);
  EXPECT_EQ(WideStrCompare(u"apple", u"banana"), -1);

  TWideBuffer buffer(WideStrAlloc(8));
  EXPECT_EQ(buffer.get()[7], 0);
  // Seven characters and the terminator fill the eight units exactly; the rest of the source is
  // cut off.
  EXPECT_EQ(CopyWideChars(buffer.get(), u"abcdefghij", 7), 7);
  EXPECT_EQ(std::u16string(buffer.get()), u"abcdefg");
  WideStrToBuf(buffer.get(), u"xy", 7);
  // The shorter text brings its own terminator, or the length would still read 7.
  EXPECT_EQ(WideStrLen(buffer.get()), 2);
  WideStrDispose(nullptr);

  // The comparison ends at a zero shared by both texts, so the differing fourth units do not
  // count.
  EXPECT_TRUE(SameWideChars(u"ab\0x", u"ab\0y", 4));
  EXPECT_FALSE(SameWideChars(u"abc", u"abd", 3));
  // Positions count from 1, and 0 means not found. The search starts at the third character and
  // meets the second comma at 4; a start past the end finds nothing.
  EXPECT_EQ(WidePosFrom(u"a,b,c", u',', 3), 4);
  EXPECT_EQ(WidePosFrom(u"a,b", u',', 9), 0);
  EXPECT_EQ(WideCharPos(u'c', u"abcd", 2), 0);
  EXPECT_EQ(WideCharPos(u'c', u"abcd", 3), 3);

  char16_t digits[16];
  // The smallest int has no positive counterpart, so simply negating it would overflow.
  EXPECT_EQ(IntToWideBuf(-2147483647 - 1, digits), 11);
  EXPECT_EQ(std::u16string(digits), u"-2147483648");
  EXPECT_EQ(IntToWideBuf(0, digits), 1);

  EXPECT_EQ(CountChar('a', "banana", 4), 2);
  EXPECT_TRUE(ShortStrStartsWith("", "x"));
  // The first argument is the prefix, and case counts.
  EXPECT_FALSE(ShortStrStartsWith("Ab", "abc"));
  EXPECT_EQ(WideToUtf8(Utf8ToWide("Zoë")), "Zoë");
}

}  // namespace
}  // namespace qb
