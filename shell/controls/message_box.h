#pragma once
// Message boxes of the shared dialogs and controls: the platform's flags
// (MB_ buttons and icons) and results (ID values), and the message-table
// texts these controls show.

#include <QString>

class QWidget;

namespace qb {

// Message-table entries shown by the shared controls.
constexpr int kMsgInvalidInput = 2;    // completeness check of a masked edit
constexpr int kMsgDateIncomplete = 6;  // date range dialog
constexpr int kMsgCaptionInvalidDate = 236;

QString ControlMessageText(int id);

// A modal box owned by owner; the result is the ID of the button pressed.
int ShowMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned flags);

}  // namespace qb
