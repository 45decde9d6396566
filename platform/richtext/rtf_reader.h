#pragma once
// Reading the rich texts the server stores (RTF as a rich edit control
// writes it) into a QTextDocument.
//
// Handled: \rtf1 \ansi \ansicpg \deff, the font and colour tables, \f \fs
// \cf \b \i \ul \strike \super \sub \plain, \par \pard \line \ql \qc \qr \qj
// \li \fi \ri \sb \sa \tx \tab, bullets (\pntext and \*\pn with \pnlvlblt),
// \uc \u and \'hh (Windows-1252), the usual special characters; other
// destinations are skipped.

#include <string_view>

class QTextDocument;

namespace qb {

// True when the data starts as an RTF document does ("{\rtf").
bool IsRtfText(std::string_view data);

// Replaces the document's content with the RTF text.
void ReadRtf(std::string_view rtf, QTextDocument& doc);

// RTF is read as such; any other text is plain Windows-1252 text, one
// paragraph per line, as a rich edit control loads it.
void LoadRichText(std::string_view data, QTextDocument& doc);

}  // namespace qb
