/*
 * Builds the utility object, falling back to a secure random source and the desktop shell launcher
 * when none is passed, and defines the `goUtil` pointer. CurrentExeName and RequireUtil read
 * `goUtil`, answering empty or raising AppError once it is cleared. WaitHold locks a shared
 * pointer to the object and notes whether it was `goUtil` then, so Released can tell that the
 * shutdown cleared it meanwhile.
 */
#include "core/clsUtil.h"

#include <unistd.h>

#include "core/CryptKeyMemo.h"
#include "core/FileSystemObject.h"
#include "platform/shell/PrivateFolders.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/store/SettingsStore.h"

std::shared_ptr<clsUtil> goUtil;

QString CurrentExeName() {
    return goUtil ? goUtil->program().exeName : QString();
}

clsUtil& RequireUtil() {
    if (!goUtil) {
        throw AppError(ErrNum::ObjectRequired, QString(), QStringLiteral("Object required"));
    }
    return *goUtil;
}

clsUtil::clsUtil(platform::SettingsStore& store, ProgramInfo program,
                 std::unique_ptr<RandomSource> random,
                 std::unique_ptr<platform::ShellLauncher> shell)
    : store_(store),
      program_(std::move(program)),
      random_(random ? std::move(random) : std::make_unique<SecureRandomSource>()),
      shell_(shell ? std::move(shell) : platform::makeDesktopShellLauncher()),
      fso_(std::make_unique<FileSystemObject>()),
      cryptKeyMemo_(std::make_unique<CryptKeyMemo>(store)) {}

clsUtil::~clsUtil() = default;

// An object not owned by a shared_ptr locks to null, so `installed_` is false and Released never
// reports true.
clsUtil::WaitHold::WaitHold(const clsUtil& util)
    : held_(util.weak_from_this().lock()), installed_(held_ != nullptr && goUtil == held_) {}

bool clsUtil::WaitHold::Released() const {
    return installed_ && goUtil != held_;
}

QString clsUtil::ClassName() const {
    return program_.exeName + QStringLiteral(".clsUtil");
}

QString clsUtil::TempDir() const {
    // The user id keeps users apart, e.g. uid 1000 gives ".../arkelo-1000".
    return platform::TemporaryFolder() + QStringLiteral("/arkelo-") + QString::number(::getuid());
}

// Returns the error unchanged so callers can throw what it recorded.
AppError clsUtil::keep(const AppError& error) const {
    mlErrNum = error.number();
    msErrSource = error.source();
    msErrDesc = error.description();
    return error;
}
