#pragma once
// A list box whose items are drawn right-aligned, so that dates line up on
// the right. Removing an item that carries item data (a non-zero Qt::UserRole
// value) sounds the default beep and does nothing else.

#include <QListWidget>

namespace qb {

class TRListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TRListBox(QWidget* parent = nullptr);
  ~TRListBox() override;

 private:
  void ItemsRemoved(int first, int last);
};

}  // namespace qb
