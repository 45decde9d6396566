#include "server/wire_texts.h"

#include "platform/rtl/currency_text.h"
#include "platform/rtl/float_text.h"
#include "platform/soap/decimal.h"

namespace qb {

namespace {

std::unique_ptr<TIntegerList> Finish(std::unique_ptr<TIntegerList> list, TListOrder order) {
  if (order == TListOrder::SortedUnique) {
    MakeSortedUnique(*list);
  }
  return list;
}

}  // namespace

void MakeSortedUnique(TIntegerList& list) {
  list.SetSorted(true);
  list.SetUnique(true);
}

std::unique_ptr<TIntegerList> IntegerListFromComma(std::string_view text, TListOrder order) {
  auto list = std::make_unique<TIntegerList>();
  list->AddCommaText(text);
  return Finish(std::move(list), order);
}

std::unique_ptr<TIntegerList> IntegerListFromRanges(std::string_view text, TListOrder order) {
  auto list = std::make_unique<TIntegerList>();
  list->AddRangeText(text);
  return Finish(std::move(list), order);
}

Currency MoneyFromText(std::string_view text) {
  return text.empty() ? Currency() : StrToCurr(text);
}

std::string SingleToDecimalText(float value) {
  // Seven significant digits are what a single holds; the exponent form is
  // no xsd:decimal, so tiny and huge values go in fixed notation.
  std::string text = FloatToStrF(value, TFloatFormat::ffGeneral, 7, 0);
  if (!soap::IsDecimalText(text)) {
    text = FloatToStrF(value, TFloatFormat::ffFixed, 18, 10);
  }
  return text;
}

}  // namespace qb
