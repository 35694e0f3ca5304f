/*
 * Wraps the one settings key "COMMAND" in section "MSG", under the given program name, as a
 * channel. Any process may write to it, and the owner reads and clears it.
 */
#include "core/MsgChannel.h"

#include "platform/store/SettingsStore.h"

namespace {

const QString kSection = QStringLiteral("MSG");
const QString kKey = QStringLiteral("COMMAND");

}  // namespace

MsgChannel::MsgChannel(platform::SettingsStore& store, QString app)
    : store_(store), app_(std::move(app)) {}

QString MsgChannel::Read() const {
    return store_.GetSetting(app_, kSection, kKey);
}

void MsgChannel::Write(const QString& word) {
    store_.SaveSetting(app_, kSection, kKey, word);
}

bool MsgChannel::ClearIfStill(const QString& word) {
    platform::SettingsStore::Transaction tx(store_);
    // A different word means a newer command arrived after the read; returning before commit
    // writes nothing, so that command is kept.
    if (Read() != word) {
        return false;
    }
    Write(QString());
    tx.commit();
    return true;
}
