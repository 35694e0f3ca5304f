#include "platform/ui/TextLimit.h"

#include <QLineEdit>
#include <QValidator>

#include <memory>

namespace platform {
namespace {

// QLineEdit cuts what goes beyond its limit by units, which can leave the first half of a pair
// just before the caret. This drops it again; the box runs it after every change, its own cuts
// included.
class WholeCharacters final : public QValidator {
public:
    explicit WholeCharacters(QLineEdit& box) : QValidator(&box), box_(box) {}

    State validate(QString& text, int& caret) const override {
        const bool full = text.size() >= box_.maxLength();
        if (full && caret > 0 && caret <= text.size() && text.at(caret - 1).isHighSurrogate() &&
            (caret == text.size() || !text.at(caret).isLowSurrogate())) {
            text.remove(caret - 1, 1);
            --caret;
        }
        return Acceptable;
    }

private:
    const QLineEdit& box_;
};

}  // namespace

void SetTextLimit(QLineEdit& box, int units) {
    if (dynamic_cast<const WholeCharacters*>(box.validator()) == nullptr) {
        // The box, its parent, owns it.
        box.setValidator(std::make_unique<WholeCharacters>(box).release());
    }
    box.setMaxLength(units);
}

qsizetype WholeCharacterCut(const QString& text, qsizetype units) {
    if (units <= 0) {
        return 0;
    }
    if (units >= text.size()) {
        return text.size();
    }
    return text.at(units - 1).isHighSurrogate() && text.at(units).isLowSurrogate() ? units - 1
                                                                                   : units;
}

}  // namespace platform
