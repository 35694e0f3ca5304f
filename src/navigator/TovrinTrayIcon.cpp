/*
 * Builds the tray menu from a fixed table of twelve captions and wires each entry to report its
 * index. It maps the icon's activations onto the two mouse events the Navigator handles. Icon, tip
 * and visibility are passed on to the desktop tray, which does the docking.
 */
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

// The notification area's tip field holds 64 characters with the closing NUL.
constexpr qsizetype kTipLength = 63;

}  // namespace

// Middle clicks and unknown activations yield nothing. A plain click counts as a double-click only
// on a panel's tray, so a single click on the X11 tray is ignored.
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
    // left keeps the whole tip when it is shorter: a 70-character tip loses its last 7 characters,
    // and a 10-character one is unchanged.
    return tip.left(kTipLength);
}

TovrinTrayIcon::TovrinTrayIcon(const std::function<void(int)>& onPick,
                               const std::function<void(Mouse)>& onMouse,
                               const std::function<void()>& onNoTray)
    : mPopUp_(QStringLiteral("Pop")),
      tray_(
          mPopUp_,
          [this, onMouse](QSystemTrayIcon::ActivationReason reason, QPoint where, bool panel) {
              if (const std::optional<Mouse> mouse = MouseFor(reason, panel)) {
                  // The place is kept only for activations that mean something, so PopUp opens the
                  // menu where the last of those happened.
                  menuPlace_ = where;
                  onMouse(*mouse);
              }
          },
          onNoTray) {
    mPopUp_.setObjectName(QStringLiteral("mPopUp"));
    for (size_t index = 0; index < entries_.size(); ++index) {
        QAction& entry = entries_.at(index);
        entry.setObjectName(QStringLiteral("mPop"));
        // All entries share one object name and carry their position in "Index", so one handler
        // can tell them apart. Separators get an index too, which keeps the numbering equal to the
        // table's.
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
    // Index 4 is "&Hide" in the table; index 11, "&Locked", takes a tick mark.
    entries_.at(4).setEnabled(false);
    entries_.at(11).setCheckable(true);
    mPopUp_.setDefaultAction(&entries_.at(0));
}

bool TovrinTrayIcon::Available() {
    return platform::DesktopTray::Available();
}

void TovrinTrayIcon::Add(const QIcon& icon, const QString& tip) {
    tray_.SetIcon(icon);
    tray_.SetToolTip(CutTip(tip));
    tray_.Show();
}

void TovrinTrayIcon::Remove() {
    tray_.Hide();
}

void TovrinTrayIcon::Modify(const QIcon& icon) {
    tray_.SetIcon(icon);
}

void TovrinTrayIcon::PopUp() {
    // An open menu is left where it is rather than moved.
    if (!mPopUp_.isVisible()) {
        mPopUp_.popup(menuPlace_);
    }
}

void TovrinTrayIcon::SetLocked(bool pbLocked) {
    entries_.at(11).setChecked(pbLocked);
}
