#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/ErrorShapes.h"
#include "core/clsUtil.h"
#include "navigator/clsKeyBoard.h"
#include "platform/error/AppError.h"
#include "platform/posix/SecureClear.h"
#include "platform/ui/MessageBox.h"

using platform::MsgAnswer;
using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kAbortQuestion = QStringLiteral("Do you want to abort this Script?");

struct NamedKey {
    const char* name;
    qint32 vk;
};

// The key names of "{" lines, in upper case.
constexpr std::array<NamedKey, 32> kScriptKeys = {{
    {"KEYBACKSPACE", 8}, {"KEYTAB", 9},     {"KEYRETURN", 13},   {"KEYSHIFT", 16},
    {"KEYCONTROL", 17},  {"KEYALT", 18},    {"KEYPAUSE", 19},    {"KEYESCAPE", 27},
    {"KEYSPACE", 32},    {"KEYEND", 35},    {"KEYHOME", 36},     {"KEYLEFT", 37},
    {"KEYUP", 38},       {"KEYRIGHT", 39},  {"KEYDOWN", 40},     {"KEYCAPSLOCK", 20},
    {"KEYINSERT", 45},   {"KEYDELETE", 46}, {"KEYF1", 112},      {"KEYF2", 113},
    {"KEYF3", 114},      {"KEYF4", 115},    {"KEYF5", 116},      {"KEYF6", 117},
    {"KEYF7", 118},      {"KEYF8", 119},    {"KEYF9", 120},      {"KEYF10", 121},
    {"KEYF11", 122},     {"KEYF12", 123},   {"KEYNUMLOCK", 144}, {"KEYSCROLLLOCK", 145},
}};

bool AskAbort(const QString& psPrompt, const QString& psTitle) {
    return MsgBox(psPrompt, MsgButtons::YesNo, MsgIcon::None, psTitle) == MsgAnswer::Yes;
}

// The number of 100 ms rounds that a "*" line's seconds make: halves go to the even count.
qint64 WaitRounds(const QString& psSeconds) {
    bool ok = false;
    const double seconds = QLocale::system().toDouble(psSeconds, &ok);
    if (!ok) {
        throw AppError(ErrNum::TypeMismatch, QString(), QStringLiteral("Type mismatch"));
    }
    const double rounds = std::nearbyint(seconds * 10.0);
    if (!(std::fabs(rounds) <= static_cast<double>(std::numeric_limits<qint32>::max()))) {
        throw AppError(ErrNum::Overflow, QString(), QStringLiteral("Overflow"));
    }
    return static_cast<qint64>(rounds);
}

}  // namespace

bool clsKeyBoard::AddVariable(const QString& psName, const QString& psValue) {
    return ErrorShapes::reraising(
        [&] {
            if (!variables_) {
                variables_.emplace();
            }
            variables_->emplace_back(psName, psValue);
            return true;
        },
        [&](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Public Function AddVariable"));
        });
}

bool clsKeyBoard::RemoveVariable(const QString& psName, bool pbRemoveAll) {
    return ErrorShapes::reraising(
        [&] {
            if (!variables_) {
                return false;
            }
            if (pbRemoveAll) {
                variables_.reset();
                return true;
            }
            std::vector<ScriptVariable>& rows = *variables_;
            bool found = false;
            for (ScriptVariable& row : rows) {
                if (row.first.compare(psName, Qt::CaseInsensitive) == 0) {
                    row.first.clear();
                    found = true;
                    break;
                }
            }
            std::erase_if(rows, [](const ScriptVariable& row) { return row.first.isEmpty(); });
            if (rows.empty()) {
                rows.emplace_back();
            }
            return found;
        },
        [&](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Public Function RemoveVariable"));
        });
}

QString clsKeyBoard::GetVariable(const QString& psName) {
    return ErrorShapes::reraising(
        [&] {
            if (variables_) {
                const auto row = std::find_if(
                    variables_->begin(), variables_->end(), [&](const ScriptVariable& variable) {
                        return variable.first.compare(psName, Qt::CaseInsensitive) == 0;
                    });
                if (row != variables_->end()) {
                    return row->second;
                }
            }
            if (AskAbort(psName + QStringLiteral(" Variable not found !") + kCrLf + kAbortQuestion,
                         QStringLiteral("ERROR IN ") + psName)) {
                cancel_ = true;
            }
            return QString();
        },
        [&](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Private Function GetVariable"));
        });
}

qint32 clsKeyBoard::GetKeyStroke(const QString& psKeyName) {
    return ErrorShapes::reraising(
        [&] {
            const QString upper = psKeyName.toUpper();
            for (const NamedKey& key : kScriptKeys) {
                if (upper == QLatin1String(key.name)) {
                    return key.vk;
                }
            }
            if (AskAbort(
                    psKeyName + QStringLiteral(" KeyStroke not found !") + kCrLf + kAbortQuestion,
                    QStringLiteral("ERROR IN ") + psKeyName)) {
                cancel_ = true;
            }
            return 0;
        },
        [&](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Private Function GetKeyStroke"));
        });
}

bool clsKeyBoard::ProcessScript(const QString& psScriptName, const QString& psPath) {
    return ErrorShapes::reraising(
        [&] {
            const QString fullPath = psPath + QLatin1Char('/') + psScriptName;
            clsUtil& util = RequireUtil();
            if (!util.utFileExists(fullPath)) {
                MsgBox(fullPath + QStringLiteral(" not found !"), MsgButtons::OK,
                       MsgIcon::Exclamation, QStringLiteral("NO SCRIPT DATA"));
                return false;
            }
            const QString text = util.utGetFileData(fullPath);
            if (text.isEmpty()) {
                MsgBox(QStringLiteral("No script data found in ") + fullPath + QStringLiteral(" !"),
                       MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("NO SCRIPT DATA"));
                return false;
            }
            return runScript(psScriptName, fullPath, text);
        },
        [&](const AppError& e) {
            return ErrorShapes::fiveLine(e, CurrentExeName(), ClassName(),
                                         QStringLiteral("Public Function ProcessScript"));
        });
}

bool clsKeyBoard::runScript(const QString& psScriptName, const QString& psFullPath,
                            const QString& psText) {
    const QStringList lines = psText.split(kCrLf);
    const LockStates former = lockStates();
    setLocks({.caps = false, .num = true, .scroll = false});
    bool completed = true;
    try {
        for (const QString& line : lines) {
            runLine(line, psScriptName, psFullPath);
            if (cancel_) {
                completed = false;
                break;
            }
        }
    } catch (...) {
        try {
            setLocks(former);
        } catch (const std::exception&) {
            // The script's own error is the one reported.
        }
        throw;
    }
    // The user's lock keys as they were before the script.
    setLocks(former);
    return completed;
}

void clsKeyBoard::runLine(const QString& psLine, const QString& psScriptName,
                          const QString& psFullPath) {
    const QChar action = psLine.isEmpty() ? QChar() : psLine.at(0);
    const QString data = psLine.mid(1);
    if (action == QLatin1Char('~')) {
        QString plain = RequireUtil().Decode(data);
        const platform::SecureClearOnExit wipePlain(plain);
        PressString(plain);
    } else if (action == QLatin1Char('!')) {
        PressString(data);
    } else if (action == QLatin1Char('[')) {
        const QString value = GetVariable(data);
        if (!cancel_) {
            PressString(value);
        }
    } else if (action == QLatin1Char('{')) {
        const qint32 vk = GetKeyStroke(data);
        if (!cancel_) {
            PressKeyVK(vk);
            pauses_->Sleep(200);
            pauses_->DoEvents();
        }
    } else if (action == QLatin1Char('*')) {
        waitRounds(WaitRounds(data));
    } else if (action == QLatin1Char('@')) {
        MsgBox(data, MsgButtons::OK, MsgIcon::Information, QStringLiteral("MANUAL INSTRUCTIONS"));
        do {
            waitRounds(50);
        } while (MsgBox(QStringLiteral("Did you accomplish the user instructions ?") + kCrLf +
                            kCrLf + data,
                        MsgButtons::YesNo) != MsgAnswer::Yes);
    } else if (AskAbort(QStringLiteral("There was an error detected in this script !") + kCrLf +
                            psFullPath + kCrLf + kAbortQuestion,
                        QStringLiteral("ERROR IN ") + psScriptName)) {
        cancel_ = true;
    }
}

void clsKeyBoard::waitRounds(qint64 plRounds) {
    for (qint64 round = 0; round < plRounds; ++round) {
        pauses_->Sleep(100);
        pauses_->DoEvents();
    }
}

clsKeyBoard::LockStates clsKeyBoard::lockStates() {
    LockStates states;
    GetLockStatus(states.caps, states.num, states.scroll);
    return states;
}

void clsKeyBoard::setLocks(const LockStates& wanted) {
    const LockStates now = lockStates();
    if (now.caps != wanted.caps) {
        PressKeyVK(platform::Vk::Capital);
    }
    if (now.num != wanted.num) {
        PressKeyVK(platform::Vk::NumLock);
    }
    if (now.scroll != wanted.scroll) {
        PressKeyVK(platform::Vk::Scroll);
    }
}
