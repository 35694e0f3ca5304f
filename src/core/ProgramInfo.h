#pragma once

#include <QString>

// What the running program knows of itself: its executable's base name, its folder, its
// build-time title, and where the files it keeps "beside itself" really go.
struct ProgramInfo {
    QString exeName;
    QString appPath;
    QString title = QStringLiteral("Arkelo");
    // An installed program's folder is not the user's: what is written beside the program (the
    // error log folder, the export file) goes to `filesPath`, and the help file is looked for in
    // `helpPath`. Empty: the program's own folder.
    QString filesPath{};
    QString helpPath{};

    [[nodiscard]] QString FilesFolder() const;
    [[nodiscard]] QString HelpFolder() const;
    // Makes sure that the files folder exists; one that stands in for the program's folder is
    // made, with any missing parents, private to the user (0700). Raises AppError.
    void MakeFilesFolder() const;

    // Read from the running executable and the environment.
    static ProgramInfo current();
    // For the executable `exe`, with `dataHome` as the user's data folder.
    static ProgramInfo ForExecutable(const QString& exe, const QString& dataHome);
    // $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static QString UserDataHome();
};
