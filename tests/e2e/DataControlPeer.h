#pragma once

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

struct zwlr_data_control_manager_v1;
struct zwlr_data_control_v1;
struct zwlr_data_control_source_v1;

namespace platform::wayland {
class WaylandConnection;
}

// Another Wayland client of the compositor, as a clipboard manager or a terminal is: it sees
// what the clipboard holds and in which types, reads it, and takes it over with its own text.
// Its side runs in this process's event loop, which also answers the clipboard under test.
class DataControlPeer {
public:
    DataControlPeer();
    ~DataControlPeer();
    DataControlPeer(const DataControlPeer&) = delete;
    DataControlPeer& operator=(const DataControlPeer&) = delete;

    [[nodiscard]] bool connected() const;
    // Counts the clipboard's changes seen.
    [[nodiscard]] unsigned changes() const { return changes_; }
    // Whether the clipboard holds anything.
    [[nodiscard]] bool holdsSomething() const;
    // The types of what it holds.
    [[nodiscard]] std::vector<QByteArray> types() const;
    // What a paste of that type gets; none when the holder did not answer in time.
    [[nodiscard]] std::optional<QByteArray> read(const char* type);
    // Asks for the text in that type, and gives the read up once the holder has written into
    // the pipe, before reading any of it, as toolkits do when the clipboard's owner changes;
    // false when the holder wrote nothing in time.
    bool abandonRead(const char* type);
    // Puts a text of its own there, in place of whatever was there.
    bool take(const QByteArray& text);

    struct Offer;
    struct Listeners;

private:
    std::unique_ptr<platform::wayland::WaylandConnection> connection_;
    zwlr_data_control_manager_v1* manager_ = nullptr;
    zwlr_data_control_v1* control_ = nullptr;
    std::unique_ptr<Offer> announced_;
    std::unique_ptr<Offer> current_;
    zwlr_data_control_source_v1* own_ = nullptr;
    QByteArray ownText_;
    unsigned changes_ = 0;
};
