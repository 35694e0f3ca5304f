/*
 * Tests ErrorShapes, which turns a caught AppError into a new one whose text follows a fixed
 * shape. The five-line shape drops the source and writes application, module, heading, "Error # n"
 * and the description, one per CRLF-ended line. The replaced shape keeps number and source and
 * writes "source: heading Desc: description", by default after a leading CRLF. The appended shape
 * adds class and heading after the description, and errorText writes number, a blank line and the
 * description. `reraising` runs a callable, returns its value, and passes any failure through a
 * shape.
 */
#include <gtest/gtest.h>

#include "core/ErrorShapes.h"

namespace {
// One caught error, with number -7, a source and a description, feeds every shape.
const AppError kCaught(-7, QStringLiteral("inner source"), QStringLiteral("what went wrong"));
}

TEST(ErrorShapes, EachShapeKeepsWhatItShould) {
    const AppError five =
        ErrorShapes::fiveLine(kCaught, QStringLiteral("arkelo"), QStringLiteral("modUtil"),
                              QStringLiteral("Public Sub SaveCryptSetting"));
    EXPECT_EQ(five.number(), -7);
    EXPECT_EQ(five.source(), QString());
    EXPECT_EQ(five.description(),
              QStringLiteral("arkelo\r\nmodUtil\r\nPublic Sub SaveCryptSetting\r\nError # -7\r\n"
                             "what went wrong\r\n"));

    const AppError replaced =
        ErrorShapes::replaced(kCaught, QStringLiteral("arkelo.clsUtil"),
                              QStringLiteral("Error in Public Function Encode: "));
    EXPECT_EQ(replaced.number(), -7);
    EXPECT_EQ(replaced.source(), QStringLiteral("inner source"));
    // The heading ends in a space and the shape adds " Desc: ", hence the double space before
    // "Desc:".
    EXPECT_EQ(replaced.description(),
              QStringLiteral(
                  "\r\narkelo.clsUtil: Error in Public Function Encode:  Desc: what went wrong"));

    const AppError bare = ErrorShapes::replaced(
        kCaught, QStringLiteral("modUtil"),
        QStringLiteral("Error in Public Function FindWindowPartial: "), false);
    // With the last argument false, the leading CRLF is left out and the text starts with the
    // source.
    EXPECT_TRUE(bare.description().startsWith(QStringLiteral("modUtil: ")));

    const AppError appended =
        ErrorShapes::appendedHeading(kCaught, QStringLiteral("arkelo.clsUtil"),
                                     QStringLiteral("Public Function utGetUserAccounts"));
    EXPECT_EQ(appended.source(), QStringLiteral("inner source"));
    EXPECT_EQ(
        appended.description(),
        QStringLiteral("what went wrong\r\narkelo.clsUtil\r\nPublic Function utGetUserAccounts"));

    EXPECT_EQ(ErrorShapes::errorText(kCaught), QStringLiteral("-7\r\n\r\nwhat went wrong"));
}

TEST(ErrorShapes, ReraisingTurnsForeignExceptionsIntoErrors) {
    const auto shape = [](const AppError& e) {
        return ErrorShapes::appendedHeading(e, QStringLiteral("cls"), QStringLiteral("heading"));
    };
    try {
        // A std::runtime_error becomes InternalError with `what()` as its description, and is then
        // passed through the shape.
        ErrorShapes::reraising([]() -> int { throw std::runtime_error("boom"); }, shape);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNum::InternalError);
        EXPECT_EQ(e.description(), QStringLiteral("boom\r\ncls\r\nheading"));
    }
    // Without a failure, the callable's result passes through unchanged.
    EXPECT_EQ(ErrorShapes::reraising([] { return 5; }, shape), 5);
}
