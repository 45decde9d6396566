/*
 * Turns paths into indexes of an image list that fills on demand. GetFileIconIndex chooses a text
 * key and an icon, and IndexFor returns the index already held for that key or appends a new
 * picture. Changing the icon set or size runs RebuildHandle, which empties the list and its keys,
 * so indexes obtained earlier must be asked for again. In the system set the plain document goes
 * in first, which is why the fallbacks can return 0.
 */
#include "shell/controls/sys_image_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStyle>
#include <map>

namespace qb {

namespace {

struct SpecialFolder {
  QStandardPaths::StandardLocation location;
  int id;
  const char* iconName;
};

// The desktop's special folders with the identifiers callers know them by.
constexpr SpecialFolder kSpecialFolders[] = {
    {QStandardPaths::DesktopLocation, 0, "user-desktop"},
    {QStandardPaths::DocumentsLocation, 5, "folder-documents"},
    {QStandardPaths::MusicLocation, 13, "folder-music"},
    {QStandardPaths::MoviesLocation, 14, "folder-videos"},
    {QStandardPaths::FontsLocation, 20, "folder"},
    {QStandardPaths::AppDataLocation, 26, "folder"},
    {QStandardPaths::TempLocation, 32, "folder"},
    {QStandardPaths::HomeLocation, 40, "user-home"},
    {QStandardPaths::PicturesLocation, 39, "folder-pictures"},
    {QStandardPaths::ApplicationsLocation, 2, "folder"},
    {QStandardPaths::DownloadLocation, 55, "folder-download"},
};

// Gives paths one comparable form: "/Home/Docs//" becomes "/home/docs". The size test keeps a lone
// "/" from being cut to nothing.
QString FolderKey(QString path) {
  while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))) {
    path.chop(1);
  }
  return path.toLower();
}

// Built once per program, under a lock: sorted, case-insensitive, no
// duplicates (the first identifier of a path wins).
const std::map<QString, const SpecialFolder*>& SpecialFolderTable() {
  static std::once_flag once;
  static std::map<QString, const SpecialFolder*> table;
  std::call_once(once, [] {
    for (const SpecialFolder& f : kSpecialFolders) {
      const QString path = QStandardPaths::writableLocation(f.location);
      // Folders that are undefined or absent when the table is built stay out of it, and are then
      // treated like ordinary paths.
      if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // emplace leaves an existing entry alone: if documents and home are the same directory, id
        // 5 stays and 40 is dropped, because documents comes earlier in the array.
        table.emplace(FolderKey(path), &f);
      }
    }
  });
  return table;
}

// Shared by all lists, because the probe file's name depends only on the extension and two threads
// could otherwise create and remove the same file.
std::mutex& TempFileLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

TSysImageList::TSysImageList(QObject* owner) : TCustomImageList(QSize(16, 16), owner) {
  RebuildHandle();
}

void TSysImageList::SetIconSet(TIconSet value) {
  iconSet_ = value;
  RebuildHandle();
}

void TSysImageList::SetIconSize(TIconSize value) {
  iconSize_ = value;
  RebuildHandle();
}

void TSysImageList::RebuildHandle() {
  const int side = iconSize_ == TIconSize::isSmallIcons ? 16 : 32;
  // Has to be set before any IndexFor call, which renders at this size.
  size_ = QSize(side, side);
  images_.clear();
  keys_.clear();
  QStyle* style = QApplication::style();
  if (iconSet_ == TIconSet::isToolbar) {
    // The standard, view and history tool-bar images of the style.
    for (int sp = QStyle::SP_TitleBarMenuButton;
         sp <= static_cast<int>(QStyle::SP_RestoreDefaultsButton); ++sp) {
      // Each value gets an entry, blank if the style has no icon, so an image's index equals its
      // sp minus the first one.
      IndexFor(QString::number(sp), style->standardIcon(static_cast<QStyle::StandardPixmap>(sp)));
    }
  } else {
    IndexFor(QStringLiteral("document"), QFileIconProvider().icon(QFileIconProvider::File));
  }
  // IndexFor also emits this for each image added, so listeners can run while the list is still
  // filling; this last signal comes when it is complete.
  Q_EMIT Changed();
}

int TSysImageList::IndexFor(const QString& key, const QIcon& icon) {
  // The key need not contain the size, since a size change clears all keys.
  const auto found = keys_.constFind(key);
  if (found != keys_.constEnd()) {
    return *found;
  }
  QPixmap image = icon.pixmap(size_);
  // A blank picture stands in for a missing one, so the key still gets an index of its own.
  if (image.isNull()) {
    image = QPixmap(size_);
    image.fill(Qt::transparent);
  }
  images_.push_back(image);
  const int index = Count() - 1;
  keys_.insert(key, index);
  Q_EMIT Changed();
  return index;
}

int TSysImageList::SpecialFolderId(const QString& path) {
  const auto& table = SpecialFolderTable();
  const auto it = table.find(FolderKey(path));
  return it == table.end() ? -1 : it->second->id;
}

int TSysImageList::GetFileIconIndex(const QString& path, bool open) {
  if (path.isEmpty()) {
    return 0;
  }
  const auto& table = SpecialFolderTable();
  const auto special = table.find(FolderKey(path));
  // Tested before the ordinary folder case, so a special folder keeps its own icon and the open
  // flag has no effect on it.
  if (special != table.end()) {
    const QString name = QString::fromLatin1(special->second->iconName);
    return IndexFor(QStringLiteral("special:") + QString::number(special->second->id),
                    QIcon::fromTheme(name, QFileIconProvider().icon(QFileIconProvider::Folder)));
  }
  const QFileInfo info(path);
  QMimeDatabase mimes;
  if (info.exists()) {
    if (info.isDir()) {
      return IndexFor(
          open ? QStringLiteral("folder-open") : QStringLiteral("folder"),
          QIcon::fromTheme(open ? QStringLiteral("folder-open") : QStringLiteral("folder"),
                           QFileIconProvider().icon(QFileIconProvider::Folder)));
    }
    const QMimeType type = mimes.mimeTypeForFile(info);
    // Keyed by MIME type, so two PNG files share the one entry "image/png", drawn from whichever
    // was asked for first.
    return IndexFor(type.name(), QFileIconProvider().icon(info));
  }
  const QString suffix = info.suffix();
  if (suffix.isEmpty()) {
    return 0;
  }
  // The path does not exist here, so only the name can be matched, not the content.
  const QMimeType type = mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
  if (type.isValid() && !type.isDefault()) {
    return IndexFor(type.name(),
                    QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())));
  }
  // An unknown type: ask for the icon of an empty file of that extension.
  std::lock_guard<std::mutex> guard(TempFileLock());
  const QString temp = QDir(QDir::tempPath()).filePath(QStringLiteral("sil.") + suffix);
  QFile file(temp);
  if (!file.open(QIODevice::WriteOnly)) {
    return 0;
  }
  file.close();
  const int index = IndexFor(QStringLiteral("ext:") + suffix.toLower(),
                             QFileIconProvider().icon(QFileInfo(temp)));
  // Removed only after IndexFor has rendered the icon, so the file exists for as long as the
  // provider may need it.
  QFile::remove(temp);
  return index;
}

}  // namespace qb
