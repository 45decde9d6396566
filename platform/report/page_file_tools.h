#pragma once
// Tools on saved page files: a new temporary page file, joining files and
// copying a page range.

#include <string>
#include <vector>

namespace qb {

// A new, empty, uniquely named file "QRP*.tmp" in the system's temporary
// folder (readable by its owner only); returns its full name.
std::string NewQRPTempFile();
// The same with a name of Prefix, six random characters and Extension
// (".qrp").
std::string NewTempPageFile(const std::string& prefix, const std::string& extension);

// Joins the page files of FileList, in order, into DestFile: 0 done, -1
// DestFile empty, -2 no list given, -3 the list is empty (the last failing
// check gives the result; nothing is written unless 0).
int MergeQRPFiles(const std::string& destFile, const std::vector<std::string>* fileList);

// Copies pages FromPage..ToPage of SourceFile (FromPage 0: every page) into
// DestFile. Always true; unreadable or unwritable files raise.
bool ExtractQRPPages(const std::string& sourceFile, const std::string& destFile, int fromPage,
                     int toPage);

}  // namespace qb
