#include "shell/mail/mail_transport.h"

#include <QApplication>
#include <QCursor>

#include "platform/mapi/extended_mapi.h"
#include "platform/msgbox/message_box.h"
#include "shell/mail/mapix_session.h"
#include "shell/mail/smapi_session.h"
#include "shell/mail/smtp_session.h"

namespace qb {

namespace {

constexpr int kTextUnableToSend = 364;
constexpr int kCaptionMapiInitFailure = 363;

}  // namespace

TMailTransport ChooseMailTransport(const TRecordsetSource& options, TSMTPSettings& settings) {
  if (options && IsSMTPEnabled(options)) {
    settings = TSMTPSettings{};
    LoadSMTPSettings(options, settings);
    return TMailTransport::mtSMTP;
  }
  return IsOutlookDefaultMail() ? TMailTransport::mtExtendedMAPI : TMailTransport::mtSimpleMAPI;
}

std::unique_ptr<TMapiMessageAbstract> CreateMailMessage(TMailTransport transport,
                                                        TMapiSessionAbstract& session) {
  switch (transport) {
    case TMailTransport::mtSMTP:
      return std::make_unique<TSMTPMessage>(session);
    case TMailTransport::mtExtendedMAPI:
      return std::make_unique<TMapixMessage>(session);
    case TMailTransport::mtSimpleMAPI:
      break;
  }
  return std::make_unique<TSMapiMessage>(session);
}

TMailBatch::TMailBatch(QWidget* parentWnd, TRecordsetSource options)
    : parentWnd_(parentWnd), options_(std::move(options)) {}

TMailBatch::~TMailBatch() {
  session_.reset();
  if (mapiInitialized_) {
    mapi::ExtendedMapi().Uninitialize();
  }
  if (cursorShown_) {
    QApplication::restoreOverrideCursor();
  }
}

bool TMailBatch::Open() {
  transport_ = ChooseMailTransport(options_, settings_);
  if (transport_ == TMailTransport::mtExtendedMAPI) {
    if (mapi::ExtendedMapi().Initialize() != mapi::S_OK) {
      MsgBoxIds(parentWnd_, kTextUnableToSend, kCaptionMapiInitFailure, MB_ICONERROR);
      return false;
    }
    mapiInitialized_ = true;
  }
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  cursorShown_ = true;
  CreateSession();
  return true;
}

void TMailBatch::CreateSession() {
  session_.reset();
  switch (transport_) {
    case TMailTransport::mtSMTP:
      session_ = std::make_unique<TSMTPSession>(parentWnd_, settings_);
      break;
    case TMailTransport::mtExtendedMAPI:
      session_ = std::make_unique<TMapixSession>(parentWnd_);
      break;
    case TMailTransport::mtSimpleMAPI:
      session_ = std::make_unique<TSMapiSession>(parentWnd_);
      break;
  }
}

std::unique_ptr<TMapiMessageAbstract> TMailBatch::NewMessage() {
  if (transport_ == TMailTransport::mtSMTP && session_->LimitReached()) {
    CreateSession();
  }
  return CreateMailMessage(transport_, *session_);
}

}  // namespace qb
