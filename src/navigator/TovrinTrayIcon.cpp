#include "navigator/TovrinTrayIcon.h"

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

}  // namespace

TovrinTrayIcon::TovrinTrayIcon(const std::function<void(int)>& onPick,
                               const std::function<void()>& onDoubleClick)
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
    icon_.setContextMenu(&mPopUp_);
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [onDoubleClick](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick) {
                             onDoubleClick();
                         }
                     });
}

bool TovrinTrayIcon::Available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TovrinTrayIcon::Add(const QIcon& icon, const QString& tip) {
    icon_.setIcon(icon);
    icon_.setToolTip(tip);
    icon_.show();
}

void TovrinTrayIcon::Remove() {
    icon_.hide();
}

void TovrinTrayIcon::Modify(const QIcon& icon) {
    icon_.setIcon(icon);
}
