#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "FormsTestSupport.h"
#include "platform/store/SettingsStore.h"

// Answers the input boxes that appear one after another, each with the next act of the script;
// boxes beyond the script are recorded and cancelled.
class InputBoxScript {
public:
    using Act = std::function<void(QWidget&)>;
    struct Seen {
        QString title;
        QString prompt;
        // The frame, in twips.
        QRect frame;
        QIcon icon;
        bool masked = false;
    };

    explicit InputBoxScript(std::vector<Act> acts);
    InputBoxScript(const InputBoxScript&) = delete;
    InputBoxScript& operator=(const InputBoxScript&) = delete;

    const std::vector<Seen>& seen() const { return seen_; }
    QStringList titles() const;

private:
    void armNext();

    std::vector<Act> acts_;
    std::vector<std::unique_ptr<WindowDriver>> drivers_;
    std::vector<Seen> seen_;
};

// Acts on an input box.
InputBoxScript::Act typeAndOk(const QString& text);
InputBoxScript::Act cancelBox();
InputBoxScript::Act escapeBox();
InputBoxScript::Act closeBox();

// Every entry of the application, one line per entry: section, key and value.
QStringList storeSnapshot(const platform::SettingsStore& store, const QString& app);

// From now on every write of `key` into `section` (both in lower case) fails inside the store
// at `storePath`.
void failWritesOf(const QString& storePath, const QString& section, const QString& key);

// A one-colour icon, to tell whose icon a box wears.
QIcon filledIcon(Qt::GlobalColor color);
bool isFilledWith(const QIcon& icon, Qt::GlobalColor color);
