#pragma once
// The printable controls of report bands: labels, data texts, expressions,
// system data, memos, rich text, shapes, images and tick boxes. Positions are
// in report units (1/96 inch) relative to the band's top left.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPointF>

#include "platform/report/expression.h"
#include "platform/report/page.h"

class QTextDocument;

namespace qb {

class TQRCustomBand;
class TQRDataSource;
class TQRSubDetail;
class TQuickRep;

// What a control needs from the report while it prints.
class TQRPrintContext {
 public:
  virtual ~TQRPrintContext() = default;
  virtual TQuickRep& Report() = 0;
  // Evaluates an expression with unqualified field names taken from the data
  // of Scope (null: the report's data).
  virtual TQRValue Evaluate(const TQRExpression& expression, TQRSubDetail* scope) = 0;
  // Scope of the band being printed.
  virtual TQRSubDetail* BandScope() = 0;
  // Print time of the current layout run.
  virtual double PrintDateTime() = 0;
};

struct TQRFrame {
  bool DrawTop = false;
  bool DrawBottom = false;
  bool DrawLeft = false;
  bool DrawRight = false;
  double Width = 1;
  uint32_t Color = kQRBlack;
  bool Any() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
  void All(bool on) { DrawTop = DrawBottom = DrawLeft = DrawRight = on; }
};

// Adds the frame's lines around Rect to Page.
void QRDrawFrame(const TQRFrame& frame, const QRectF& rect, TQRPage& page);

class TQRPrintable {
 public:
  TQRPrintable(TQRCustomBand* parent, std::string name);
  virtual ~TQRPrintable();
  TQRPrintable(const TQRPrintable&) = delete;
  TQRPrintable& operator=(const TQRPrintable&) = delete;

  std::string Name;
  double Left = 0;
  double Top = 0;
  double Width = 65;
  double Height = 17;
  // Prints only when both are set; either may be switched per band.
  bool Enabled = true;
  bool Visible = true;
  TQRFont Font;
  TQRAlignment Alignment = TQRAlignment::taLeftJustify;
  TQRFrame Frame;
  // Background; white counts as none.
  uint32_t Color = kQRWhite;

  void SetBounds(double left, double top, double width, double height);
  TQRCustomBand* Parent() const { return parent_; }
  bool Printable() const { return Enabled && Visible; }

  // Controls that grow their band: the height they need.
  virtual bool Stretches() const { return false; }
  virtual double StretchHeight(TQRPrintContext&) { return Height; }
  // Adds the control's items to Page, Origin being the band's top left.
  virtual void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) = 0;

 protected:
  void PrintBackground(const QRectF& rect, TQRPage& page) const;

 private:
  TQRCustomBand* parent_;
};

// Shared text printing: lines split at line breaks, wrapped at Width when
// WordWrap is set, one text item per line.
class TQRCustomLabel : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  bool AutoSize = true;
  bool WordWrap = false;
  // Stretching texts grow their band (memos, data texts with AutoStretch).
  bool AutoStretch = false;

  bool Stretches() const override { return AutoStretch; }
  double StretchHeight(TQRPrintContext& context) override;
  void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) override;

  // The text as printed now.
  virtual std::string PrintText(TQRPrintContext& context) = 0;

 private:
  std::vector<std::string> Lines(const std::string& text) const;
};

class TQRLabel : public TQRCustomLabel {
 public:
  using TQRCustomLabel::TQRCustomLabel;
  std::string Caption;
  std::string PrintText(TQRPrintContext&) override { return Caption; }
};

// A field of a data source: its display text, or with a Mask the value
// formatted by the mask. OnPrint may replace the text.
class TQRDBText : public TQRCustomLabel {
 public:
  using TQRCustomLabel::TQRCustomLabel;
  TQRDataSource* DataSet = nullptr;
  std::string DataField;
  std::string Mask;
  std::function<void(TQRDBText& sender, std::string& value)> OnPrint;
  std::string PrintText(TQRPrintContext& context) override;
};

// An expression; aggregates collect one value per row of Master (null: the
// report's rows) and start again after printing when ResetAfterPrint is set.
class TQRExpr : public TQRCustomLabel {
 public:
  using TQRCustomLabel::TQRCustomLabel;
  std::string Expression;
  std::string Mask;
  bool ResetAfterPrint = false;
  TQRSubDetail* Master = nullptr;
  std::function<void(TQRExpr& sender, std::string& value)> OnPrint;
  std::string PrintText(TQRPrintContext& context) override;

  // The parsed expression, made again when Expression has changed.
  TQRExpression& Parsed();
  TQRValue Value(TQRPrintContext& context);
  void Reset();

 private:
  std::unique_ptr<TQRExpression> parsed_;
};

enum class TQRSysDataType {
  qrsTime,
  qrsDate,
  qrsDateTime,
  qrsPageNumber,
  qrsReportTitle,
  qrsDetailNo,
};

// Print date and time, page number, detail counter or report title, after
// the fixed text Text.
class TQRSysData : public TQRCustomLabel {
 public:
  using TQRCustomLabel::TQRCustomLabel;
  TQRSysDataType Data = TQRSysDataType::qrsDateTime;
  std::string Text;
  std::string PrintText(TQRPrintContext& context) override;
};

class TQRMemo : public TQRCustomLabel {
 public:
  TQRMemo(TQRCustomBand* parent, std::string name);
  std::vector<std::string> Lines;
  std::string PrintText(TQRPrintContext&) override;
};

enum class TQRShapeType {
  qrsRectangle,
  qrsCircle,
  qrsHorLine,
  qrsVertLine,
  qrsTopAndBottom,
  qrsRightAndLeft,
};

class TQRShape : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  TQRShapeType Shape = TQRShapeType::qrsRectangle;
  double PenWidth = 1;
  uint32_t PenColor = kQRBlack;
  bool Filled = false;  // brush solid in BrushColor, else clear
  uint32_t BrushColor = kQRWhite;
  void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) override;
};

class TQRImage : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  QImage Picture;
  bool Stretch = false;  // scale to the control's size, else natural size
  bool Center = false;
  // Raises Exception when the file cannot be read as a picture.
  void LoadFromFile(const std::string& fileName);
  void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) override;
};

// A tick box, crossed when Checked.
class TQRCheckBox : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  bool Checked = false;
  void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) override;
};

// Formatted text held as a QTextDocument, printed line by line with its
// fonts; grows its band when Stretch is set.
class TQRRichText : public TQRPrintable {
 public:
  TQRRichText(TQRCustomBand* parent, std::string name);
  ~TQRRichText() override;
  bool Stretch = false;

  QTextDocument& Document() { return *document_; }
  void SetPlainText(const std::string& text);
  void SetHtml(const std::string& html);
  // RTF as the server stores it; any other text is plain Windows-1252 text.
  void LoadRichText(std::string_view data);
  // Raises Exception when the file cannot be read.
  void LoadFromFile(const std::string& fileName);

  bool Stretches() const override { return Stretch; }
  double StretchHeight(TQRPrintContext& context) override;
  void Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) override;

 private:
  std::unique_ptr<QTextDocument> document_;
};

}  // namespace qb
