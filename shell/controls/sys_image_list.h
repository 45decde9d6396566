#pragma once
// An image list over the desktop's icons: the icon of a file, of a file
// type or of a special folder by index (document and attachment icons), or
// the standard tool-bar images.

#include <QHash>
#include <QString>
#include <mutex>

#include "shell/controls/image_list.h"

class QIcon;

namespace qb {

enum class TIconSet { isSystem, isToolbar };
enum class TIconSize { isSmallIcons, isLargeIcons };

class TSysImageList : public TCustomImageList {
  Q_OBJECT

 public:
  explicit TSysImageList(QObject* owner = nullptr);

  TIconSet IconSet() const { return iconSet_; }
  void SetIconSet(TIconSet value);
  TIconSize IconSize() const { return iconSize_; }
  void SetIconSize(TIconSize value);

  // The index of the icon for a path: a special folder's own icon, an
  // existing file's or folder's icon, else (with an extension) the icon of
  // that file type; 0 (the plain document) when nothing fits. Open selects
  // the open-folder form.
  int GetFileIconIndex(const QString& path, bool open = false);

  // The identifier of a special folder (trailing separator ignored), -1
  // when the path is none.
  static int SpecialFolderId(const QString& path);

 private:
  void RebuildHandle();
  int IndexFor(const QString& key, const QIcon& icon);

  TIconSet iconSet_ = TIconSet::isSystem;
  TIconSize iconSize_ = TIconSize::isSmallIcons;
  QHash<QString, int> keys_;
};

}  // namespace qb
