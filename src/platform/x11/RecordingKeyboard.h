#pragma once

#include <QString>

#include <map>
#include <set>
#include <vector>

#include "platform/x11/KeyboardDevice.h"

namespace platform {

// A keyboard for tests: a US keyboard map with the PC scan codes, whose key events are recorded
// in order instead of being sent. Lock keys toggle when they go down, as on a real keyboard.
class RecordingKeyboard final : public KeyboardDevice {
public:
    RecordingKeyboard();

    qint16 VkKeyScan(char32_t character) override;
    quint32 MapVirtualKey(quint32 code, quint32 mapType) override;
    qint16 GetKeyState(quint8 vk) override;
    void SendKeyEvent(const KeyEvent& event) override;
    void Flush() override;
    quint8 BorrowKey(char32_t character) override;
    void ReturnBorrowedKeys() override;

    // Every event sent, in order.
    [[nodiscard]] const std::vector<KeyEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Events sent since the last Flush.
    [[nodiscard]] int unflushed() const { return unflushed_; }
    // The keys down now, as the events left them.
    [[nodiscard]] const std::set<quint8>& held() const { return held_; }
    void setLockOn(quint8 vk, bool on);
    [[nodiscard]] bool lockOn(quint8 vk) const { return toggled_.contains(vk); }
    // The `count`-th event sent from now on (1 is the next) fails with an error and is lost.
    void failAtEvent(int count) { failIn_ = count; }
    // How many keys can be lent at once; 0: none is spare.
    void setSpareKeys(int count) { spareKeys_ = count; }
    // The characters whose keys are lent now, by their virtual keys.
    [[nodiscard]] const std::map<quint8, char32_t>& borrowed() const { return borrowed_; }

private:
    std::map<char32_t, qint16> layout_;
    std::map<quint8, quint8> scanCodes_;
    std::map<quint8, char32_t> characters_;
    std::map<quint8, char32_t> borrowed_;
    std::set<quint8> held_;
    std::set<quint8> toggled_;
    std::vector<KeyEvent> events_;
    int unflushed_ = 0;
    int failIn_ = 0;
    int spareKeys_ = 4;
};

}  // namespace platform
