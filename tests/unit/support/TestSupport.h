#pragma once

#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <vector>

#include "core/RandomSource.h"
#include "core/clsUtil.h"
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
