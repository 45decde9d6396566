#pragma once
// Where the data server is and which proxy to use: the two File menu
// dialogs (templates CONNECTIONPROPSDLG and PROXYPROPSDLG) and the commands
// that save what they return in section [Server] of the settings file.

#include <cstdint>
#include <string>

#include "shell/controls/template_dialog.h"

class QComboBox;
class QLineEdit;

namespace qb {

class TVyDataModule;

struct TConnectionParams {
  std::string Host;  // at most 63 characters
  uint16_t Port = 1024;
  bool SSL = false;
};

struct TProxyParams {
  std::string Address;  // at most 63 characters each
  std::string UserName;
  std::string Password;
  uint16_t Port = 8080;
};

class TConnectionPropsDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TConnectionPropsDlg(QWidget* owner, TConnectionParams& params);

 private:
  void PrefixChanged();
  void OkClick();

  TConnectionParams& params_;
  QComboBox* prefix_;
  QLineEdit* host_;
  QLineEdit* port_;
};

class TProxyPropsDlg : public TTemplateDialog {
  Q_OBJECT

 public:
  TProxyPropsDlg(QWidget* owner, TProxyParams& params);

 private:
  void OkClick();

  TProxyParams& params_;
  QLineEdit* address_;
  QLineEdit* port_;
  QLineEdit* userName_;
  QLineEdit* password_;
};

// True when the dialog ended with OK; the record then holds the edits.
bool ShowConnectionPropsDlg(QWidget* owner, TConnectionParams& params);
bool ShowProxySettingsDlg(QWidget* owner, TProxyParams& params);

// "Connection Properties..": asks, saves and makes the gateway reload. True
// when something was saved, so the caller checks the server and logs on
// again. An HTTPS host outside [Server] HostedSSLDomain is refused (an empty
// domain accepts every host).
bool EditConnectionProperties(QWidget* owner, QWidget* messageOwner, TVyDataModule& gateway);

// "Proxy Settings..": asks and saves; the gateway keeps its proxy until the
// program starts again, which the user is told.
bool EditProxySettings(QWidget* owner, TVyDataModule& gateway);

}  // namespace qb
