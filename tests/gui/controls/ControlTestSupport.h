#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <QTreeView>
#include <QTreeWidget>
#include <QtGlobal>

#include <functional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/error/AppError.h"

// The error that `action` raised; one numbered 0 when it raised none.
inline AppError errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& e) {
        return e;
    }
    return {0, QString(), QString()};
}

// The number of the error that `action` raised; 0 when it raised none.
inline qint32 errorNumberOf(const std::function<void()>& action) {
    return errorOf(action).number();
}

// The view a tree or list control shows its items in, which only the control itself changes.
// Tests look inside to see how an item shows and where, to click it as the user would.
template <class View = QTreeWidget, class Control>
View& viewOf(const Control& control) {
    auto* view = control.template findChild<View*>();
    if (view == nullptr) {
        throw std::runtime_error("the control shows no view");
    }
    return *view;
}

// Every row of a tree view, each parent before its children.
inline std::vector<QModelIndex> rowsOf(const QTreeView& view) {
    std::vector<QModelIndex> rows;
    const QAbstractItemModel& model = *view.model();
    std::vector<QModelIndex> pending = {QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        if (parent.isValid()) {
            rows.push_back(parent);
        }
        for (int row = model.rowCount(parent) - 1; row >= 0; --row) {
            pending.push_back(model.index(row, 0, parent));
        }
    }
    return rows;
}

// Whether callers could change a control's items behind its books: through Qt's own item
// members, or by taking the control for an item view.
template <class Control>
concept ReachesAroundItsBooks = std::is_convertible_v<Control*, QAbstractItemView*> ||
    requires(Control& control) {
    control.clear();
} || requires(Control& control) {
    control.takeTopLevelItem(0);
} || requires(Control& control) {
    control.invisibleRootItem();
} || requires(Control& control) {
    control.model();
};
