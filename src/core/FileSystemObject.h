#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// File and folder tests and operations. The operations raise AppError with the classic numbers
// (52 bad name, 53 file not found, 58 already exists, 70 permission denied, 75 path/file access,
// 76 path not found) and a description naming the path.
class FileSystemObject {
public:
    // A regular file (a symbolic link counts as what it points to).
    [[nodiscard]] bool fileExists(const QString& path) const;
    [[nodiscard]] bool folderExists(const QString& path) const;

    // Whether `name` matches `pattern`, where * stands for any run of characters and ? for one.
    static bool matchesWildcard(const QString& pattern, const QString& name);
    static bool hasWildcard(const QString& text);
    // The names of the entries of `folder` that are not folders and match `pattern`, sorted.
    [[nodiscard]] QStringList matchingFiles(const QString& folder, const QString& pattern) const;

    // The last path component may hold * and ?, which delete every matching file.
    void deleteFile(const QString& path) const;
    // Replaces an existing target whole or not at all. A target ending in "/" is a folder.
    void copyFile(const QString& source, const QString& destination) const;
    // Never replaces an existing target.
    void moveFile(const QString& source, const QString& destination) const;
    void moveFolder(const QString& source, const QString& destination) const;
    // The folder with everything in it; symbolic links are removed, never followed.
    void deleteFolder(const QString& path) const;
    // One folder; its parent must exist. `mode` is narrowed by the umask.
    void createFolder(const QString& path, unsigned mode = 0777) const;
    // Merges into an existing target, replacing files of the same name.
    void copyFolder(const QString& source, const QString& destination) const;
    // Makes sure `path` is a folder that only we can use, creating it 0700. Refuses a symbolic
    // link and a folder of another user at that name; the refusal names the folder by `kind`.
    void ensurePrivateFolder(const QString& path,
                             const QString& kind = QStringLiteral("temporary folder")) const;

    enum class Access {
        Read,   // existing file
        Write,  // created 0600 when new; not truncated, so that a lock can be taken first
        // Never through a symbolic link: a new file is created 0600 and exclusively; an
        // existing one must be an ordinary file of ours with no other name.
        Append,
    };
    [[nodiscard]] std::unique_ptr<QFile> openFile(const QString& path, Access access) const;
    // An exclusive advisory lock (flock); refused with 70 while another open file holds one.
    void lockExclusive(QFile& file, const QString& path) const;
    // Writes all of `data` or raises.
    void writeAll(QFile& file, const QByteArray& data, const QString& path) const;
};
