/*
 * Searches a ReportList row by row for text in any column, selecting and scrolling to the first
 * hit. pLastIndex carries the search forward: zero starts a new search, which clears all
 * selections and asks for the text in an input box, and a hit stores the next row index for the
 * following call. The short overload passes a local zero, so each of its calls starts a new
 * search.
 */
#include "core/InputBox.h"
#include "core/TextBlanks.h"
#include "core/TextSearch.h"
#include "core/clsUtilReraise.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ReportList.h"

namespace {

// Column 0 is the row's own text; sub-items are tried from 1 up to one below the column count.
bool rowHolds(const platform::ListItem& row, const TextSearch& search, int columns) {
    if (search.in(row.Text())) {
        return true;
    }
    for (int sub = 1; sub < columns; ++sub) {
        if (search.in(row.SubItem(sub))) {
            return true;
        }
    }
    return false;
}

}  // namespace

void clsUtil::utFindListItem(const platform::Form* poForm, platform::ReportList* poListBox,
                             QString& psItem) const {
    qint32 newSearch = 0;
    utFindListItem(poForm, poListBox, psItem, newSearch);
}

void clsUtil::utFindListItem(const platform::Form* poForm, platform::ReportList* poListBox,
                             QString& psItem, qint32& pLastIndex, qint32 pCompare,
                             const QObject* poUseMyIcon) const {
    const WaitHold hold(*this);
    appending("Public Sub utFindListItem", [&] {
        if (poListBox == nullptr) {
            throw AppError(ErrNum::ObjectRequired, QString(),
                           QStringLiteral("Object required: there is no report list"));
        }
        if (poForm == nullptr) {
            throw AppError(ErrNum::ObjectRequired, QString(),
                           QStringLiteral("Object required: there is no window"));
        }
        // Only 0 and 1 are accepted; any other comparison raises before the list is touched.
        if (pCompare != 0 && pCompare != 1) {
            throw AppError(ErrNum::InvalidProcedureCall, QString(),
                           QStringLiteral("Invalid procedure call or argument: comparison ") +
                               QString::number(pCompare));
        }
        if (pLastIndex == 0) {
            for (const platform::ListItem& row : poListBox->Rows()) {
                row.SetSelected(false);
            }
            psItem =
                modUtil::MyInputBox(QStringLiteral("Enter search text"), QStringLiteral("Find"),
                                    psItem, poForm->Left(), poForm->Top(), QString(), poUseMyIcon);
            // The list may be gone with its window, and nobody is left to tell of a miss.
            if (hold.Released()) {
                return;
            }
        }
        // Rows count from 1. A hit at row 4 stores 5, so the next call resumes at row 5; when
        // nothing is found, pLastIndex stays as it was.
        const int first = pLastIndex == 0 ? 1 : pLastIndex;
        bool found = false;
        // Text made only of blanks skips the search but is not empty, so it still ends in the "Not
        // found" box below.
        if (!TrimBlanks(psItem).isEmpty()) {
            const int columns = poListBox->ColumnCount();
            // The classic binary (0) and text (1) comparisons.
            const TextSearch search(psItem,
                                    pCompare == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
            // The row count is read again on each pass rather than cached.
            for (int index = first; index <= poListBox->RowCount(); ++index) {
                const platform::ListItem row = poListBox->Row(index);
                if (rowHolds(row, search, columns)) {
                    row.SetSelected(true);
                    row.EnsureVisible();
                    pLastIndex = index + 1;
                    found = true;
                    break;
                }
            }
        }
        // Empty text or a hit gives focus to the list when it is visible and enabled; only a
        // failed non-empty search shows a message.
        if (psItem.isEmpty() || found) {
            if (poListBox->isVisible() && poListBox->isEnabled()) {
                poListBox->setFocus();
            }
        } else {
            platform::MsgBox(QLatin1Char('"') + psItem + QStringLiteral("\" Not found."),
                             platform::MsgButtons::OK, platform::MsgIcon::Information,
                             QStringLiteral("Find"));
        }
    });
}
