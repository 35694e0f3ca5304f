/*
 * Reads back and starts the typing helper. LastTypingReport takes the newest three-field line of
 * the helper's output and decodes its two hex texts. WaitForTypingReport polls that until the
 * newest report names the wanted event. StartTypingTarget launches the helper, waits for its
 * "ready" line, then for its window, then activates it, stopping at the first step that fails.
 */
#include "TypingTarget.h"

#include <QList>

#include <ranges>

namespace {

// "-" marks an empty edit, so it becomes an empty QString rather than being hex-decoded.
QString unhex(const QByteArray& field) {
    return field == "-" ? QString() : QString::fromUtf8(QByteArray::fromHex(field));
}

}  // namespace

std::optional<TypingReport> LastTypingReport(const QByteArray& output) {
    const QList<QByteArray> lines = output.split('\n');
    // Scanning from the end makes the newest report win; the empty piece after the last newline
    // and the one-field "ready" line are skipped.
    for (const QByteArray& line : std::ranges::reverse_view(lines)) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() == 3) {
            return TypingReport{fields[0], unhex(fields[1]), unhex(fields[2])};
        }
    }
    return std::nullopt;
}

std::optional<TypingReport> WaitForTypingReport(ArkeloProcess& target, const QByteArray& event) {
    std::optional<TypingReport> report;
    (void)waitFor([&] {
        report = LastTypingReport(target.output());
        return report && report->event == event;
    });
    // waitFor's result is ignored, so this check gives nullopt when time ran out with another
    // event last.
    return report && report->event == event ? report : std::nullopt;
}

std::unique_ptr<ArkeloProcess> StartTypingTarget(const ArkeloHome& home, TopWindows& desktop,
                                                 const QString& program, const QString& caption,
                                                 QString& why) {
    auto target = std::make_unique<ArkeloProcess>(home, program);
    if (!target->start({caption})) {
        why = target->errorText();
        return nullptr;
    }
    if (!waitFor([&] { return target->output().contains("ready\n"); })) {
        why = QStringLiteral("the helper never said it was ready");
        return nullptr;
    }
    const qint64 window = desktop.waitForWindow(caption);
    // A window id of 0 means no window with that caption showed.
    if (window == 0) {
        why = QStringLiteral("the helper's window never showed");
        return nullptr;
    }
    if (!desktop.activate(window)) {
        why = QStringLiteral("the helper's window never became active");
        return nullptr;
    }
    return target;
}
