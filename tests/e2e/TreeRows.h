#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "accounts/PassAcct.h"
#include "navigator/TovrinTrayWindow.h"

// Where the Navigator's tree shows an account's rows: the same window laid out in the test with
// that account alone, the same nodes, fonts and size, never shown on the screen.
class TreeRows {
public:
    TreeRows(const QString& root, const accounts::PassAcct& account, QSize size);

    // The centre, in the window, of the account's node or of its action `text`; the account is
    // expanded first when `expanded`, collapsed otherwise. A null point when no row shows it.
    QPoint centre(const QString& text, bool expanded = true);
    // The whole row of the account's node or of its action `text`, in the window; null when
    // no row shows it.
    QRect row(const QString& text, bool expanded = true);

private:
    QString name_;
    TovrinTrayWindow window_;
};
