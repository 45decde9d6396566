#pragma once
// The "Term Dates" form: the service's terms, term breaks and day-care
// periods on up to three tabs (by the care types of its funding approvals),
// with commands to start a calendar from the state's presets, insert
// earlier periods, change a period's days and delete the earliest period.

#include <QDialog>
#include <QWidget>
#include <vector>

#include "sessions/terms_list.h"

class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qb {

class TVyDataModule;

// One tab's list of periods of one type.
class TTermDatesFrame : public QWidget {
  Q_OBJECT

 public:
  explicit TTermDatesFrame(QWidget* parent) : TTermDatesFrame(parent, QStringLiteral("Term")) {}

  virtual char PeriodChar() const { return 'T'; }
  TTermsList& DatesList() { return datesList_; }

  // One line per period in list order; with more than 11 the last is
  // scrolled into view.
  void FillList();
  // The line's index (its period's index in DatesList), -1 when none is
  // selected.
  int SelectedIndex() const;

  QTreeWidget* lvwDates;

 protected:
  TTermDatesFrame(QWidget* parent, const QString& numberCaption);

 private:
  TTermsList datesList_;
};

class TBreakDatesFrame : public TTermDatesFrame {
  Q_OBJECT

 public:
  explicit TBreakDatesFrame(QWidget* parent) : TTermDatesFrame(parent, QStringLiteral("Term")) {}
  char PeriodChar() const override { return 'B'; }
};

class TPeriodDatesFrame : public TTermDatesFrame {
  Q_OBJECT

 public:
  explicit TPeriodDatesFrame(QWidget* parent) : TTermDatesFrame(parent, QStringLiteral("Qtr")) {}
  char PeriodChar() const override { return 'P'; }
};

// A period's line: "Mon 5-Mar-15" for a day.
QString PeriodDayText(int32_t dayNo);

class TfrmTermDates : public QDialog {
  Q_OBJECT

 public:
  TfrmTermDates(QWidget* owner, TVyDataModule& gateway, int scale);

  // Creates the tabs the funding asks for and loads their periods.
  void FormShow();

  TTermDatesFrame* ActiveFrame() const;
  const std::vector<TTermDatesFrame*>& Frames() const { return frames_; }

  QTabWidget* PageControl1;
  QPushButton* NewTermDates;
  QPushButton* EditTermDates;
  QPushButton* DeleteTermDates;

 private:
  void AddTab(TTermDatesFrame* frame, const QString& caption);
  void NewTermDatesClick();
  void EditTermDatesClick();
  void DeleteTermDatesClick();

  TVyDataModule& gateway_;
  int scale_;
  std::vector<TTermDatesFrame*> frames_;
};

// Runs the form modally, scaled by scale / 10.
void ShowTermDatesForm(QWidget* owner, TVyDataModule& gateway, int scale);

}  // namespace qb
