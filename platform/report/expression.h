#pragma once
// The expressions of report controls and groups: literals ('text', numbers,
// TRUE/FALSE), field references with or without a data set prefix
// ("ds.Field"), + - * / with concatenation of texts, comparisons, AND/OR/NOT,
// functions (IF, STR, UPPER, LOWER, COPY, INT, FRAC and the report's own:
// PAGENUMBER, PAGECOUNT, COLUMNNUMBER, REPORTTITLE, DATE, TIME, ...) and the
// aggregates SUM, COUNT, MIN, MAX and AVERAGE, which collect one value per
// row of their master.

#include <memory>
#include <string>
#include <vector>

#include "platform/report/report_value.h"

namespace qb {

// What an expression asks of the report while it is evaluated.
class TQRExprContext {
 public:
  virtual ~TQRExprContext() = default;
  // A bare name ("LastName", "PAGENUMBER") or a prefixed one
  // ("adodsChildren.ActivityID"); Qualifier is empty for a bare name.
  virtual TQRValue Identifier(const std::string& qualifier, const std::string& name) = 0;
  // A function the expression language does not know itself; the name is in
  // upper case. Raises EQRExpressionError when unknown.
  virtual TQRValue Function(const std::string& name, const std::vector<TQRValue>& args) = 0;
};

class TQRExpression {
 public:
  // Parses the text; raises EQRExpressionError on a syntax error.
  explicit TQRExpression(const std::string& text);
  ~TQRExpression();
  TQRExpression(const TQRExpression&) = delete;
  TQRExpression& operator=(const TQRExpression&) = delete;

  const std::string& Text() const { return text_; }
  TQRValue Evaluate(TQRExprContext& context) const;

  bool IsAggregate() const;
  // Adds the current row to every aggregate of the expression.
  void Accumulate(TQRExprContext& context);
  // Empties every aggregate.
  void Reset();

  struct Node;

 private:
  std::string text_;
  std::unique_ptr<Node> root_;
};

}  // namespace qb
