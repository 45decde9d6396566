#include "shell/connection_dialogs.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <functional>

#include "core/settings_file.h"
#include "platform/msgbox/message_box.h"
#include "server/proxy_password.h"
#include "server/vy_data_module.h"
#include "shell/controls/dialog_items.h"

namespace qb {

namespace {

constexpr int kMaxText = 63;
const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");
const QString kNoPrefixNote =
    QStringLiteral("DO NOT include prefixes (eg. \"http://\" or \"\\\\\")");

constexpr const char* kSslRefusedText =
    "https:// is only supported for Quillaby hosted sites.\r\nNo other Dravo Data Server hosts "
    "are known to support SSL.\r\n\r\nNo Connection Properties changes were saved.";
constexpr const char* kSslRefusedCaption = "SSL Not Available for Host";
constexpr int kRestartNeededText = 159;
constexpr int kRestartNeededCaption = 158;

QLabel* AddLabel(QWidget* parent, int id, const QString& text) {
  auto* label = new QLabel(text, parent);
  SetDlgItemId(label, id);
  return label;
}

QLineEdit* AddEdit(QWidget* parent, int id, const std::string& text, int maxLength) {
  auto* edit = new QLineEdit(parent);
  SetDlgItemId(edit, id);
  edit->setMaxLength(maxLength);
  edit->setText(QString::fromStdString(text));
  return edit;
}

QLineEdit* AddPortEdit(QWidget* parent, int id) {
  auto* edit = new QLineEdit(parent);
  SetDlgItemId(edit, id);
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  return edit;
}

// The note under the address, in a smaller face than the dialog's.
QLabel* AddNote(QWidget* parent) {
  QLabel* note = AddLabel(parent, 106, kNoPrefixNote);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  note->setFont(font);
  return note;
}

// Digits as an unsigned number kept in 16 bits, as the port field is.
uint16_t PortNumber(const QLineEdit* edit) {
  uint32_t value = 0;
  for (QChar c : edit->text()) {
    value = value * 10 + static_cast<uint32_t>(c.digitValue());
  }
  return static_cast<uint16_t>(value);
}

std::string Cut(const QString& text) {
  return text.left(kMaxText).toStdString();
}

QPushButton* AddButton(QWidget* parent, int id, const QString& text) {
  auto* button = new QPushButton(text, parent);
  SetDlgItemId(button, id);
  return button;
}

// Rows a dialog adds to the shared frame.
using TFrameRows = std::function<void(QGroupBox* frame, QGridLayout* grid)>;

struct TServerFrame {
  QLineEdit* Port;
  QPushButton* Ok;
  QPushButton* Cancel;
};

// The layout both dialogs share: a frame with the address prompt, the
// dialog's address row, the note, the port and the dialog's further rows,
// then OK and Cancel under the frame. Controls are made in tab order.
TServerFrame BuildServerFrame(QDialog* dlg, const QString& addressPrompt,
                              const TFrameRows& addressRow, const QString& portPrompt,
                              const TFrameRows& moreRows) {
  auto* frame = new QGroupBox(dlg);
  SetDlgItemId(frame, 100);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(AddLabel(frame, 101, addressPrompt), 0, 0, 1, 2);
  addressRow(frame, grid);
  grid->addWidget(AddNote(frame), 2, 0, 1, 2);
  grid->addWidget(AddLabel(frame, 103, portPrompt), 3, 0);
  QLineEdit* port = AddPortEdit(frame, 104);
  grid->addWidget(port, 3, 1);
  if (moreRows) {
    moreRows(frame, grid);
  }

  QPushButton* ok = AddButton(dlg, 105, QStringLiteral("OK"));
  QPushButton* cancel = AddButton(dlg, 2, QStringLiteral("Cancel"));
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(dlg);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  return {port, ok, cancel};
}

}  // namespace

TConnectionPropsDlg::TConnectionPropsDlg(QWidget* owner, TConnectionParams& params)
    : TTemplateDialog(owner, QStringLiteral("Server Connection Properties"), 10, 0),
      params_(params) {
  setObjectName(QStringLiteral("CONNECTIONPROPSDLG"));
  const TServerFrame block = BuildServerFrame(
      this, QStringLiteral("Data Server Address: Enter machine name, IP address, or host name:"),
      [&](QGroupBox* frame, QGridLayout* grid) {
        prefix_ = new QComboBox(frame);
        SetDlgItemId(prefix_, 107);
        prefix_->addItems({kHttp, kHttps});
        host_ = AddEdit(frame, 102, params.Host, kMaxText);
        grid->addWidget(prefix_, 1, 0);
        grid->addWidget(host_, 1, 1);
      },
      QStringLiteral("Data Server Port:"), nullptr);
  port_ = block.Port;
  port_->setAlignment(Qt::AlignCenter);
  port_->setText(QString::number(params.Port));
  prefix_->setCurrentIndex(params.SSL ? 1 : 0);
  PrefixChanged();
  connect(prefix_, &QComboBox::currentIndexChanged, this, &TConnectionPropsDlg::PrefixChanged);
  connect(block.Ok, &QPushButton::clicked, this, &TConnectionPropsDlg::OkClick);
  connect(block.Cancel, &QPushButton::clicked, this, &TConnectionPropsDlg::reject);
}

void TConnectionPropsDlg::PrefixChanged() {
  const bool ssl = prefix_->currentText() == kHttps;
  port_->setText(QString::number(ssl ? 443 : params_.Port));
  port_->setEnabled(!ssl);
}

void TConnectionPropsDlg::OkClick() {
  params_.Host = Cut(host_->text());
  params_.Port = PortNumber(port_);
  params_.SSL = prefix_->currentText() == kHttps;
  EndDialog(1);
}

TProxyPropsDlg::TProxyPropsDlg(QWidget* owner, TProxyParams& params)
    : TTemplateDialog(owner, QStringLiteral("Proxy Settings"), 10, 0), params_(params) {
  setObjectName(QStringLiteral("PROXYPROPSDLG"));
  const TServerFrame block = BuildServerFrame(
      this, QStringLiteral("Proxy Server Address: Enter machine name, IP address, or host name:"),
      [&](QGroupBox* frame, QGridLayout* grid) {
        address_ = AddEdit(frame, 102, params.Address, kMaxText);
        grid->addWidget(address_, 1, 0, 1, 2);
      },
      QStringLiteral("Proxy Port (optional):"),
      [&](QGroupBox* frame, QGridLayout* grid) {
        grid->addWidget(AddLabel(frame, 107, QStringLiteral("User Name:")), 4, 0);
        userName_ = AddEdit(frame, 108, params.UserName, kMaxText);
        grid->addWidget(userName_, 4, 1);
        grid->addWidget(AddLabel(frame, 109, QStringLiteral("Password:")), 5, 0);
        password_ = AddEdit(frame, 110, params.Password, kMaxText);
        password_->setEchoMode(QLineEdit::Password);
        grid->addWidget(password_, 5, 1);
      });
  port_ = block.Port;
  port_->setMaxLength(5);
  port_->setText(QString::number(params.Port));
  connect(block.Ok, &QPushButton::clicked, this, &TProxyPropsDlg::OkClick);
  connect(block.Cancel, &QPushButton::clicked, this, &TProxyPropsDlg::reject);
}

void TProxyPropsDlg::OkClick() {
  params_.Address = Cut(address_->text());
  params_.Port = PortNumber(port_);
  params_.UserName = Cut(userName_->text());
  params_.Password = Cut(password_->text());
  EndDialog(1);
}

bool ShowConnectionPropsDlg(QWidget* owner, TConnectionParams& params) {
  TConnectionPropsDlg dlg(owner, params);
  return dlg.Execute() == 1;
}

bool ShowProxySettingsDlg(QWidget* owner, TProxyParams& params) {
  TProxyPropsDlg dlg(owner, params);
  return dlg.Execute() == 1;
}

bool EditConnectionProperties(QWidget* owner, QWidget* messageOwner, TVyDataModule& gateway) {
  const TVyDataModule::TConnectionSettings current = gateway.Connection();
  TConnectionParams params{current.HostName.substr(0, kMaxText), current.Port, current.SSL};
  if (!ShowConnectionPropsDlg(owner, params)) {
    return false;
  }
  if (params.SSL &&
      params.Host.find(ReadSettingString("Server", "HostedSSLDomain", "")) == std::string::npos) {
    MessageBox(messageOwner, kSslRefusedText, kSslRefusedCaption, MB_OK | MB_ICONWARNING);
    return false;
  }
  WriteSettingString("Server", "HostName", params.Host, "127.0.0.1");
  WriteSettingString("Server", "Port", std::to_string(params.Port), "1024");
  WriteSettingString("Server", "SSL", params.SSL ? "1" : "0", "0");
  gateway.LoadConnectionSettings();
  return true;
}

bool EditProxySettings(QWidget* owner, TVyDataModule& gateway) {
  const TVyDataModule::TConnectionSettings current = gateway.Connection();
  TProxyParams params{current.ProxyAddr.substr(0, kMaxText),
                      current.ProxyUserName.substr(0, kMaxText),
                      current.ProxyPassword.substr(0, kMaxText), current.ProxyPort};
  if (!ShowProxySettingsDlg(owner, params)) {
    return false;
  }
  WriteSettingString("Server", "ProxyAddr", params.Address, "");
  WriteSettingString("Server", "ProxyPort", std::to_string(params.Port), "8080");
  WriteSettingString("Server", "ProxyUserName", params.UserName, "");
  WriteProxyPassword(params.Password);
  MsgBoxIds(nullptr, kRestartNeededText, kRestartNeededCaption, MB_OK | MB_ICONINFORMATION);
  return true;
}

}  // namespace qb
