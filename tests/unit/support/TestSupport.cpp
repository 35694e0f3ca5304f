/*
 * Implements the test doubles and fixtures declared in TestSupport.h. ScriptedRandomSource hands
 * out scripted draws before falling back to the secure source, and FakeShell appends each request
 * to a shared ShellRecord. UtilFixture wires these and the TempStore store into a fresh clsUtil
 * held in goUtil.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

// Lets the fixture see, through utilDestroyed, when the utility object released this source.
ScriptedRandomSource::~ScriptedRandomSource() {
    if (destroyed_ != nullptr) {
        *destroyed_ = true;
    }
}

double ScriptedRandomSource::nextUnit() {
    // Draws come front first; once the script is used up, every draw comes from the secure
    // generator.
    if (script_.empty()) {
        return secure_.nextUnit();
    }
    const double value = script_.front();
    script_.pop_front();
    return value;
}

QString withChangedCheckDigit(const QString& stored) {
    // The tested piece ends the stored text, reversed: its no-break space comes first, then the
    // upper-case letter and the six check digits.
    const qsizetype end = stored.lastIndexOf(QChar(0x00A0));
    EXPECT_GE(end, 0);
    QString changed = stored;
    // end + 2 skips the no-break space and the letter to land on the first check digit. That digit
    // flips between 1 and 2, so it always changes.
    const qsizetype digit = end + 2;
    changed[digit] = changed.at(digit) == QLatin1Char('1') ? QLatin1Char('2') : QLatin1Char('1');
    return changed;
}

platform::ShellAnswer FakeShell::open(qint64 ownerWindow, const QString& operation,
                                      const QString& target, const QString& parameters,
                                      const QString& workingDir, int showCmd) {
    record_->calls.push_back(
        {false, ownerWindow, operation, target, parameters, workingDir, showCmd});
    return record_->answer;
}

void FakeShell::openWith(qint64 ownerWindow, const QString& file, const QString& workingDir) {
    // openWith returns nothing, so only the call is recorded, with operation, parameters and
    // showCmd left empty or zero.
    record_->calls.push_back({true, ownerWindow, QString(), file, QString(), workingDir, 0});
}

TempStore::TempStore() {
    EXPECT_TRUE(dir.isValid());
    store = std::make_unique<platform::SettingsStore>(path());
}

UtilFixture::UtilFixture(const QString& exeName)
    : responder([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(request);
          return platform::MsgAnswer::OK;
      }) {
    ProgramInfo program;
    program.exeName = exeName;
    program.appPath = appDir.path();
    // random_ keeps a raw pointer for random() while ownership moves into clsUtil.
    auto random = std::make_unique<ScriptedRandomSource>(&utilDestroyed_);
    random_ = random.get();
    goUtil = std::make_shared<clsUtil>(*temp.store, program, std::move(random),
                                       std::make_unique<FakeShell>(shell));
    goUtil->setGsAppEXEName(exeName);
    goUtil->setGsMainAppEXEName(exeName);
}

UtilFixture::~UtilFixture() {
    // goUtil is not a member of this fixture. Releasing it here drops the utility object while the
    // store and shell record it was given still exist.
    goUtil.reset();
}
