#pragma once
// Message bodies edited as rich text, turned into the HTML part of an
// e-mail: one HTML line per text line, character formatting as FONT and
// B/I/U/S tags, alignment on DIVs, bullet paragraphs as a list.

#include <string>
#include <vector>

class QTextDocument;

namespace qb {

// Clears output and fills it with an HTML 4.0 document of the text; output
// stays empty when the document holds no text.
void RichEditToHTML(const QTextDocument& doc, std::vector<std::string>& output);

// In each line holding ".com.au", the web address around its first
// occurrence becomes a link (with "http://" in front of the target when the
// address has no scheme).
void AddHTMLLinks(std::vector<std::string>& lines);

}  // namespace qb
