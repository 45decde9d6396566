#pragma once
// An edit with a text alignment and a numbers-only mode (digits typed by the
// user only; text set by the program is taken as it is).

#include <QLineEdit>

namespace qb {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TTAEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TTAEdit(QWidget* parent = nullptr);

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool Numeric() const { return numeric_; }
  void SetNumeric(bool value) { numeric_ = value; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool numeric_ = false;
};

}  // namespace qb
