#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include "platform/ui/Toolbar.h"

// What keeps a laid-out toolbar's buttons from being seen whole where the bar lies: one line per
// problem, naming the button; none when every button shows its caption and its picture, uncut,
// on the bar, and the bar lies inside its parent.
inline QStringList ToolbarProblems(const platform::Toolbar& bar) {
    QStringList problems;
    if (QWidget* parent = bar.parentWidget();
        parent != nullptr && !parent->rect().contains(bar.geometry())) {
        problems << QStringLiteral("the bar reaches out of its parent");
    }
    for (int index = 1; index <= bar.ButtonCount(); ++index) {
        if (bar.IsSeparator(index)) {
            continue;
        }
        const QString caption = bar.ButtonCaption(index);
        const auto* button = qobject_cast<const QToolButton*>(bar.ButtonWidget(index));
        if (button == nullptr || !button->isVisible()) {
            problems << caption + QStringLiteral(": not on the bar");
            continue;
        }
        const QRect at = button->geometry();
        if (!bar.rect().contains(at)) {
            problems << caption + QStringLiteral(": reaches out of the bar");
        }
        const QSize whole = button->sizeHint();
        if (at.width() < whole.width() || at.height() < whole.height()) {
            problems << caption + QStringLiteral(": cut (%1x%2 of %3x%4)")
                                      .arg(at.width())
                                      .arg(at.height())
                                      .arg(whole.width())
                                      .arg(whole.height());
        }
        if (button->text() != caption || button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            problems << caption + QStringLiteral(": no caption shown");
        }
        if (button->icon().isNull() || button->toolButtonStyle() == Qt::ToolButtonTextOnly) {
            problems << caption + QStringLiteral(": no picture shown");
        }
    }
    for (const QToolButton* more :
         bar.findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        if (more->isVisible()) {
            problems << QStringLiteral("the overflow menu's button is shown");
        }
    }
    return problems;
}
