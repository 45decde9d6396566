#include "platform/report/page_file_tools.h"

#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <QDir>

#include "platform/report/page.h"
#include "platform/report/report_errors.h"

namespace qb {

std::string NewQRPTempFile() {
  return NewTempPageFile("QRP", ".tmp");
}

std::string NewTempPageFile(const std::string& prefix, const std::string& extension) {
  std::string path = QDir::tempPath().toStdString() + "/" + prefix + "XXXXXX" + extension;
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back('\0');
  int fd = mkstemps(buf.data(), static_cast<int>(extension.size()));
  if (fd < 0)
    throw EQRPageFileError("Cannot create a temporary file: " + std::string(std::strerror(errno)));
  close(fd);
  return std::string(buf.data());
}

int MergeQRPFiles(const std::string& destFile, const std::vector<std::string>* fileList) {
  int result = 0;
  if (destFile.empty())
    result = -1;
  if (fileList == nullptr)
    result = -2;
  else if (fileList->empty())
    result = -3;
  if (result != 0)
    return result;

  TQRPageList dest;
  bool first = true;
  for (const std::string& name : *fileList) {
    TQRPageList source;
    source.LoadFromFile(name);
    if (first) {
      dest.PaperSize = source.PaperSize;
      dest.Orientation = source.Orientation;
      first = false;
    }
    for (int i = 1; i <= source.PageCount(); ++i)
      dest.AddPage(source.GetPage(i));
  }
  dest.SaveToFile(destFile);
  return 0;
}

bool ExtractQRPPages(const std::string& sourceFile, const std::string& destFile, int fromPage,
                     int toPage) {
  TQRPageList source;
  source.LoadFromFile(sourceFile);
  TQRPageList dest;
  dest.PaperSize = source.PaperSize;
  dest.Orientation = source.Orientation;
  for (int i = 1; i <= source.PageCount(); ++i) {
    if (fromPage == 0 || (fromPage <= i && i <= toPage))
      dest.AddPage(source.GetPage(i));
  }
  dest.SaveToFile(destFile);
  return true;
}

}  // namespace qb
