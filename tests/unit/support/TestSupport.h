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

// Replays a fixed sequence of draws, then repeats its last value.
class FixedRandomSource final : public RandomSource {
public:
    explicit FixedRandomSource(std::vector<double> values) : values_(values.begin(), values.end()) {}
    double nextUnit() override;

private:
    std::deque<double> values_;
    double last_ = 0.0;
};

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
    explicit UtilFixture(std::unique_ptr<RandomSource> random = nullptr,
                         const QString& exeName = QStringLiteral("arkelo"));
    ~UtilFixture();
    UtilFixture(const UtilFixture&) = delete;
    UtilFixture& operator=(const UtilFixture&) = delete;
    platform::SettingsStore& store() { return *temp.store; }
    clsUtil& util() { return *goUtil; }
};
