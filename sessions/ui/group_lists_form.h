#pragma once
// "Group Lists": the children of one session with their age, class and
// group; assigns selected children to a group (an existing one, a new one
// typed in, or none), sorts by any column and prints group lists.

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

#include "core/short_string_list.h"
#include "sessions/child_infos.h"

class QComboBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QTreeView;

namespace qb {

class TChildList;
class TGroupRowsModel;
class TVyDataModule;

class TGroupListsForm : public QDialog {
  Q_OBJECT

 public:
  TGroupListsForm(TVyDataModule& gateway, QWidget* owner);
  ~TGroupListsForm() override;

  std::unique_ptr<TChildInfoList> ChildInfos;
  std::array<int, 4> ColumnWidths{180, 40, 60, 120};
  int ScaleNumerator = 10;
  TShortStringList GroupNames;
  int32_t SessionDate = 0;
  int32_t SessTypeID = 0;
  // Handed over by the caller and kept for the form's lifetime.
  std::unique_ptr<TChildList> Children;

  void SetScale(int scaleNumerator);
  // Reads the children's ages, classes and groups; a server failure passes
  // on.
  void LoadChildren();
  // The caption, the order by name and the group names; a server failure
  // passes on.
  void FormShow();

  QLabel* lblSortHint;
  QTreeView* lbxGroupList;
  QHeaderView* HeaderControl1;
  QLabel* lblAssign;
  QLabel* lblSelectGroup;
  QLabel* lblBlankHint;
  QComboBox* cboGroups;
  QPushButton* btnAssign;
  QPushButton* btnPrint;

  // The infos in list order, for tests and the drawing.
  void SortByColumn(int section);

 private:
  void btnAssignClick();
  void btnPrintClick();
  void PrintMedicalDetails(const std::string& heading, const std::vector<int32_t>& childIDs,
                           int pageOption);
  void PrintNamesListing(const std::vector<int32_t>& childIDs, int pageOption);

  TVyDataModule& gateway_;
  TGroupRowsModel* rowsModel_;
};

}  // namespace qb
