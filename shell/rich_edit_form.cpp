#include "shell/rich_edit_form.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>

#include "platform/richtext/rich_text_html.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/rtf_writer.h"
#include "platform/rtl/convert.h"
#include "platform/ui/post_message.h"
#include "platform/ui/window_messages.h"
#include "shell/app_exception.h"

namespace qb {

namespace {

constexpr unsigned WM_MEASUREFONTITEMS = WM_USER + 101;
constexpr int kMargin = 6;

// Draws each font name in its own font at the form's preview size; the
// edit part of the list keeps the list's own font.
class TFontNameDelegate : public QStyledItemDelegate {
 public:
  explicit TFontNameDelegate(TRichEditForm* form, int pointSize)
      : QStyledItemDelegate(form), form_(form), pointSize_(pointSize) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    background.text.clear();
    QStyledItemDelegate::paint(painter, background, index);
    const QString name = index.data().toString();
    painter->save();
    QFont font(name);
    font.setPointSize(pointSize_);
    painter->setFont(font);
    painter->setPen(option.state & QStyle::State_Selected
                        ? option.palette.color(QPalette::HighlightedText)
                        : option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, name);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(form_->FontItemHeight(index.row()));
    return size;
  }

 private:
  TRichEditForm* form_;
  int pointSize_;
};

QToolButton* ToolButton(QToolBar* bar, const char* name, const char* text, const char* hint,
                        bool checkable) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QString::fromLatin1(text));
  button->setToolTip(QString::fromLatin1(hint));
  button->setCheckable(checkable);
  bar->addWidget(button);
  return button;
}

}  // namespace

TRichEditForm::TRichEditForm(QWidget* owner) : QDialog(owner) {
  StandardToolBar = new QToolBar(this);
  StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
  BoldButton = ToolButton(StandardToolBar, "BoldButton", "B", "Bold", true);
  ItalicButton = ToolButton(StandardToolBar, "ItalicButton", "I", "Italic", true);
  UnderlineButton = ToolButton(StandardToolBar, "UnderlineButton", "U", "Underline", true);
  ColourButton = ToolButton(StandardToolBar, "ColourButton", "Colour", "Colour", false);
  FontName = new QComboBox(StandardToolBar);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setToolTip(QStringLiteral("Select font name"));
  FontName->setMaxVisibleItems(10);
  FontName->setMinimumContentsLength(18);
  StandardToolBar->addWidget(FontName);
  edtFontSize = new QLineEdit(StandardToolBar);
  edtFontSize->setObjectName(QStringLiteral("edtFontSize"));
  edtFontSize->setToolTip(QStringLiteral("Select font size"));
  edtFontSize->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
  StandardToolBar->addWidget(edtFontSize);
  UpDown1 = new QSpinBox(StandardToolBar);
  UpDown1->setObjectName(QStringLiteral("UpDown1"));
  UpDown1->setRange(1, 1638);
  // Only its arrows show; the size edit beside it holds the number.
  if (auto* inner = UpDown1->findChild<QLineEdit*>()) {
    inner->setMaximumWidth(0);
  }
  UpDown1->setMaximumWidth(20);
  StandardToolBar->addWidget(UpDown1);
  StandardToolBar->addSeparator();
  LeftAlign = ToolButton(StandardToolBar, "LeftAlign", "Left", "Align Left", true);
  LeftAlign->setProperty("Tag", 0);
  CenterAlign = ToolButton(StandardToolBar, "CenterAlign", "Center", "Center", true);
  CenterAlign->setProperty("Tag", 2);
  RightAlign = ToolButton(StandardToolBar, "RightAlign", "Right", "Align Right", true);
  RightAlign->setProperty("Tag", 1);
  StandardToolBar->addSeparator();
  BulletsButton =
      ToolButton(StandardToolBar, "BulletsButton", "Bullets", "Enter bullet mode", true);
  tbtnSave = ToolButton(StandardToolBar, "tbtnSave", "Save", "Save", false);

  Editor = new QTextEdit(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setAcceptRichText(false);
  Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The selection stays shown when the editor loses the focus.
  QPalette palette = Editor->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   palette.color(QPalette::Active, QPalette::Highlight));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   palette.color(QPalette::Active, QPalette::HighlightedText));
  Editor->setPalette(palette);
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));

  // Every screen font whose name starts with a letter, but the one of
  // mathematical symbols.
  for (const QString& family : QFontDatabase::families()) {
    const QChar first = family.isEmpty() ? QChar() : family.at(0).toUpper();
    if (first >= QLatin1Char('A') && first <= QLatin1Char('Z') &&
        family.compare(QStringLiteral("Cambria Math"), Qt::CaseInsensitive) != 0) {
      fontNames_.push_back(family);
      FontName->addItem(family);
    }
  }
  FontName->setItemDelegate(new TFontNameDelegate(this, PreviewPointSize()));

  auto guarded = [this](void (TRichEditForm::*handler)()) {
    return [this, handler] { Guarded([&] { (this->*handler)(); }); };
  };
  connect(Editor, &QTextEdit::cursorPositionChanged, this,
          guarded(&TRichEditForm::SelectionChange));
  connect(Editor, &QTextEdit::selectionChanged, this, guarded(&TRichEditForm::SelectionChange));
  connect(Editor, &QTextEdit::currentCharFormatChanged, this,
          guarded(&TRichEditForm::SelectionChange));
  connect(Editor->document(), &QTextDocument::modificationChanged, this,
          guarded(&TRichEditForm::SelectionChange));
  connect(BoldButton, &QToolButton::clicked, this, guarded(&TRichEditForm::BoldButtonClick));
  connect(ItalicButton, &QToolButton::clicked, this, guarded(&TRichEditForm::ItalicButtonClick));
  connect(UnderlineButton, &QToolButton::clicked, this,
          guarded(&TRichEditForm::UnderlineButtonClick));
  connect(ColourButton, &QToolButton::clicked, this, guarded(&TRichEditForm::ColourButtonClick));
  connect(FontName, &QComboBox::activated, this, guarded(&TRichEditForm::FontNameChange));
  connect(edtFontSize, &QLineEdit::textChanged, this, guarded(&TRichEditForm::edtFontSizeChange));
  connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
    if (!updating_) {
      edtFontSize->setText(QString::number(value));
    }
  });
  for (QToolButton* align : {LeftAlign, CenterAlign, RightAlign}) {
    connect(align, &QToolButton::clicked, this,
            [this, align] { Guarded([&] { AlignButtonClick(align); }); });
  }
  connect(BulletsButton, &QToolButton::clicked, this, guarded(&TRichEditForm::BulletsButtonClick));
  connect(tbtnSave, &QToolButton::clicked, this, [this] { Guarded([&] { tbtnSaveClick(); }); });
}

TRichEditForm::~TRichEditForm() = default;

int TRichEditForm::PreviewPointSize() const {
  return PreviewSize == 0 ? 10 : PreviewSize;
}

int TRichEditForm::FontItemHeight(int index) const {
  if (index >= 0 && index < static_cast<int>(itemHeights_.size())) {
    return itemHeights_[static_cast<size_t>(index)];
  }
  return FontName->fontMetrics().height() + 4;
}

bool TRichEditForm::event(QEvent* event) {
  if (TWinMsgEvent* msg = AsWinMsg(event); msg && msg->Msg() == WM_MEASUREFONTITEMS) {
    MeasureFontItems();
    return true;
  }
  return QDialog::event(event);
}

void TRichEditForm::MeasureFontItems() {
  itemHeights_.clear();
  for (const QString& name : fontNames_) {
    QFont font(name);
    font.setPointSize(PreviewPointSize());
    itemHeights_.push_back(QFontMetrics(font).boundingRect(name).height());
  }
}

void TRichEditForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SetMargins();
  SelectionChange();
}

void TRichEditForm::SetMargins() {
  QTextDocument* doc = Editor->document();
  const bool modified = doc->isModified();
  QTextFrameFormat format = doc->rootFrame()->frameFormat();
  format.setMargin(0);
  format.setLeftMargin(kMargin);
  format.setRightMargin(kMargin);
  doc->rootFrame()->setFrameFormat(format);
  doc->setModified(modified);
}

void TRichEditForm::SelectionChange() {
  updating_ = true;
  const QTextCharFormat format = Editor->currentCharFormat();
  const QTextCursor cursor = Editor->textCursor();
  BoldButton->setChecked(format.fontWeight() >= QFont::Bold);
  ItalicButton->setChecked(format.fontItalic());
  UnderlineButton->setChecked(format.fontUnderline());
  BulletsButton->setChecked(cursor.currentList() != nullptr);
  const QFont font = format.font();
  const int size =
      font.pointSize() > 0 ? font.pointSize() : qRound(font.pixelSize() * 72.0 / logicalDpiY());
  UpDown1->setValue(size);
  edtFontSize->setText(QString::number(UpDown1->value()));
  FontName->setCurrentIndex(FontName->findText(font.family()));
  const Qt::Alignment align = cursor.blockFormat().alignment();
  const bool centred = align.testFlag(Qt::AlignHCenter);
  const bool right = !centred && align.testFlag(Qt::AlignRight);
  LeftAlign->setChecked(!centred && !right);
  RightAlign->setChecked(right);
  CenterAlign->setChecked(centred);
  tbtnSave->setEnabled(Editor->document()->isModified());
  updating_ = false;
}

void TRichEditForm::FormatTarget(const QTextCharFormat& format) {
  if (!Editor->textCursor().hasSelection()) {
    Editor->moveCursor(QTextCursor::End);
  }
  Editor->mergeCurrentCharFormat(format);
}

void TRichEditForm::BoldButtonClick() {
  if (updating_) {
    return;
  }
  QTextCharFormat format;
  format.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
  FormatTarget(format);
}

void TRichEditForm::ItalicButtonClick() {
  if (updating_) {
    return;
  }
  QTextCharFormat format;
  format.setFontItalic(ItalicButton->isChecked());
  FormatTarget(format);
}

void TRichEditForm::UnderlineButtonClick() {
  if (updating_) {
    return;
  }
  QTextCharFormat format;
  format.setFontUnderline(UnderlineButton->isChecked());
  FormatTarget(format);
}

void TRichEditForm::ColourButtonClick() {
  ColorDialog1->setCurrentColor(Editor->currentCharFormat().foreground().color());
  if (ColorDialog1->exec() != QDialog::Accepted) {
    return;
  }
  QTextCharFormat format;
  format.setForeground(ColorDialog1->currentColor());
  FormatTarget(format);
}

void TRichEditForm::FontNameChange() {
  if (updating_ || FontName->currentIndex() < 0) {
    return;
  }
  QTextCharFormat format;
  format.setFontFamilies({FontName->currentText()});
  FormatTarget(format);
  Editor->setFocus();
}

void TRichEditForm::edtFontSizeChange() {
  if (updating_) {
    return;
  }
  const int size = StrToInt(edtFontSize->text().toStdString());
  QTextCharFormat format;
  format.setFontPointSize(size);
  FormatTarget(format);
}

void TRichEditForm::AlignButtonClick(QToolButton* button) {
  if (updating_) {
    return;
  }
  static const Qt::Alignment kByTag[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
  const int tag = button->property("Tag").toInt();
  QTextBlockFormat format;
  format.setAlignment(kByTag[tag]);
  Editor->textCursor().mergeBlockFormat(format);
  SelectionChange();
}

void TRichEditForm::BulletsButtonClick() {
  if (updating_) {
    return;
  }
  QTextCursor cursor = Editor->textCursor();
  if (BulletsButton->isChecked()) {
    if (!cursor.currentList()) {
      cursor.createList(QTextListFormat::ListDisc);
    }
  } else if (QTextList* list = cursor.currentList()) {
    list->remove(cursor.block());
    QTextBlockFormat plain = cursor.blockFormat();
    plain.setIndent(0);
    cursor.setBlockFormat(plain);
  }
  SelectionChange();
}

void TRichEditForm::ShowBody(const std::string& rtf) {
  // The delegate draws at the preview size the caller has set by now.
  FontName->setItemDelegate(new TFontNameDelegate(this, PreviewPointSize()));
  if (!rtf.empty()) {
    LoadRichText(rtf, *Editor->document());
  }
  SetMargins();
  Editor->setFocus();
  Editor->document()->setModified(false);
  SelectionChange();
  PostMessage(WindowHandle(this), WM_MEASUREFONTITEMS);
}

TRichEditBodies TRichEditForm::TakeBodies() {
  TRichEditBodies bodies;
  bodies.Plain =
      Editor->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString();
  if (!bodies.Plain.empty()) {
    bodies.RTF = WriteRtf(*Editor->document());
    std::vector<std::string> lines;
    RichEditToHTML(*Editor->document(), lines);
    AddHTMLLinks(lines);
    for (const std::string& line : lines) {
      bodies.HTML += line + "\r\n";
    }
  }
  Editor->document()->setModified(false);
  SelectionChange();
  return bodies;
}

}  // namespace qb
