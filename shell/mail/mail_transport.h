#pragma once
// The one rule by which every sender picks its mail transport, and the
// batch that opens, renews and finally closes the chosen session.

#include <memory>

#include "shell/controls/recordset_source.h"
#include "shell/mail/mapi_session.h"
#include "shell/mail/smtp_settings.h"

class QWidget;

namespace qb {

enum class TMailTransport { mtSMTP, mtExtendedMAPI, mtSimpleMAPI };

// SMTP when the service uses it (settings then loaded into a zeroed
// record), else the extended interface when it serves the default mail
// client, else the simple one. Without an option source (no service
// selected) SMTP is not considered.
TMailTransport ChooseMailTransport(const TRecordsetSource& options, TSMTPSettings& settings);

// One sender's batch on the user-interface thread. Open chooses and
// prepares the transport and creates the session; NewMessage creates a
// message of the same transport, first replacing an SMTP session whose
// limit is reached. The destructor frees the session, shuts the extended
// interface down and restores the cursor, whatever happened.
class TMailBatch {
 public:
  TMailBatch(QWidget* parentWnd, TRecordsetSource options);
  ~TMailBatch();
  TMailBatch(const TMailBatch&) = delete;
  TMailBatch& operator=(const TMailBatch&) = delete;

  // False when the extended interface could not be initialised: the
  // failure box has been shown and nothing may be sent.
  bool Open();
  std::unique_ptr<TMapiMessageAbstract> NewMessage();

  TMailTransport Transport() const { return transport_; }
  TMapiSessionAbstract* Session() const { return session_.get(); }
  // The settings SMTP was chosen with; zeroed for the other transports.
  const TSMTPSettings& Settings() const { return settings_; }

 private:
  void CreateSession();

  QWidget* parentWnd_;
  TRecordsetSource options_;
  TMailTransport transport_ = TMailTransport::mtSimpleMAPI;
  TSMTPSettings settings_;
  std::unique_ptr<TMapiSessionAbstract> session_;
  bool mapiInitialized_ = false;
  bool cursorShown_ = false;
};

// Creates the message class of the session's transport.
std::unique_ptr<TMapiMessageAbstract> CreateMailMessage(TMailTransport transport,
                                                        TMapiSessionAbstract& session);

}  // namespace qb
