// Enciphered look-ups with the real cipher: the key finder answers as its walk over the section
// would, and a read finds a name and its value in one state of the store while another process
// saves.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <functional>
#include <ostream>
#include <vector>

#include "TestSupport.h"
#include "core/TextCipher.h"
#include "core/modUtil.h"

namespace {

using Transaction = platform::SettingsStore::Transaction;

const QString kApp = QStringLiteral("arkelo");
const QString kSection = QStringLiteral("ann_SECURITY");
const QString kMarker = QStringLiteral("\u00DE\u00F1");

struct Installation {
    UtilFixture f;
    // Another installation, with a seed of its own, whose names do not decipher here.
    TempStore foreignStore;
    clsUtil foreign{*foreignStore.store, ProgramInfo{kApp, QString()}};

    void save(const QString& key, const QString& value = QStringLiteral("v")) {
        f.util().setMySeed(modUtil::TickSeed(f.util()));
        modUtil::SaveCryptSetting(kApp, kSection, key, value);
    }
    QString enciphered(const QString& key) {
        f.util().setMySeed(modUtil::TickSeed(f.util()));
        return f.util().Encode(modUtil::PaddedKeyName(key));
    }
    void putRaw(const QString& storedName) {
        f.store().SaveSetting(kApp, kSection, storedName, QStringLiteral("raw"));
    }
    [[nodiscard]] QString nth(size_t n) {
        return f.store().GetAllSettings(kApp, kSection).at(n).first;
    }

    // The key finder without its memo: decipher every stored name in listing order, cut it before
    // the last marker, stop at the first that matches; "" at the first that does not decipher.
    QString walk(const QString& section, const QString& key) {
        const qint32 saved = f.util().MySeed();
        f.util().setMySeed(modUtil::TickSeed(f.util()));
        QString answer = key;
        for (const auto& [stored, value] : f.store().GetAllSettings(kApp, section)) {
            QString plain;
            try {
                plain = f.util().Decode(stored);
            } catch (const AppError&) {
                answer.clear();
                break;
            }
            if (const qsizetype cut = plain.lastIndexOf(kMarker); cut >= 0) {
                plain.truncate(cut);
            }
            if (plain.compare(key, Qt::CaseInsensitive) == 0) {
                answer = stored;
                break;
            }
        }
        f.util().setMySeed(saved);
        return answer;
    }
};

using Step = std::function<void(Installation&)>;

struct Case {
    // cppcheck-suppress unusedStructMember ; read by the test-name generator
    const char* name;
    QString section;
    // cppcheck-suppress unusedStructMember ; read through GetParam()
    std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

Step saving(const QStringList& keys) {
    return [keys](Installation& i) {
        for (const QString& key : keys) {
            i.save(key);
        }
    };
}

class KeyFinder : public ::testing::TestWithParam<Case> {};

TEST_P(KeyFinder, AnswersAsTheWalkOverTheSection) {
    const Case& c = GetParam();
    Installation i;
    int stepNumber = 0;
    for (const Step& step : c.steps) {
        step(i);
        ++stepNumber;
        QStringList keys = {QStringLiteral("PASSWORD"),       QStringLiteral("password"),
                            QStringLiteral("PA_1"),           QStringLiteral("pa_9"),
                            QStringLiteral("USER_NAME"),      QStringLiteral("SECURITY_SEED"),
                            QStringLiteral("SECURITY_SEED3"), QStringLiteral("LOGON_HINT_ENABLED"),
                            QStringLiteral("absent")};
        for (const auto& [stored, value] : i.f.store().GetAllSettings(kApp, c.section)) {
            keys << stored;
        }
        for (const QString& key : keys) {
            EXPECT_EQ(modUtil::GetCryptKey(c.section, key).toStdString(),
                      i.walk(c.section, key).toStdString())
                << "step " << stepNumber << ", key " << key.left(40).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyFinder,
    ::testing::Values(
        Case{"matchesInSeveralPlaces",
             kSection,
             {saving({QStringLiteral("USER_NAME"), QStringLiteral("PASSWORD"),
                      QStringLiteral("PA_1"), QStringLiteral("LOGON_HINT_ENABLED")}),
              saving({QStringLiteral("password"), QStringLiteral("PA_1")})}},
        Case{"twoNamesThatMatch",
             kSection,
             {saving({QStringLiteral("PA_1"), QStringLiteral("PASSWORD")}),
              [](Installation& i) { i.putRaw(i.enciphered(QStringLiteral("pa_1"))); },
              saving({QStringLiteral("PA_1")})}},
        Case{"namesThatDoNotDecipherBeforeAndAfterTheMatch",
             kSection,
             {saving({QStringLiteral("PASSWORD")}),
              [](Installation& i) { i.putRaw(QStringLiteral("plain name")); },
              // No save goes through now; a name can still arrive.
              [](Installation& i) { i.putRaw(i.enciphered(QStringLiteral("PA_1"))); },
              [](Installation& i) {
                  i.putRaw(i.foreign.Encode(modUtil::PaddedKeyName(QStringLiteral("PA_9"))));
              },
              [](Installation& i) {
                  i.f.store().DeleteSetting(kApp, kSection, QStringLiteral("plain name"));
              }}},
        Case{"writesOfAnotherConnection",
             kSection,
             {saving({QStringLiteral("PASSWORD"), QStringLiteral("PA_1")}),
              [](Installation& i) {
                  platform::SettingsStore other(i.f.temp.path());
                  other.DeleteSetting(kApp, kSection, i.nth(0));
                  other.SaveSetting(kApp, kSection, i.enciphered(QStringLiteral("password")),
                                    QStringLiteral("v"));
              }}},
        Case{"rolledBackSaves",
             kSection,
             {saving({QStringLiteral("PASSWORD"), QStringLiteral("NOTES")}),
              [](Installation& i) {
                  Transaction tx(i.f.store());
                  i.save(QStringLiteral("PASSWORD"));
                  i.save(QStringLiteral("PA_1"));
              },
              [](Installation& i) {
                  // Too long for the cipher: the save fails after taking the old entry out.
                  EXPECT_THROW(
                      i.save(QStringLiteral("NOTES"),
                             QString(TextCipher::maxPaddedLength() + 10, QLatin1Char('n'))),
                      AppError);
              }}},
        // The bootstrap read this section under the second-level seed; now the installation seed
        // is in force, under which none of its names deciphers.
        Case{"theSeedSectionUnderAnotherSeed",
             QStringLiteral("SECURITY"),
             {saving({QStringLiteral("PASSWORD")})}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// While another process saves the same key over and over (a fresh name each time), every read
// finds it: the name and its value come from one state of the store.
TEST(CryptLookUps, AKeyBeingResavedByAnotherProcessIsAlwaysFound) {
    UtilFixture f;
    const QString key = QStringLiteral("LOCK_APP_MIN");
    f.util().setMySeed(modUtil::TickSeed(f.util()));
    modUtil::SaveCryptSetting(kApp, kSection, key, QStringLiteral("start"));
    for (int n = 0; n < 20; ++n) {
        modUtil::SaveCryptSetting(kApp, kSection, QStringLiteral("PA_%1").arg(n),
                                  QStringLiteral("account"));
    }

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(CRYPT_WRITER_PATH),
                 {f.temp.path(), kSection, key, QStringLiteral("1000")});
    ASSERT_TRUE(writer.waitForStarted());
    int reads = 0;
    int misses = 0;
    while (writer.state() != QProcess::NotRunning) {
        f.util().setMySeed(modUtil::TickSeed(f.util()));
        const QString value =
            modUtil::GetCryptSetting(kApp, kSection, key, QStringLiteral("<none>"));
        ++reads;
        if (value != QStringLiteral("start") && !value.startsWith(QStringLiteral("value "))) {
            ++misses;
        }
        writer.waitForFinished(0);
    }
    EXPECT_EQ(writer.exitCode(), 0);
    EXPECT_GT(reads, 0);
    EXPECT_EQ(misses, 0) << "of " << reads << " reads";
    EXPECT_EQ(modUtil::GetCryptSetting(kApp, kSection, key), QStringLiteral("value 999"));
    EXPECT_EQ(f.store().GetAllSettings(kApp, kSection).size(), 21U);
}

}  // namespace
