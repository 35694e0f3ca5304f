/*
 * Edits the text of text boxes and the captions of labels, and searches combo boxes and a window's
 * children by name. The box cleaners run a text transform through cleanTextBox, which reads the
 * text and caret through TextBoxAccess and writes the result back at the old caret. Most members
 * pass errors through `replacing` with their own lead-in; utSelText swallows them instead.
 */
#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <algorithm>

#include "core/TextBoxAccess.h"
#include "core/TextCleaning.h"
#include "core/clsUtilReraise.h"

namespace {

// Replaces the box's text by `clean` of it, keeping the caret where it was.
template <class Clean>
void cleanTextBox(QWidget* box, Clean&& clean) {
    TextBoxAccess access(box);
    const int caret = access.caret();
    access.replaceText(clean(access.text()), caret);
}

// Left$ of the classic runtime: a negative length is an invalid call.
QString leftOf(const QString& text, qint16 length) {
    // The length is a qint16, so at most 32767 characters are taken from each entry.
    if (length < 0) {
        throw AppError(ErrNum::InvalidProcedureCall, QString(),
                       QStringLiteral("Invalid procedure call or argument: length ") +
                           QString::number(length));
    }
    return text.left(length);
}

[[noreturn]] void raiseNoObject(const char* what) {
    throw AppError(ErrNum::ObjectRequired, QString(),
                   QStringLiteral("Object required: there is no ") + QString::fromUtf8(what));
}

}  // namespace

void clsUtil::utSelText(QWidget* pTextBox) const {
    try {
        TextBoxAccess access(pTextBox);
        // Selects from position 0 through the full text length, which is the whole text.
        access.select(0, static_cast<int>(access.text().size()));
    } catch (const std::exception&) {
        // Selecting is a convenience; a box that cannot be selected stays as it is.
    }
}

void clsUtil::utUCText(QWidget* pControl) {
    // A call made while the flag is set returns at once, so the uppercasing runs only once per
    // outer call.
    if (bUCText_) {
        return;
    }
    // Setting the text may run the control's change handler, which calls here again.
    struct Flag {
        bool& flag;
        explicit Flag(bool& f) : flag(f) { flag = true; }
        // The destructor clears the flag even when `replacing` raises, so later calls are not
        // locked out.
        ~Flag() { flag = false; }
        Flag(const Flag&) = delete;
        Flag& operator=(const Flag&) = delete;
    } const flag(bUCText_);
    replacing("Error in Public Sub utUCText: ",
              [&] { cleanTextBox(pControl, [](const QString& text) { return text.toUpper(); }); });
}

void clsUtil::utCleanValTextBox(QWidget* pvText) const {
    replacing("Error in Public Sub utCleanValTextBox: ",
              [&] { cleanTextBox(pvText, TextCleaning::withoutPercentAndBang); });
}

void clsUtil::utCleanFileFolderName(QWidget* pvText, bool pbFilePath) const {
    replacing("Error in Public Sub utCleanFileFolderName: ", [&] {
        cleanTextBox(pvText, [pbFilePath](const QString& text) {
            return TextCleaning::withoutFileNameCharacters(text, pbFilePath);
        });
    });
}

QString clsUtil::utCleanDirectory(QWidget* poTextBox) const {
    // The box is cleaned in path mode first, so the text read back is what the box shows after
    // cleaning.
    utCleanFileFolderName(poTextBox, true);
    return TextBoxAccess(poTextBox).text();
}

void clsUtil::utSuffixLabels(const QList<QLabel*>& plblArray, qint32 plLen) const {
    replacing("Error in Public Sub utSuffixLabels: ", [&] {
        for (QLabel* label : plblArray) {
            if (label == nullptr) {
                continue;  // one missing label does not stop the others
            }
            const QString caption = label->text();
            // Captions shorter than plLen get dots up to that length: "Name" with plLen 8 becomes
            // "Name....". Longer captions, and any caption when plLen is zero or negative, stay
            // unchanged.
            if (caption.size() < plLen) {
                label->setText(caption + QString(plLen - caption.size(), QLatin1Char('.')));
            }
        }
    });
}

QString clsUtil::utFindCBOItem(const QString& psSearchText, const QComboBox* pCBO,
                               qint16 piPos) const {
    return replacing("Error in Public Function utFindCBOItem: ", [&] {
        if (pCBO == nullptr) {
            raiseNoObject("combo box");
        }
        // An empty box answers the empty text, whereas a search with no match answers psSearchText
        // itself.
        if (pCBO->count() == 0) {
            return QString();
        }
        for (int i = 0; i < pCBO->count(); ++i) {
            QString entry = pCBO->itemText(i);
            // Only the first piPos characters of each entry are searched: with "ab" and piPos 3,
            // the entry "xAbc" gives head "xAb", which matches without regard to case, so "xAbc"
            // is returned. A negative piPos raises here on the first entry.
            const QString head = leftOf(entry, piPos);
            // An empty head holds nothing, not even the empty text.
            if (!head.isEmpty() && head.contains(psSearchText, Qt::CaseInsensitive)) {
                return entry;
            }
        }
        return psSearchText;
    });
}

bool clsUtil::utIsControlArray(const QWidget* MyForm, const QObject* MyControl) const {
    return replacing("Error in Public Function utIsControlArray: ", [&] {
        if (MyForm == nullptr) {
            raiseNoObject("window");
        }
        if (MyControl == nullptr) {
            raiseNoObject("control");
        }
        const QString name = MyControl->objectName();
        // findChildren searches recursively by default, so controls nested inside other widgets
        // also count toward the name test.
        const QList<QObject*> controls = MyForm->findChildren<QObject*>();
        const auto bears = [&name](const QObject* control) {
            return control->objectName() == name;
        };
        // Controls named "a", "b", "a" with MyControl named "a": the first bearer is at 0 and
        // any_of finds the third, so the answer is True.
        const auto first = std::find_if(controls.begin(), controls.end(), bears);
        // A second bearer, or none at all, makes it an array.
        return first == controls.end() || std::any_of(first + 1, controls.end(), bears);
    });
}
