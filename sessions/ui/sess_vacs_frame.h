#pragma once
// The "Sess Vacancies" page: for one session type, week by week from four
// weeks back to a year ahead, each weekday's free places, children on the
// casual waiting list or places offered, one tab each. The page is
// read-only.
//
// A TSessVacsWeeksThread reads the weeks into a list of its own, which
// reaches the page by a posted message (WM_VACSWEEKS) and is then the
// shown list. The list view is virtual: it asks the page for each row it
// draws, and gets none while the shown list is being replaced. A load of a
// session type no longer chosen, or stopped early, is dropped and followed
// by a load of the chosen one. The page stops its loads and waits for them
// before it is freed.

#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sessions/sess_vacs_weeks.h"
#include "shell/page_frame.h"

class QComboBox;
class QPushButton;
class QTabBar;
class QTreeView;

namespace qb {

class TSessVacsModel;
class TVyDataModule;

class TSessVacsFrame : public TPageFrame {
  Q_OBJECT

 public:
  TSessVacsFrame(QWidget* owner, TVyDataModule& gateway);
  ~TSessVacsFrame() override;

  QTabBar* tabctlSessVacs;
  QComboBox* cboSessTypes;
  QPushButton* btnSessProps;
  QTreeView* lvwSessVacs;
  QPushButton* btnEditPlaces;

  // The selected tab (a TSessVacsView).
  int ViewIndex = svVacancies;
  int32_t SessTypeID = 0;
  int32_t StartDate = 0;
  int32_t EndDate = 0;
  // A load runs.
  bool Loading = false;
  bool ShowingError = false;
  std::string LastError;
  // The list view asks for no rows meanwhile.
  bool Replacing = false;

  void Activate(HWND ownerWnd) override;

  // The shown weeks; null until the first load ends.
  const TSessVacsWeeksList* Weeks() const { return weeks_.get(); }
  // The running loads, oldest first.
  int RunningLoads() const { return static_cast<int>(threads_.size()); }

  void cboSessTypesSelect(int index);
  void tabctlSessVacsChange(int index);
  void btnSessPropsClick();
  void btnEditPlacesClick();
  // The row's texts: the week's Monday, then Monday to Friday by ViewIndex.
  // False while Replacing or beyond the shown list.
  bool lvwSessVacsData(int row, QStringList& texts) const;

 protected:
  bool event(QEvent* event) override;

 private:
  QWidget* OwnerWidget();
  void StartLoad();
  void LoadDone(TSessVacsWeeksThread* thread);
  // A load of the session type runs and was not told to stop.
  bool LoadRunningFor(int32_t sessTypeID) const;
  void WMShowWeeks(std::unique_ptr<TSessVacsWeeksList> weeks);
  void WMShowError();

  TVyDataModule& gateway_;
  TSessVacsModel* model_;
  std::unique_ptr<TSessVacsWeeksList> weeks_;
  std::vector<std::unique_ptr<TSessVacsWeeksThread>> threads_;
};

}  // namespace qb
