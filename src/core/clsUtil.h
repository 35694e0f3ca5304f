#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

#include "core/KeyedCollection.h"
#include "core/ProgramInfo.h"
#include "core/RandomSource.h"
#include "core/UserSession.h"
#include "platform/error/AppError.h"
#include "platform/shell/ShellLauncher.h"

namespace platform {
class SettingsStore;
class ReportList;
class Form;
}  // namespace platform
class CryptKeyMemo;
class FileSystemObject;
class QComboBox;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;
class VirtualKeyPresser;

// The program's one utility object (`goUtil`): the cipher and its seed, the users list, random
// passwords, the error log, and file, system and shell services. It works on the store and the
// program description it is given; randomness and the shell can be replaced for tests.
class clsUtil : public std::enable_shared_from_this<clsUtil> {
public:
    clsUtil(platform::SettingsStore& store, ProgramInfo program,
            std::unique_ptr<RandomSource> random = nullptr,
            std::unique_ptr<platform::ShellLauncher> shell = nullptr);
    ~clsUtil();
    clsUtil(const clsUtil&) = delete;
    clsUtil& operator=(const clsUtil&) = delete;

    // What the utility runs on, for the code that needs it directly.
    platform::SettingsStore& store() const { return store_; }
    // What the key finder remembers of enciphered sections' names.
    CryptKeyMemo& cryptKeyMemo() const { return *cryptKeyMemo_; }
    const ProgramInfo& program() const { return program_; }
    RandomSource& random() const { return *random_; }
    // The session whose user's preferences apply (random passwords); not owned.
    void setUserSession(UserSession* session) { session_ = session; }
    UserSession* userSession() const { return session_; }
    // The private stand-in for "C:\Temp": arkelo-<uid> under the system temporary folder, or
    // under the user's private folder when another user could create names there (the shared
    // /tmp); that one may be made on the way. Raises AppError when it cannot be.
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

    // The seeds under which Encode and Decode work now. The first cipher call of a run sets up
    // the seed, with Encode's and Decode's errors. Window thread only.
    qint32 EncodeSeed();
    qint32 DecodeSeed();
    // Encode and Decode under an explicit seed: the same texts and errors, but this object's
    // state is neither read nor written (the error is not kept), so any thread may call them at
    // once, each with a RandomSource of its own.
    QString EncodeWithSeed(const QString& psPlainText, qint32 plSeed, RandomSource& random) const;
    QString DecodeWithSeed(const QString& psEncryptedText, qint32 plSeed) const;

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

    // ---- Machine-wide values and remembering file dialogs ----
    // Machine-wide text values under the key path `psSection`\`psAPP`; an absent or empty
    // value, or a store that cannot be read, gives `pvDefault`.
    QString utGetSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                         const QString& pvDefault = QString()) const;
    // A write without the right to change the machine-wide values fails silently.
    void utSaveSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                       const QString& psSetting) const;
    // The enciphered setting of the per-user store; keeps the corrupt-data signal.
    QString utGetCryptSetting(const QString& psAPP, const QString& psSection, const QString& psKey,
                              const QString& pvDefault = QString());
    // modUtil::GetPath with the same arguments.
    QString utGetPath(const QString& psAppEXEName, const QString& psName, const QString& psMess,
                      const QString& psFileMess, const QString& psDeFaultPath, qint64 plHwnd,
                      const QString& psFilter = QString(), QString* psSelFile = nullptr,
                      qint32 plFlags = 0, bool pbCenterForm = true, bool pbShowOpen = true) const;

private:
    QString GetRegSetting(const QString& psKeyPath, const QString& psValueName,
                          const QString& pvDefault) const;
    void SaveRegSetting(const QString& psKeyPath, const QString& psValueName,
                        const QString& psSetting) const;

public:
    // ---- Users list ----
    QStringList utGetUserAccounts();
    bool SaveUserAccounts(QStringList pvaryUserAccounts);
    bool utRemoveUserAccount(const QString& psUserName);
    bool utAddUserAccount(const QString& psUserName);
    bool utDoesThisUserAccountExist(const QString& psUserName, QStringList* pvAryUsers = nullptr,
                                    qint32* plPos = nullptr);
    // Whether some user's own "_SECURITY" section holds entries, whatever the users list says.
    bool userSecurityOnRecord() const;

    // ---- User save, rename and password dialogs ----
    // Without `pbDoSave`: the masked dialogs that put a new password, typed twice after the old
    // one, into `pvPass`; nothing is stored. With it: moves the sections of
    // `psUpdateOldUserName` (when given) to `psUserName`, stores the enciphered name and password
    // and makes the saved user the session's logged-on user. `poForm` places the boxes and lends
    // their icon.
    void utEnterUserPass(const QString& psSection, const QString& psUserName, QLineEdit* pvPass,
                         const platform::Form* poForm = nullptr,
                         const QString& psUpdateOldUserName = QString(), bool pbDoSave = false,
                         const QString& psSaveUserName = QString(),
                         const QString& psSavePassword = QString());

    // ---- Form placement and docking ----
    // Pins the window (the one `plHwnd` names, else `pForm`'s) above all others, or releases
    // it; it keeps its place, is shown when hidden and does not take the focus.
    void utAlwaysOnTop(platform::Form& pForm, bool pbSetOnTop, qint64 plHwnd = 0) const;
    // At the fixed 15 twips to the pixel, not the screen's.
    qint32 ConvertTwipsToPixels(qint32 plTwips) const;
    qint32 ConvertPixelsToTwips(qint32 plPixels) const;
    // True is a lone no-break space, False a blank.
    QString GetFlagText(bool pbFlag) const;
    bool GetFlagFromText(const QString& psFlagText) const;
    // The automation type code of a type name such as "vbString"; 12 (Variant) for others.
    qint32 GetTypeCodeFromText(const QString& psTypeText) const;
    bool utFormWinRegPos(const QString& psAppEXEName, platform::Form& poMyForm, bool pbSave = false,
                         const platform::Form* pfrmOffset = nullptr,
                         const QWidget* pctrlOffset = nullptr, bool pbUseFullCaption = true,
                         bool pbUseFrmName = false) const;
    // Windows whose name occurs in `psSkipForms` (ignoring case) are left alone.
    void utHideAllForms(const std::vector<platform::Form*>& goForms,
                        const QString& psSkipForms = QString()) const;
    // Moves the shown windows clear of the Navigator docked at `psNavPos` and shows them all.
    void utShowAllForms(const std::vector<platform::Form*>& goForms,
                        const platform::Form& oTovrinTray, const QString& psNavPos,
                        const QString& psSkipForms = QString()) const;
    qint32 utGetTaskbarHeight() const;

    // ---- Window search ----
    // Whether a loaded window is named `psFormName` (ignoring case), hidden ones included; the
    // window found is handed back in `poForm`.
    bool utFindSetForm(const std::vector<platform::Form*>& goForms, const QString& psFormName,
                       platform::Form*& poForm) const;
    bool utFormExists(const std::vector<platform::Form*>& goForms, const QString& psFormName) const;
    // Closes the windows after `plStartHwnd` whose caption contains `psAppCaption`, asking
    // first unless `pbCloseStartHwndOnly` (which closes the start window too); a save question
    // `psSaveWindowOnClose` is answered through `poKB` (Enter, or Tab and Enter for "no").
    bool utCloseApplication(const QString& psAppCaption, qint64 plStartHwnd,
                            bool pbCloseStartHwndOnly = false, VirtualKeyPresser* poKB = nullptr,
                            const QString& psSaveWindowOnClose = QString(),
                            bool pbSaveYes = false) const;
    // The whole caption of any window; "" for one that is gone.
    QString utGetCaption(qint64 lHwnd) const;
    // Exact class and caption, ignoring case; an empty text matches any.
    qint64 utFindWindow(const QString& lpClassName, const QString& lpWindowName) const;
    // The first window after `plhWndStart` whose caption contains `psAppCaption` (ignoring
    // case) goes to `plhWndFound`; at the end it is left as it was.
    bool utFindNextWindow(const QString& psAppCaption, qint64 plhWndStart,
                          qint64& plhWndFound) const;
    qint64 utFindWindowPartial(const QString& AppTitle, qint32 Method = 0,
                               bool CaseSensitive = false, bool MustBeVisible = false) const;
    // Tries utWindowFound(psWindowCaption, 1) up to `plTimeOutSeconds` + 1 times (at least once).
    bool utLookForWindow(const QString& psWindowCaption, qint32 plTimeOutSeconds = 60) const;
    // The first visible match, restored if minimised and brought to the front; 0 when none.
    qint64 utAppActivatePartial(const QString& AppTitle, qint32 Method = 0,
                                bool CaseSensitive = false) const;
    // Shows or hides a window by moving it 20000 twips sideways; always true.
    bool utShowFormIgnoreModality(platform::Form* poForm, bool pbShow = true) const;
    // Polls every 100 ms for `plSleepSeconds` seconds for a visible window whose caption begins
    // with `psName` (ignoring case), processing events meanwhile, and activates it.
    qint64 utWindowFound(const QString& psName, qint32 plSleepSeconds = 1) const;

    // ---- Text, control and list helpers ----
    // Selects the whole text of a text box; never fails.
    void utSelText(QWidget* pTextBox) const;
    // Upper-cases the box's text keeping the caret; does nothing while bUCText is set.
    void utUCText(QWidget* pControl);
    // Apostrophes doubled. A text helper only: stored values are bound, never put into SQL.
    QString utCleanSQLString(const QString& pvText) const;
    QVariant utCleanSQLString(const QVariant& pvText) const;
    QString utCleanValString(const QString& psValText) const;
    // Removes every "%" and "!"; a box keeps its caret.
    void utCleanValTextBox(QWidget* pvText) const;
    void utCleanValTextBox(QString& pvText) const;
    void utSuffixLabels(const QList<QLabel*>& plblArray, qint32 plLen = 25) const;
    // utCleanFileFolderName(box, true), then the box's text.
    QString utCleanDirectory(QWidget* poTextBox) const;
    // Removes / * ? " < > | CR LF, and unless `pbFilePath` also \ and :; a box keeps its caret.
    void utCleanFileFolderName(QWidget* pvText, bool pbFilePath = false) const;
    void utCleanFileFolderName(QString& pvText, bool pbFilePath = false) const;
    // "MM/DD/YY" with the user's date separator, or "12:00:00 AM" for no date after 1899.
    QString utValidDate(const QString& psDate) const;
    QString utValidSSN(const QString& psSSN) const;
    // Whether the value is a list holding at least one element.
    bool utDynamicArraySet(const QVariant& pVarArray) const;
    // The first entry whose first `piPos` characters hold the text (ignoring case), else the
    // text itself; "" for an empty list.
    QString utFindCBOItem(const QString& psSearchText, const QComboBox* pCBO, qint16 piPos) const;
    // Numbers and runs of digits written with 15 digits before the point and 45 after.
    QString utNumInTextSortFormat(const QString& psText) const;
    QString utScrubAlphaNumeric(const QString& psScrubMe, bool pbAllowSpaces = false) const;
    bool utIsAlphaNumeric(const QString& psLetter, bool pbAllowSpaces = false) const;
    QString utScrubNumeric(const QString& psScrubMe, bool pbAllowDecimal = false,
                           bool pbAllowPercent = false) const;
    bool utIsNumeric(const QString& psLetter, bool pbAllowDecimal = false,
                     bool pbAllowPercent = false) const;
    // True unless exactly one of the window's controls bears the control's name.
    bool utIsControlArray(const QWidget* MyForm, const QObject* MyControl) const;
    // The dictionary or collection is created on the first add; failures answer False or "".
    bool AddItemToDictionary(std::unique_ptr<KeyedDictionary>& pDictionary, const QString& psItem,
                             const QString& psKey) const;
    bool RemoveItemFromDictionary(KeyedDictionary* pDictionary, const QString& psKey) const;
    QString GetItemFromDictionary(const KeyedDictionary* pDictionary, const QString& psKey) const;
    bool AddItemToCollection(std::unique_ptr<KeyedCollection>& pCol, const QVariant& pvItem,
                             const QString& psKey) const;
    // True also when there is no collection.
    bool RemoveItemFromCollection(KeyedCollection* pCol, const QString& psKey) const;
    QVariant GetItemFromCollection(const KeyedCollection* pCol, const QString& psKey) const;
    // Find (position 0: unselects every row and asks for the text) or Find Next (from row
    // `pLastIndex`) of the next row whose text or any column holds `psItem`; a hit is marked,
    // made current and scrolled into view, and `pLastIndex` moves past it; a miss is shown.
    void utFindListItem(const platform::Form* poForm, platform::ReportList* poListBox,
                        QString& psItem) const;
    void utFindListItem(const platform::Form* poForm, platform::ReportList* poListBox,
                        QString& psItem, qint32& pLastIndex, qint32 pCompare = 1,
                        const QObject* poUseMyIcon = nullptr) const;

    // ---- Error log ----
    // Never raises; only a failure to write the log is shown.
    void utErrorLog(const AppError& poErr, const QString& psAppName, const QString& psClassName,
                    const QString& psProcName, bool pbShowError = false);

    // The name under which this object reports its errors.
    QString ClassName() const;

private:
    QString GetSecSeed(const QString& psBuiltInSeedText);
    qint32 GetRandomSeed();
    // Whether a new installation seed would make stored user data unreadable.
    bool userDataOnRecord() const;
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
    // As `replacing`, without keeping the error: safe on any thread.
    template <class Body>
    auto withoutKeeping(const char* leadIn, Body&& body) const;
    void bootstrapSeed();

    // Keeps this object alive while a member waits in an event loop, where a heartbeat tick may
    // run the shutdown and release `goUtil`, and tells whether that happened meanwhile.
    class WaitHold {
    public:
        explicit WaitHold(const clsUtil& util);
        // The shutdown is under way: this object was `goUtil` and no longer is.
        [[nodiscard]] bool Released() const;

    private:
        std::shared_ptr<const clsUtil> held_;
        bool installed_ = false;
    };

    platform::SettingsStore& store_;
    ProgramInfo program_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<platform::ShellLauncher> shell_;
    std::unique_ptr<FileSystemObject> fso_;
    std::unique_ptr<CryptKeyMemo> cryptKeyMemo_;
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

// The program's one utility object; empty once the shutdown released it. A member that waits in
// an event loop keeps the object itself until it returns.
extern std::shared_ptr<clsUtil> goUtil;

// goUtil's executable name; "" once it is released.
QString CurrentExeName();
// goUtil itself; "Object required" once it is released.
clsUtil& RequireUtil();
