#pragma once
// The about box: program, server and data versions, this computer's
// identifier, the measured transfer rate and the support contacts for the
// service's state.

#include <QDialog>
#include <string>
#include <vector>

class QLabel;
class QListWidget;

namespace qb {

class TVyDataModule;

struct TSupportContact {
  std::string Text;
  std::vector<int> States;  // the state numbers it serves
};

// The support contacts, in the order shown.
const std::vector<TSupportContact>& SupportContacts();

class TAboutBox : public QDialog {
  Q_OBJECT

 public:
  TAboutBox(TVyDataModule& gateway, QWidget* parent);

  QLabel* lblVersion;
  QLabel* lblServerVersion;
  QLabel* lblDataID;
  QLabel* lblComputerID;
  QLabel* lblTransferRate;
  QLabel* lblFontSize;
  QLabel* Label1;
  QLabel* Label6;
  QListWidget* lbxPhoneNos;
  int ScaleNum = 10;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace qb
