#pragma once

#include <QString>

// File and folder tests and operations. The operations raise AppError on failure.
class FileSystemObject {
public:
    bool fileExists(const QString& path) const;
    bool folderExists(const QString& path) const;
};
