/*
 * Turns each reason a keystroke sequence stopped for into the text of the message the user sees.
 * The title is one shared line for all of them.
 */
#include "navigator/PasteStopped.h"

// Where a text has a second paragraph, it follows a blank line written as two CR LF pairs, so each
// text is one string that the message box shows as it stands.
QString PasteStopped::Message() const {
    switch (why_) {
        case Why::ClipboardRefused:
            return QStringLiteral(
                "The clipboard did not take the text, so nothing more was pasted or typed.\r\n\r\n"
                "Please try again.");
        case Why::KeysFailed:
            return QStringLiteral(
                "The keystrokes could not be sent, so nothing more was pasted or typed.");
        case Why::UserNameNotTaken:
            return QStringLiteral(
                "The other window did not take the user name from the clipboard, as happens with "
                "a window that does not paste with Ctrl+V (a terminal, for instance), so "
                "nothing more was pasted or typed.");
        case Why::PasswordNotTaken:
            return QStringLiteral(
                "The other window did not take the password from the clipboard, as happens with "
                "a window that does not paste with Ctrl+V (a terminal, for instance), so "
                "nothing more was typed.");
        // FocusStayed stops just before Enter, and FocusStayedBeforePaste stops before any paste.
        // Both ask the user to click the target window first.
        case Why::FocusStayed:
            return QStringLiteral(
                "The keyboard focus did not leave Arkelo's own windows in time, so Enter was "
                "not pressed.\r\n\r\nPlease click the window you want to log on to and try "
                "again.");
        case Why::FocusStayedBeforePaste:
            return QStringLiteral(
                "The keyboard focus did not leave Arkelo's own windows in time, so nothing was "
                "pasted.\r\n\r\nPlease click the window you want to paste into and try again.");
        case Why::PreviousWindowUnknown:
            return QStringLiteral(
                "Arkelo does not know which window you came from, so nothing was pasted or "
                "typed.\r\n\r\nPlease click the window you want to paste into, then the "
                "Navigator, and try again.");
        case Why::NoWayToPreviousWindow:
            return QStringLiteral(
                "This desktop tells Arkelo neither which window you came from nor how to bring it "
                "back, so nothing was pasted or typed.");
    }
    // Reached only by a value outside the enumeration, such as one made by a cast; the result is
    // then an empty message.
    return {};
}

// Static: every reason gets the same title, so no object is needed.
QString PasteStopped::Title() {
    return QStringLiteral("Paste Stopped");
}
