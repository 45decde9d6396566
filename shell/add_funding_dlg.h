#pragma once
// The dialog that adds a funding approval or edits one, and the two lists
// it fills: the sites and the funding types a site may hold.

#include <cstdint>
#include <functional>
#include <string>

#include "sessions/locations.h"

class QComboBox;
class QWidget;

namespace qb {

struct TFundingDlgParams {
  bool EditMode = false;
  int FontScale = 10;
  int32_t LocationID = 0;
  int32_t CareType = 0;
  std::string CCBApprovalId;  // at most 15 characters
  int32_t ApprovalDate = 0;   // day number
  const TLocations* Locations = nullptr;
  bool ChooseLocation = false;
  bool EnrolmentAdvance = false;
  std::string CCMSLoginName;  // at most 15 characters
  std::string CCMSPassword;   // clear, at most 15 characters
  int32_t Places = 0;
  // "Review Session Places" (edit mode); the form supplies it.
  std::function<void(QWidget* dlg)> ReviewSessionPlaces;
};

// The care types a site of the site's type may hold, each with its type as
// data; the position of careTypeToSelect, or -1.
int FillCareTypeCombo(QComboBox* combo, const TLocations& locations, int32_t locationID,
                      int careTypeToSelect);
// The sites' names, each with its LocationID as data; the position of
// locationID, or -1.
int FillLocationCombo(QComboBox* combo, const TLocations& locations, int32_t locationID);

bool ShowAddFundingDlg(QWidget* owner, TFundingDlgParams& params);

// Opens a session type's properties dialog. The dialog belongs to the
// sessions library, which the shell does not link: the program registers
// it, and "Review Session Places" opens the chosen type through it.
using TSessionPropsOpener = std::function<void(QWidget* owner, int32_t sessTypeID, int fontScale)>;
void RegisterSessionPropsOpener(TSessionPropsOpener opener);
const TSessionPropsOpener& SessionPropsOpener();

}  // namespace qb
