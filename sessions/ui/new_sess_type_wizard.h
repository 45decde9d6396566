#pragma once
// The "New Session Type" wizard for school-age care and unfunded session
// types: six pages asking for the site, the name (with sample types and
// their times), the standard times, the funding, the maximum attendance and
// the abbreviation. Finish creates the session type on the server.

#include <QWizard>
#include <QWizardPage>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/date_time.h"
#include "sessions/locations.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace qb {

class TVyDataModule;
class TUpDown;

// The sessions page's name operations, handed to the wizard.
struct TSessTypeNames {
  std::function<void(std::vector<std::string>& list)> ListSessTypeNames;
  // Ignoring case, among every session type of every site.
  std::function<bool(const std::string& name)> NameExists;
};

// What the pages fill in; zero at the start.
struct TWizardRec {
  int32_t LocationID = 0;
  std::string Name;  // at most 25 characters entered
  TDateTime StartTime = 0, EndTime = 0;
  uint8_t CareType = 0;  // 0 not funded, 1 ASC, 2 BSC, 3 VAC
  bool CareTypeChosen = false;
  int16_t MaxAttend = 0;
  std::string AbbrevName;  // at most 5 characters entered
  TSessTypeNames Names;
  std::unique_ptr<TLocations> Sites;
  bool MultiSite = false;
};

class TNewSessTypeWizard : public QWizard {
  Q_OBJECT

 public:
  enum : int {
    LOCATIONPAGE,
    SESSNAMEPAGE,
    SESSTIMINGSPAGE,
    FUNDINGPAGE,
    MAXATTENDPAGE,
    ABBREVNAMEPAGE
  };
  static constexpr int kHelpTopic = 4001;

  TNewSessTypeWizard(QWidget* owner, TWizardRec& rec);

  // Opens on the name page unless the service has more than one site of
  // type 1 or 3; the location page stays reachable by Back.
  void Start();

  TWizardRec& Rec() { return rec_; }

 private:
  TWizardRec& rec_;
};

// Runs the wizard modally; the new session type's id, or 0 when cancelled.
int32_t RunNewSessTypeWizard(QWidget* owner, TVyDataModule& gateway, TSessTypeNames names);

}  // namespace qb
