#pragma once
// A string list kept with a form: name=value maps between controls and
// server fields, lists of codes, lock-out numbers.

#include <QObject>
#include <QStringList>

namespace qb {

class TSavedStrings : public QObject {
  Q_OBJECT

 public:
  explicit TSavedStrings(QObject* owner = nullptr) : QObject(owner) {}

  const QStringList& Items() const { return items_; }
  QStringList& Items() { return items_; }
  void SetItems(const QStringList& value) { items_ = value; }
  // The value of a "name=value" line, empty when absent.
  QString Value(const QString& name) const;

 private:
  QStringList items_;
};

}  // namespace qb
