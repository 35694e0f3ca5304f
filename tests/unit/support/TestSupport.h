#pragma once

#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

#include "core/RandomSource.h"
#include "core/clsUtil.h"
#include "platform/shell/ShellLauncher.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/MessageBox.h"

// Draws from the secure generator, except while a scripted sequence of draws lasts.
class ScriptedRandomSource final : public RandomSource {
public:
    ScriptedRandomSource() = default;
    explicit ScriptedRandomSource(bool* destroyed) : destroyed_(destroyed) {}
    ~ScriptedRandomSource() override;
    ScriptedRandomSource(const ScriptedRandomSource&) = delete;
    ScriptedRandomSource& operator=(const ScriptedRandomSource&) = delete;
    void script(const std::vector<double>& values) { script_.assign(values.begin(), values.end()); }
    bool scriptUsedUp() const { return script_.empty(); }
    double nextUnit() override;

private:
    std::deque<double> script_;
    SecureRandomSource secure_;
    // Set when the source goes, with the utility object that owns it.
    bool* destroyed_ = nullptr;
};

struct ShellCall {
    bool openWith = false;
    qint64 owner = 0;
    QString operation;
    QString target;
    QString parameters;
    QString workingDir;
    int showCmd = 0;
};

struct ShellRecord {
    platform::ShellAnswer answer = platform::ShellAnswer::Done;
    std::vector<ShellCall> calls;
};

// Answers as told and records what it was asked; it never starts anything.
class FakeShell final : public platform::ShellLauncher {
public:
    explicit FakeShell(std::shared_ptr<ShellRecord> record) : record_(std::move(record)) {}
    platform::ShellAnswer open(qint64 ownerWindow, const QString& operation, const QString& target,
                               const QString& parameters, const QString& workingDir,
                               int showCmd) override;
    void openWith(qint64 ownerWindow, const QString& file, const QString& workingDir) override;

private:
    std::shared_ptr<ShellRecord> record_;
};

// The stored text with one digit of the check number that deciphering tests changed.
QString withChangedCheckDigit(const QString& stored);

// A private folder with a fresh store in it, removed with the fixture.
struct TempStore {
    QTemporaryDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    TempStore();
    QString path() const { return dir.path() + QStringLiteral("/settings.sqlite"); }
};

// Installs a fresh `goUtil` over a temporary store and program folder, and releases it again.
// Message boxes are recorded and answered with OK.
struct UtilFixture {
    TempStore temp;
    QTemporaryDir appDir;
    std::vector<platform::MessageBoxRequest> boxes;
    // What the utility object asked the desktop to open; nothing is started.
    std::shared_ptr<ShellRecord> shell = std::make_shared<ShellRecord>();
    platform::ScopedMessageBoxResponder responder;
    explicit UtilFixture(const QString& exeName = QStringLiteral("arkelo"));
    ~UtilFixture();
    UtilFixture(const UtilFixture&) = delete;
    UtilFixture& operator=(const UtilFixture&) = delete;
    platform::SettingsStore& store() { return *temp.store; }
    clsUtil& util() { return *goUtil; }
    ScriptedRandomSource& random() { return *random_; }
    // Whether the utility object installed by the fixture has been destroyed.
    [[nodiscard]] bool utilDestroyed() const { return utilDestroyed_; }

private:
    ScriptedRandomSource* random_ = nullptr;
    bool utilDestroyed_ = false;
};
