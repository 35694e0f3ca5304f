#include "TestSupport.h"

#include <gtest/gtest.h>

double FixedRandomSource::nextUnit() {
    if (!values_.empty()) {
        last_ = values_.front();
        values_.pop_front();
    }
    return last_;
}

TempStore::TempStore() {
    EXPECT_TRUE(dir.isValid());
    store = std::make_unique<platform::SettingsStore>(path());
}

UtilFixture::UtilFixture(std::unique_ptr<RandomSource> random, const QString& exeName)
    : responder([this](const platform::MessageBoxRequest& request) {
          boxes.push_back(request);
          return platform::MsgAnswer::OK;
      }) {
    ProgramInfo program;
    program.exeName = exeName;
    program.appPath = appDir.path();
    goUtil = std::make_unique<clsUtil>(*temp.store, program, std::move(random));
    goUtil->setGsAppEXEName(exeName);
    goUtil->setGsMainAppEXEName(exeName);
}

UtilFixture::~UtilFixture() { goUtil.reset(); }
