#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

#include "core/ProgramInfo.h"
#include "core/RandomSource.h"
#include "core/UserSession.h"
#include "platform/error/AppError.h"
#include "platform/shell/ShellLauncher.h"

namespace platform {
class SettingsStore;
}  // namespace platform
class FileSystemObject;

// The program's one utility object (`goUtil`): the cipher and its seed, the users list, random
// passwords, the error log, and file, system and shell services. It works on the store and the
// program description it is given; randomness and the shell can be replaced for tests.
class clsUtil {
public:
    clsUtil(platform::SettingsStore& store, ProgramInfo program,
            std::unique_ptr<RandomSource> random = nullptr,
            std::unique_ptr<platform::ShellLauncher> shell = nullptr);
    ~clsUtil();
    clsUtil(const clsUtil&) = delete;
    clsUtil& operator=(const clsUtil&) = delete;

    // What the program runs on (not members of the original interface).
    platform::SettingsStore& store() const { return store_; }
    const ProgramInfo& program() const { return program_; }
    RandomSource& random() const { return *random_; }
    // The session whose user's preferences apply (random passwords); not owned.
    void setUserSession(UserSession* session) { session_ = session; }
    UserSession* userSession() const { return session_; }
    // The private stand-in for "C:\Temp": arkelo-<uid> under the system temporary folder.
    QString TempDir() const;

    // ---- Shared values ----
    const FileSystemObject* FSO() const { return fso_.get(); }
    qint32 MySeed() const { return mySeed_; }
    void setMySeed(qint32 plSeed) { mySeed_ = plSeed; }
    const QString& gsAppEXEName() const { return gsAppEXEName_; }
    void setGsAppEXEName(const QString& psName) { gsAppEXEName_ = psName; }
    const QString& gsMainAppEXEName() const { return gsMainAppEXEName_; }
    void setGsMainAppEXEName(const QString& psName) { gsMainAppEXEName_ = psName; }
    const QString& gsCommandString() const { return gsCommandString_; }
    void setGsCommandString(const QString& psName) { gsCommandString_ = psName; }
    const QString& gsInstallDir() const { return gsInstallDir_; }
    void setGsInstallDir(const QString& psDir) { gsInstallDir_ = psDir; }
    bool bUCText() const { return bUCText_; }
    void setBUCText(bool pbFlag) { bUCText_ = pbFlag; }

    // ---- Files ----
    bool utFileExists(const QString& strFile, bool pbDirOnly = false) const;
    QString utGetFileData(const QString& psFilePath, bool pbLock = false);
    QString utGetFilePath(const QString& psFullQualPath) const;
    QString utGetFileName(const QString& psFullQualPath) const;
    void utSaveFileData(const QString& psFilePath, const QString& psFileData,
                        const QString& psDelimeter = QString(), bool pbLock = false);

    // ---- Error log and system values ----
    QString utGetWinOSVersion() const;
    QString utGetMyComputerName() const;
    QString utGetMyUserName() const;
    QString utGetTickCount() const;

    // One-dimensional: empty elements never move; equal prefixes never swap.
    void utBubbleSort(QStringList& pvArray) const;
    // Two-dimensional, rows first, compared by column `plSortBy2dPos`.
    void utBubbleSort(std::vector<QStringList>& pvArray, int plSortBy2dPos) const;

    // File-system operations: "" on success, else the error text; they never raise.
    QString utDeleteFile(const QString& psFilePath) const;
    QString utCopyFile(const QString& psSourceFilePath, const QString& psDestFilePath) const;
    QString utMoveFile(const QString& psSourceFilePath, const QString& psDestFilePath) const;
    QString utMoveFolder(const QString& psSourceFolderPath, const QString& psDestFolderPath) const;
    QString utDeleteDir(const QString& psDirPath) const;
    QString utMakeDir(const QString& psDirPath) const;
    QString utCopyDir(const QString& psSourceDirPath, const QString& psDestDirPath) const;
    QString utGetSystemDir() const;
    bool utActiveFile(const QString& psActiveFilePath, qint32& plCurrentTry) const;

    // ---- Cipher ----
    QString Decode(const QString& psEncryptedText);
    void DecodeStr(const QString& psEncryptedText, QString& psPlainText);

    // ---- Random passwords ----
    qint32 GetRanNum0To9(qint32 plMaxNum = 9);
    QString GetRanLetterAtoZ();
    QString GetRandomSpecialCharList();
    QString GetRandomPass(qint32 plMaxLen);

    // `psPlainText` receives its trimmed text.
    QString Encode(QString& psPlainText);
    QString Encode(QString&& psPlainText) { return Encode(psPlainText); }
    void EncodeStr(QString& psPlainText, QString& psEncryptText);

    // ---- Shell and temporary copies ----
    bool utShellExecute(qint64 plHwnd = -1, const QString& pslpOperation = QStringLiteral("OPEN"),
                        const QString& pslpFile = QString(),
                        const QString& pslpParameters = QString(),
                        const QString& pslpDirectory = QStringLiteral("App.Path"),
                        qint32 plnShowCmd = 1, bool pbCreateTempFile = false,
                        bool pbUseTimeStampFileName = false, bool pbShowMessage = false,
                        const QString& psTempFileCaption = QString());
    bool CLEANUP();
    bool CreateTempDir(QString* psErrorMess = nullptr);
    bool DelTempDirFiles(const QString& psTempDir, const QString& psTempFile);

    // ---- Users list ----
    QStringList utGetUserAccounts();
    bool SaveUserAccounts(QStringList pvaryUserAccounts);
    bool utRemoveUserAccount(const QString& psUserName);
    bool utAddUserAccount(const QString& psUserName);
    bool utDoesThisUserAccountExist(const QString& psUserName, QStringList* pvAryUsers = nullptr,
                                    qint32* plPos = nullptr);

    // ---- Error log ----
    // Never raises; only a failure to write the log is shown.
    void utErrorLog(const AppError& poErr, const QString& psAppName, const QString& psClassName,
                    const QString& psProcName, bool pbShowError = false);

    // The name under which this object reports its errors.
    QString ClassName() const;

private:
    QString GetSecSeed(const QString& psBuiltInSeedText);
    qint32 GetRandomSeed();
    QString QtrStrHash(QString& psText, bool pbEncode);
    qint32 workingSeedForEncode();
    qint32 workingSeedForDecode();
    void Delete1FromArray(QStringList& pvArray, qint32 plIndex) const;
    void Add1ToArray(QStringList& pvArray, const QString& pvValue) const;
    static void SwapItems(QString& pvItem1, QString& pvItem2);
    // Records the error being re-raised in mlErrNum, msErrSource and msErrDesc.
    AppError keep(const AppError& error) const;
    // Re-raises errors leaving `body` in the replaced-description shape with `leadIn`.
    template <class Body>
    auto replacing(const char* leadIn, Body&& body) const;
    // Re-raises errors leaving `body` with this object and `heading` appended.
    template <class Body>
    auto appending(const char* heading, Body&& body) const;
    void bootstrapSeed();

    platform::SettingsStore& store_;
    ProgramInfo program_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<platform::ShellLauncher> shell_;
    std::unique_ptr<FileSystemObject> fso_;
    UserSession* session_ = nullptr;

    QString gsAppEXEName_;
    QString gsMainAppEXEName_;
    QString gsCommandString_;
    QString gsInstallDir_;
    qint32 mySeed_ = 0;
    QString msSeed;
    bool bUCText_ = false;
    // The error being re-raised; kept by const members too.
    mutable qint32 mlErrNum = 0;
    mutable QString msErrSource;
    mutable QString msErrDesc;
    QString msTempCopies;
    // Files read or written with a lock stay open, and so held, until the program ends.
    std::vector<std::unique_ptr<QFile>> heldFiles_;
};

// The program's one utility object; empty while released.
extern std::unique_ptr<clsUtil> goUtil;
