/*
 * Records each Observer notification a SettingsStore sends as one line in lines, with the section
 * and entry ids and, for writes, the key, so a test can compare the order of changes against
 * expected strings.
 */
#pragma once

#include <QStringList>

#include "platform/store/SettingsStore.h"

// Writes down every change a store tells it of, one line each.
class StoreRecorder final : public platform::SettingsStore::Observer {
public:
    void keyWritten(qint64 sectionId, qint64 entryId, const QString& key) override {
        lines.append(QStringLiteral("written %1 %2 %3").arg(sectionId).arg(entryId).arg(key));
    }
    void keyRemoved(qint64 sectionId, qint64 entryId) override {
        lines.append(QStringLiteral("removed %1 %2").arg(sectionId).arg(entryId));
    }
    void sectionRemoved(qint64 sectionId) override {
        lines.append(QStringLiteral("section removed %1").arg(sectionId));
    }
    QStringList lines;
};
