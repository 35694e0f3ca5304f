#pragma once

#include <QString>

class QObject;

namespace modUtil {

// Asks for one line of text in a fresh modal box (`frmInputBox`) pinned above all windows and
// answers at most 50 characters: what the user accepted with OK, or "" when the user cancelled
// in any way or the program hid or unloaded the box. The box sits at `plLeft`, `plTop` (twips),
// centred on the screen when both are 0. `psPasswordChar`, when not empty, masks what is typed with
// its first character. The icon comes from `poUseMyIcon`: a window lends its window icon, a button
// its icon; anything else leaves the box's own. Accepting tells the session that the user was
// active.
QString MyInputBox(const QString& psPrompt, const QString& psTitle, const QString& psDefault,
                   int plLeft, int plTop, const QString& psPasswordChar,
                   const QObject* poUseMyIcon);

}  // namespace modUtil
