#pragma once

#include <QString>
#include <QStringList>

// A file dialog's filter text in the classic form, pairs of description and pattern each ended by
// NUL ("Text (*.txt)\0*.txt;*.log\0"), as the name filters of a Qt file dialog
// ("Text (*.txt *.log)"). "*.*" matches every file, as it does there. A description without a
// pattern, and a pair whose pattern is empty, are left out.
QStringList FileDialogNameFilters(const QString& psFilter);
