/*
 * Runs a paste-target program as a child process, with the caption and the read delay as its two
 * arguments, and talks to it one line at a time over its standard input and output. reset() and
 * texts() each write a command and take the next line as the answer. Any line the target printed
 * earlier that nobody read, such as a "return", would be taken as that answer and fail it.
 * ParseSubmitted reads the "return" lines, and PasteAccount builds the account the tests store.
 */
#include "PasteTargetProcess.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QProcessEnvironment>

#include "accounts/AccountTimes.h"

PasteTargetProcess::PasteTargetProcess(const QString& caption, int readDelayMs,
                                       const QString& platform)
    : PasteTargetProcess(QStringLiteral(ARKELO_PASTE_TARGET), caption, readDelayMs, platform) {}

PasteTargetProcess::PasteTargetProcess(const QString& program, const QString& caption,
                                       int readDelayMs, const QString& platform) {
    // An empty platform leaves the environment unset, so the child inherits the caller's.
    if (!platform.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        process_.setProcessEnvironment(environment);
    }
    process_.start(program, {caption, QString::number(readDelayMs)});
}

PasteTargetProcess::~PasteTargetProcess() {
    // Ending the child's input is what makes it quit; it is killed only if it has not ended after
    // three seconds.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QByteArray PasteTargetProcess::line(int timeoutMs) {
    QElapsedTimer waited;
    waited.start();
    while (!process_.canReadLine()) {
        // Each wait takes only what is left of timeoutMs: with 10000 and 9800 ms gone, it waits
        // 200 ms.
        const int left = timeoutMs - static_cast<int>(waited.elapsed());
        if (left <= 0 || !process_.waitForReadyRead(left)) {
            // A line that completed just as time ran out still counts.
            if (!process_.canReadLine()) {
                return {};
            }
        }
    }
    return process_.readLine().trimmed();
}

bool PasteTargetProcess::reset() {
    process_.write("reset\n");
    return line() == "reset";
}

namespace {

QString fromHex(const QByteArray& hex) {
    // "-" is how the target sends an empty edit.
    return hex == "-" ? QString() : QString::fromUtf8(QByteArray::fromHex(hex));
}

}  // namespace

std::optional<PasteTargetProcess::Texts> PasteTargetProcess::texts() {
    process_.write("texts\n");
    const QList<QByteArray> parts = line().split(' ');
    // An empty line from a timeout splits into one part and fails here.
    if (parts.size() != 4 || parts[0] != "texts") {
        return std::nullopt;
    }
    // A focus of "-" gives 0 through toInt.
    return Texts{fromHex(parts[1]), fromHex(parts[2]), parts[3].toInt()};
}

std::optional<Submitted> ParseSubmitted(const QByteArray& line) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 4 || parts[0] != "return") {
        return std::nullopt;
    }
    return Submitted{fromHex(parts[1]), fromHex(parts[2]), parts[3].toLongLong()};
}

accounts::PassAcct PasteAccount(const QString& userName, const QString& password) {
    const QString date = accounts::AccountDateText(QDateTime::currentDateTime());
    // The fixed time gives the same Key on every run.
    return {accounts::AccountKeyAt(QDateTime(QDate(2022, 5, 6), QTime(14, 30, 1))),
            QStringLiteral("Bank"),
            QStringLiteral("https://example.org/bank"),
            userName,
            password,
            QString(),
            date,
            date};
}
