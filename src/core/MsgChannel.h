#pragma once

#include <QString>

namespace platform {
class SettingsStore;
}

// The command channel between the running program and anyone else: the plain key "COMMAND" of
// the section "MSG", holding at most one word. The Navigator's heartbeat reads it twice a second
// and clears what it read; other processes write it at any time.
class MsgChannel {
public:
    MsgChannel(platform::SettingsStore& store, QString app);

    [[nodiscard]] QString Read() const;
    void Write(const QString& word);
    // Empties the channel if it still holds `word`, in one store transaction: a word written
    // after `word` was read stays for the next reader. Answers whether it emptied the channel.
    bool ClearIfStill(const QString& word);

private:
    platform::SettingsStore& store_;
    QString app_;
};
