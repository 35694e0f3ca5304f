#include "core/FileSystemObject.h"

#include <QFileInfo>

bool FileSystemObject::fileExists(const QString& path) const { return QFileInfo(path).isFile(); }

bool FileSystemObject::folderExists(const QString& path) const { return QFileInfo(path).isDir(); }
