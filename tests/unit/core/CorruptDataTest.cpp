/*
 * Tampers with one enciphered setting by writing it back with a changed check digit, then reads it
 * through `modUtil::GetCryptSetting` and keeps the description of the `AppError` raised.
 * `CorruptData::IsSignal` must recognise that description, also wrapped in extra lines and in
 * upper case, and must reject an unrelated text. `CorruptData::ShowAlert` must then raise exactly
 * one critical OK box that names the program, and return the prompt and the description joined by
 * a blank line.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "core/CorruptData.h"
#include "core/modUtil.h"

TEST(CorruptData, TamperedReadIsRecognisedAndTheAlertNamesTheProgram) {
    UtilFixture f(QStringLiteral("keeper"));
    const QString section = QStringLiteral("ann_SECURITY");
    modUtil::SaveCryptSetting(QStringLiteral("keeper"), section, QStringLiteral("PASSWORD"),
                              QStringLiteral("pw"));
    // Rewrites the first listed entry under the same name, with one check digit of its value
    // changed.
    const auto [name, value] = f.store().GetAllSettings(QStringLiteral("keeper"), section).front();
    f.store().SaveSetting(QStringLiteral("keeper"), section, name, withChangedCheckDigit(value));

    QString caught;
    try {
        modUtil::GetCryptSetting(QStringLiteral("keeper"), section, QStringLiteral("PASSWORD"));
    } catch (const AppError& e) {
        caught = e.description();
    }
    ASSERT_TRUE(CorruptData::IsSignal(caught));
    // Handlers add their own lines around it; the signal survives and ignores case.
    EXPECT_TRUE(CorruptData::IsSignal(QStringLiteral("outer\r\n") + caught.toUpper()));
    // Text without the signal must not match.
    EXPECT_FALSE(CorruptData::IsSignal(QStringLiteral("Public Sub SaveCryptSetting")));

    const QString recorded = CorruptData::ShowAlert(QStringLiteral("keeper"), caught);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].prompt, QStringLiteral("Corrupt / tampered security settings detected!"
                                                "\r\n\r\nkeeper will now exit!"));
    EXPECT_EQ(f.boxes[0].title, QStringLiteral("Critical Security Alert!"));
    EXPECT_EQ(f.boxes[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(f.boxes[0].buttons, platform::MsgButtons::OK);
    // The returned record is the prompt, a blank line, then the caught description.
    EXPECT_EQ(recorded, f.boxes[0].prompt + QStringLiteral("\r\n\r\n") + caught);
}
