#pragma once
// The dialogs' date picker: a date edit with a drop-down month calendar that
// marks no "today" and is 2 pixels wider than its minimum; its value is a
// day number.

#include <QDateEdit>
#include <cstdint>

namespace qb {

QDate DayNoToQDate(int32_t dayNo);
int32_t QDateToDayNo(const QDate& date);

class TDatePicker : public QDateEdit {
  Q_OBJECT

 public:
  explicit TDatePicker(QWidget* parent = nullptr);

  int32_t DayNo() const { return QDateToDayNo(date()); }
  void SetDayNo(int32_t dayNo) { setDate(DayNoToQDate(dayNo)); }
};

}  // namespace qb
