#include "navigator/TovrinTrayIcon.h"

#include "platform/ui/StatusNotifier.h"

namespace {

// The tray menu's entries by index; "-" is a separator.
constexpr std::array<const char*, 12> kCaptions = {"Password A&ccounts",
                                                   "&Preferences",
                                                   "-",
                                                   "&Show",
                                                   "&Hide",
                                                   "Hide &All",
                                                   "-",
                                                   "&Reset Form Positions",
                                                   "-",
                                                   "&Exit",
                                                   "-",
                                                   "&Locked"};

// The notification area's tip field holds 64 characters with the closing NUL.
constexpr qsizetype kTipLength = 63;

}  // namespace

std::optional<TovrinTrayIcon::Mouse> TovrinTrayIcon::MouseFor(
    QSystemTrayIcon::ActivationReason reason, bool statusNotifier) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            return Mouse::DoubleClick;
        case QSystemTrayIcon::Trigger:
            if (statusNotifier) {
                return Mouse::DoubleClick;
            }
            return std::nullopt;
        case QSystemTrayIcon::Context:
            return Mouse::RightButtonUp;
        default:
            return std::nullopt;
    }
}

QString TovrinTrayIcon::CutTip(const QString& tip) {
    return tip.left(kTipLength);
}

TovrinTrayIcon::TovrinTrayIcon(const std::function<void(int)>& onPick,
                               const std::function<void(Mouse)>& onMouse)
    : mPopUp_(QStringLiteral("Pop")) {
    mPopUp_.setObjectName(QStringLiteral("mPopUp"));
    for (size_t index = 0; index < entries_.size(); ++index) {
        QAction& entry = entries_.at(index);
        entry.setObjectName(QStringLiteral("mPop"));
        entry.setProperty("Index", static_cast<int>(index));
        const QString caption = QString::fromLatin1(kCaptions.at(index));
        if (caption == QStringLiteral("-")) {
            entry.setSeparator(true);
        } else {
            entry.setText(caption);
        }
        QObject::connect(&entry, &QAction::triggered,
                         [onPick, index] { onPick(static_cast<int>(index)); });
        mPopUp_.addAction(&entry);
    }
    // "&Hide" is designed hidden and disabled.
    entries_.at(4).setVisible(false);
    entries_.at(4).setEnabled(false);
    entries_.at(11).setCheckable(true);
    mPopUp_.setDefaultAction(&entries_.at(0));
    // The menu is the icon's own so that a desktop panel's tray gets it as a D-Bus menu
    // (com.canonical.dbusmenu) to show and trigger; what the mouse opens is still the
    // Navigator's decision.
    icon_.setContextMenu(&mPopUp_);
    QObject::connect(
        &icon_, &QSystemTrayIcon::activated, [onMouse](QSystemTrayIcon::ActivationReason reason) {
            const bool statusNotifier =
                reason == QSystemTrayIcon::Trigger && platform::TrayIconIsStatusNotifierItem();
            if (const std::optional<Mouse> mouse = MouseFor(reason, statusNotifier)) {
                onMouse(*mouse);
            }
        });
}

bool TovrinTrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TovrinTrayIcon::Add(const QIcon& icon, const QString& tip) {
    icon_.setIcon(icon);
    icon_.setToolTip(CutTip(tip));
    icon_.show();
}

void TovrinTrayIcon::Remove() {
    icon_.hide();
}

void TovrinTrayIcon::Modify(const QIcon& icon) {
    icon_.setIcon(icon);
}

void TovrinTrayIcon::PopUp(const QPoint& where) {
    if (!mPopUp_.isVisible()) {
        mPopUp_.popup(where);
    }
}

void TovrinTrayIcon::SetLocked(bool pbLocked) {
    entries_.at(11).setChecked(pbLocked);
}
