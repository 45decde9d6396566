#include "platform/report/qr_controls.h"

#include <algorithm>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "platform/report/data_source.h"
#include "platform/report/qr_bands.h"
#include "platform/report/quick_rep.h"
#include "platform/report/report_errors.h"
#include "platform/report/report_fonts.h"
#include "platform/report/report_format.h"
#include "platform/richtext/rtf_reader.h"

namespace qb {

void QRDrawFrame(const TQRFrame& frame, const QRectF& r, TQRPage& page) {
  auto line = [&](QPointF a, QPointF b) {
    page.Items.emplace_back(TQRLineItem{a, b, frame.Width, frame.Color});
  };
  if (frame.DrawTop)
    line(r.topLeft(), r.topRight());
  if (frame.DrawBottom)
    line(r.bottomLeft(), r.bottomRight());
  if (frame.DrawLeft)
    line(r.topLeft(), r.bottomLeft());
  if (frame.DrawRight)
    line(r.topRight(), r.bottomRight());
}

TQRPrintable::TQRPrintable(TQRCustomBand* parent, std::string name)
    : Name(std::move(name)), parent_(parent) {}

TQRPrintable::~TQRPrintable() = default;

void TQRPrintable::SetBounds(double left, double top, double width, double height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TQRPrintable::PrintBackground(const QRectF& rect, TQRPage& page) const {
  if (Color != kQRWhite)
    page.Items.emplace_back(TQRBoxItem{rect, 0, Color, true, Color, false});
}

// ---- text controls

std::vector<std::string> TQRCustomLabel::Lines(const std::string& text) const {
  std::vector<std::string> paragraphs;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!part.empty() && part.back() == '\r')
      part.pop_back();
    paragraphs.push_back(std::move(part));
    if (nl == std::string::npos)
      break;
    start = nl + 1;
  }
  if (!WordWrap)
    return paragraphs;

  std::vector<std::string> lines;
  const QFont font = QRMakeFont(Font, kQRUnitsPerInch);
  for (const std::string& para : paragraphs) {
    QString qtext = QString::fromStdString(para);
    if (qtext.isEmpty()) {
      lines.emplace_back();
      continue;
    }
    QTextLayout layout(qtext, font, QRMeasuringDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
      QTextLine line = layout.createLine();
      if (!line.isValid())
        break;
      line.setLineWidth(std::max(1.0, Width));
      lines.push_back(qtext.mid(line.textStart(), line.textLength()).trimmed().toStdString());
    }
    layout.endLayout();
  }
  return lines;
}

double TQRCustomLabel::StretchHeight(TQRPrintContext& context) {
  const QFontMetricsF& fm = QRCachedFontMetrics(Font);
  double needed = static_cast<double>(Lines(PrintText(context)).size()) * fm.lineSpacing();
  return std::max(Height, needed);
}

void TQRCustomLabel::Print(TQRPrintContext& context, const QPointF& origin, TQRPage& page) {
  const std::vector<std::string> lines = Lines(PrintText(context));
  const QFontMetricsF& fm = QRCachedFontMetrics(Font);
  const double lineHeight = fm.lineSpacing();
  const double x0 = origin.x() + Left;
  const double y0 = origin.y() + Top;
  const double boxHeight =
      AutoStretch ? std::max(Height, lineHeight * static_cast<double>(lines.size())) : Height;
  PrintBackground(QRectF(x0, y0, Width, boxHeight), page);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& text = lines[i];
    if (text.empty())
      continue;
    double x = x0;
    double w = Width;
    if (AutoSize && !WordWrap) {
      w = fm.horizontalAdvance(QString::fromStdString(text));
      if (Alignment == TQRAlignment::taRightJustify)
        x = x0 + Width - w;
      else if (Alignment == TQRAlignment::taCenter)
        x = x0 + (Width - w) / 2;
    }
    page.Items.emplace_back(
        TQRTextItem{QRectF(x, y0 + lineHeight * static_cast<double>(i), w, lineHeight), text, Font,
                    AutoSize && !WordWrap ? TQRAlignment::taLeftJustify : Alignment});
  }
  if (Frame.Any())
    QRDrawFrame(Frame, QRectF(x0, y0, Width, boxHeight), page);
}

std::string TQRDBText::PrintText(TQRPrintContext&) {
  std::string value;
  if (DataSet && !DataField.empty() && !DataSet->Eof()) {
    value = Mask.empty() ? DataSet->DisplayText(DataField)
                         : QRFormatMasked(QRValueFromVariant(DataSet->FieldValue(DataField)), Mask);
  }
  if (OnPrint)
    OnPrint(*this, value);
  return value;
}

TQRExpression& TQRExpr::Parsed() {
  if (!parsed_ || parsed_->Text() != Expression)
    parsed_ = std::make_unique<TQRExpression>(Expression);
  return *parsed_;
}

TQRValue TQRExpr::Value(TQRPrintContext& context) {
  return context.Evaluate(Parsed(), context.BandScope());
}

void TQRExpr::Reset() {
  if (parsed_)
    parsed_->Reset();
}

std::string TQRExpr::PrintText(TQRPrintContext& context) {
  std::string value = QRFormatMasked(Value(context), Mask);
  if (OnPrint)
    OnPrint(*this, value);
  return value;
}

std::string TQRSysData::PrintText(TQRPrintContext& context) {
  TQuickRep& rep = context.Report();
  std::string value;
  switch (Data) {
    case TQRSysDataType::qrsTime:
      value = QRTimeText(context.PrintDateTime());
      break;
    case TQRSysDataType::qrsDate:
      value = QRDateText(context.PrintDateTime());
      break;
    case TQRSysDataType::qrsDateTime:
      value = QRDateText(context.PrintDateTime()) + " " + QRTimeText(context.PrintDateTime());
      break;
    case TQRSysDataType::qrsPageNumber:
      value = std::to_string(rep.PageNumber());
      break;
    case TQRSysDataType::qrsReportTitle:
      value = rep.ReportTitle;
      break;
    case TQRSysDataType::qrsDetailNo:
      value = std::to_string(rep.RecordNumber());
      break;
  }
  return Text + value;
}

TQRMemo::TQRMemo(TQRCustomBand* parent, std::string name)
    : TQRCustomLabel(parent, std::move(name)) {
  AutoSize = false;
}

std::string TQRMemo::PrintText(TQRPrintContext&) {
  std::string text;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0)
      text += '\n';
    text += Lines[i];
  }
  return text;
}

// ---- shapes, pictures, tick boxes

void TQRShape::Print(TQRPrintContext&, const QPointF& origin, TQRPage& page) {
  const QRectF r(origin.x() + Left, origin.y() + Top, Width, Height);
  auto line = [&](QPointF a, QPointF b) {
    page.Items.emplace_back(TQRLineItem{a, b, PenWidth, PenColor});
  };
  switch (Shape) {
    case TQRShapeType::qrsRectangle:
    case TQRShapeType::qrsCircle:
      page.Items.emplace_back(
          TQRBoxItem{r, PenWidth, PenColor, Filled, BrushColor, Shape == TQRShapeType::qrsCircle});
      break;
    case TQRShapeType::qrsHorLine:
      line(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
      break;
    case TQRShapeType::qrsVertLine:
      line(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
      break;
    case TQRShapeType::qrsTopAndBottom:
      line(r.topLeft(), r.topRight());
      line(r.bottomLeft(), r.bottomRight());
      break;
    case TQRShapeType::qrsRightAndLeft:
      line(r.topLeft(), r.bottomLeft());
      line(r.topRight(), r.bottomRight());
      break;
  }
}

void TQRImage::LoadFromFile(const std::string& fileName) {
  QImage image;
  if (!image.load(QString::fromStdString(fileName)))
    throw Exception("Cannot load the picture \"" + fileName + "\"");
  Picture = image;
}

void TQRImage::Print(TQRPrintContext&, const QPointF& origin, TQRPage& page) {
  if (Picture.isNull())
    return;
  QRectF r(origin.x() + Left, origin.y() + Top, Width, Height);
  if (!Stretch) {
    // Natural size at the picture's own resolution (96 dpi when it has none).
    double dpmX = Picture.dotsPerMeterX() > 0 ? Picture.dotsPerMeterX() : 3780;
    double dpmY = Picture.dotsPerMeterY() > 0 ? Picture.dotsPerMeterY() : 3780;
    QSizeF natural(Picture.width() * kQRUnitsPerInch / (dpmX * 0.0254),
                   Picture.height() * kQRUnitsPerInch / (dpmY * 0.0254));
    QRectF placed(r.topLeft(), natural);
    if (Center)
      placed.moveCenter(r.center());
    r = placed.intersected(QRectF(r.topLeft(), QSizeF(r.width(), r.height())));
    if (r.size() != natural) {
      // Cut to the control's bounds, as the picture would be clipped.
      QRect source(0, 0, static_cast<int>(Picture.width() * r.width() / natural.width()),
                   static_cast<int>(Picture.height() * r.height() / natural.height()));
      page.Items.emplace_back(TQRImageItem{r, Picture.copy(source)});
      return;
    }
  }
  page.Items.emplace_back(TQRImageItem{r, Picture});
}

void TQRCheckBox::Print(TQRPrintContext&, const QPointF& origin, TQRPage& page) {
  double side = std::min(Width, Height);
  QRectF box(origin.x() + Left, origin.y() + Top, side, side);
  page.Items.emplace_back(TQRBoxItem{box, 1, Font.Color, false, kQRWhite, false});
  if (Checked) {
    QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
    page.Items.emplace_back(TQRLineItem{in.topLeft(), in.bottomRight(), 1, Font.Color});
    page.Items.emplace_back(TQRLineItem{in.bottomLeft(), in.topRight(), 1, Font.Color});
  }
}

// ---- rich text

TQRRichText::TQRRichText(TQRCustomBand* parent, std::string name)
    : TQRPrintable(parent, std::move(name)), document_(std::make_unique<QTextDocument>()) {
  InstallReportFonts();
  document_->documentLayout()->setPaintDevice(QRMeasuringDevice());
  document_->setDocumentMargin(0);
}

TQRRichText::~TQRRichText() = default;

void TQRRichText::SetPlainText(const std::string& text) {
  document_->setDefaultFont(QRMakeFont(Font, kQRUnitsPerInch));
  document_->setPlainText(QString::fromStdString(text));
}

void TQRRichText::SetHtml(const std::string& html) {
  document_->setDefaultFont(QRMakeFont(Font, kQRUnitsPerInch));
  document_->setHtml(QString::fromStdString(html));
}

void TQRRichText::LoadRichText(std::string_view data) {
  document_->setDefaultFont(QRMakeFont(Font, kQRUnitsPerInch));
  qb::LoadRichText(data, *document_);
}

void TQRRichText::LoadFromFile(const std::string& fileName) {
  QFile file(QString::fromStdString(fileName));
  if (!file.open(QIODevice::ReadOnly))
    throw Exception("Cannot open file \"" + fileName + "\". " + file.errorString().toStdString());
  const QByteArray data = file.readAll();
  LoadRichText(std::string_view(data.constData(), static_cast<size_t>(data.size())));
}

double TQRRichText::StretchHeight(TQRPrintContext&) {
  document_->setTextWidth(Width);
  return std::max(Height, document_->size().height());
}

namespace {

TQRFont FontOf(const QTextCharFormat& format) {
  QFont f = format.font();
  TQRFont font;
  font.Name = f.family().toStdString();
  font.Size = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
  font.Bold = f.bold();
  font.Italic = f.italic();
  font.Underline = f.underline();
  font.StrikeOut = f.strikeOut();
  if (format.hasProperty(QTextFormat::ForegroundBrush))
    font.Color = format.foreground().color().rgba();
  return font;
}

}  // namespace

void TQRRichText::Print(TQRPrintContext&, const QPointF& origin, TQRPage& page) {
  document_->setTextWidth(Width);
  const double limit = Stretch ? document_->size().height() : Height;
  QAbstractTextDocumentLayout* docLayout = document_->documentLayout();
  for (QTextBlock block = document_->begin(); block.isValid(); block = block.next()) {
    QTextLayout* layout = block.layout();
    if (!layout)
      continue;
    const QPointF blockPos = docLayout->blockBoundingRect(block).topLeft();
    const QString blockText = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
      QTextLine line = layout->lineAt(i);
      const double y = blockPos.y() + line.y();
      if (y + line.height() > limit + 0.5)
        return;
      const int lineStart = line.textStart();
      const int lineEnd = lineStart + line.textLength();
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        QTextFragment frag = it.fragment();
        int fs = frag.position() - block.position();
        int fe = fs + frag.length();
        int s = std::max(fs, lineStart);
        int e = std::min(fe, lineEnd);
        if (s >= e)
          continue;
        const TQRFont font = FontOf(frag.charFormat());
        // Tabs place the next piece; each piece is a run of its own.
        int pieceStart = s;
        for (int k = s; k <= e; ++k) {
          if (k < e && blockText.at(k) != QLatin1Char('\t'))
            continue;
          QString piece = blockText.mid(pieceStart, k - pieceStart);
          if (!piece.trimmed().isEmpty()) {
            double x1 = line.cursorToX(pieceStart);
            double x2 = line.cursorToX(k);
            page.Items.emplace_back(
                TQRTextItem{QRectF(origin.x() + Left + blockPos.x() + x1, origin.y() + Top + y,
                                   x2 - x1, line.height()),
                            piece.toStdString(), font, TQRAlignment::taLeftJustify});
          }
          pieceStart = k + 1;
        }
      }
    }
  }
}

}  // namespace qb
