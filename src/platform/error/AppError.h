#pragma once

#include <QString>
#include <QtGlobal>

#include <exception>
#include <string>

// The one error type of the program: a number, a source and a description, as every layer passes
// it on. The description grows as each layer adds its own context.
class AppError : public std::exception {
public:
    AppError(qint32 number, QString source, QString description);

    [[nodiscard]] qint32 number() const noexcept { return number_; }
    [[nodiscard]] const QString& source() const noexcept { return source_; }
    [[nodiscard]] const QString& description() const noexcept { return description_; }

    [[nodiscard]] const char* what() const noexcept override { return what_.c_str(); }

    // Wraps a foreign exception so that it can travel the same road.
    static AppError fromStd(const std::exception& e);

private:
    qint32 number_;
    QString source_;
    QString description_;
    std::string what_;
};

// Error numbers the program raises itself. The classic run-time numbers keep their usual meaning.
namespace ErrNum {
inline constexpr qint32 InvalidProcedureCall = 5;
inline constexpr qint32 Overflow = 6;
inline constexpr qint32 OutOfMemory = 7;
inline constexpr qint32 SubscriptOutOfRange = 9;
inline constexpr qint32 TypeMismatch = 13;
inline constexpr qint32 InternalError = 51;
inline constexpr qint32 BadFileNameOrNumber = 52;
inline constexpr qint32 FileNotFound = 53;
inline constexpr qint32 FileAlreadyExists = 58;
inline constexpr qint32 PermissionDenied = 70;
inline constexpr qint32 PathFileAccessError = 75;
inline constexpr qint32 PathNotFound = 76;
inline constexpr qint32 ObjectRequired = 424;

// The program's own errors, above the object-error base.
inline constexpr qint32 ObjectErrorBase = -2147221504;
inline constexpr qint32 IntegrityFailed = ObjectErrorBase + 1001;
inline constexpr qint32 SeedUnreadable = ObjectErrorBase + 1002;
inline constexpr qint32 SeedMissingWithUsers = ObjectErrorBase + 1003;
inline constexpr qint32 TextTooLong = ObjectErrorBase + 1004;
inline constexpr qint32 StoreFailure = ObjectErrorBase + 1005;
inline constexpr qint32 TempFolderUnsafe = ObjectErrorBase + 1006;
inline constexpr qint32 UsersListLost = ObjectErrorBase + 1007;
}  // namespace ErrNum
