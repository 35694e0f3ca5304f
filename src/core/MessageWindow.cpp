/*
 * Builds and drives the notice window. frmShowMess holds the name, text and picture until the
 * window exists. CreateWindow builds MessWindow and routes OK's click through handlers_, and
 * Form_Load copies the held values into the controls. IgnoreThisMess and SaveMessSetting read and
 * write the same flag in the settings store, under the program's name, the user's "_GENERAL"
 * section and "IGNORE_MESS_" plus the notice's name. Errors raised inside these steps go to the
 * error log through loggedReport and do not leave the handler.
 */
#include "core/MessageWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/LoggedReport.h"
#include "core/clsUtil.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/DesignFont.h"
#include "platform/ui/Twips.h"

namespace {

// The notice's text, selected whole whenever it takes the focus.
class MessText final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        // While goUtil is released the whole-text selection is skipped and the focus works as
        // usual.
        if (goUtil) {
            goUtil->utSelText(this);
        }
    }
};

// The user's plain section, or "_GENERAL" while nobody is logged on.
QString generalSection() {
    const UserSession* session = goUtil ? goUtil->userSession() : nullptr;
    return (session != nullptr ? session->UserName() : QString()) + QStringLiteral("_GENERAL");
}

}  // namespace

// The window's controls as designed. A dialog, so that Enter presses OK; without a cancel
// button Esc does nothing.
class frmShowMess::MessWindow final : public QDialog {
public:
    MessWindow() {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        // The designed sizes are in twips and are converted per axis; the fixed size keeps the
        // user from resizing the notice.
        setFixedSize(platform::TwipsToPixelsX(6255), platform::TwipsToPixelsY(2775));
        setFont(platform::DesignFont(QStringLiteral("Arial"), 9.75));

        framPicMess.setObjectName(QStringLiteral("framPicMess"));
        framPicMess.setGeometry(platform::TwipsRect(120, 120, 6015, 1815));
        imgMess.setObjectName(QStringLiteral("imgMess"));
        imgMess.setGeometry(platform::TwipsRect(120, 330, 2595, 390));
        imgMess.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        framMess.setObjectName(QStringLiteral("framMess"));
        framMess.setGeometry(platform::TwipsRect(2760, 240, 3135, 1455));
        framMess.setFont(platform::DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
        txtMess.setObjectName(QStringLiteral("txtMess"));
        txtMess.setGeometry(platform::TwipsRect(120, 240, 2895, 1095));
        txtMess.setReadOnly(true);
        // The text is read-only but selectable, so it can be copied. StrongFocus lets it take the
        // focus from Form_Load and by Tab.
        txtMess.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        txtMess.setFocusPolicy(Qt::StrongFocus);
        txtMess.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

        chkDontShowAgain.setObjectName(QStringLiteral("chkDontShowAgain"));
        chkDontShowAgain.setText(QStringLiteral("Don't show me this message again!"));
        chkDontShowAgain.setGeometry(platform::TwipsRect(2040, 1920, 4095, 360));
        // The box sits to the right of its caption.
        chkDontShowAgain.setLayoutDirection(Qt::RightToLeft);
        cmdOK.setObjectName(QStringLiteral("cmdOK"));
        cmdOK.setText(QStringLiteral("&Ok"));
        cmdOK.setGeometry(platform::TwipsRect(4680, 2280, 1455, 375));
        // As the default button, OK is pressed by Enter from any control, which stores the flag
        // just as a click does.
        cmdOK.setDefault(true);

        setTabOrder(&txtMess, &chkDontShowAgain);
        setTabOrder(&chkDontShowAgain, &cmdOK);
    }

    QGroupBox framPicMess{this};
    QLabel imgMess{&framPicMess};
    QGroupBox framMess{&framPicMess};
    MessText txtMess{&framMess};
    QCheckBox chkDontShowAgain{this};
    QPushButton cmdOK{this};

protected:
    void reject() override {}
};

frmShowMess::frmShowMess() : Form(QStringLiteral("frmShowMess")) {}

QString frmShowMess::ClassName() {
    return QStringLiteral("frmShowMess");
}

frmShowMess::MessWindow* frmShowMess::ui() const {
    return static_cast<MessWindow*>(Window());
}

void frmShowMess::SetMyimgMessPic(const QPixmap& poPIcObject) {
    moMessPic = poPIcObject;
}

QPixmap frmShowMess::MyimgMessPic() const {
    // Before the window exists, the held copy is answered. Once the window is loaded, the label's
    // pixmap is answered, which Form_Load set from that same copy.
    return ui() != nullptr ? ui()->imgMess.pixmap() : moMessPic;
}

void frmShowMess::SetMytxtMess(const QString& psMessText) {
    msMessText = psMessText;
}

QString frmShowMess::MytxtMess() const {
    return ui() != nullptr ? ui()->txtMess.toPlainText() : msMessText;
}

void frmShowMess::SetMyMessName(const QString& psMessName) {
    msMessName = psMessName;
}

bool frmShowMess::IgnoreThisMess() const {
    bool ignore = false;
    // A failure to read the store is logged here, and ignore stays false.
    loggedReport(ClassName(), "Public Function IgnoreThisMess", [&] {
        if (!goUtil) {
            return;
        }
        // The flag defaults to "False" when the key is missing. The compare ignores case, so
        // "TRUE" also counts; any other text reads as false.
        const QString flag = goUtil->store().GetSetting(goUtil->program().exeName, generalSection(),
                                                        QStringLiteral("IGNORE_MESS_") + msMessName,
                                                        QStringLiteral("False"));
        ignore = flag.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    });
    return ignore;
}

std::unique_ptr<QWidget> frmShowMess::CreateWindow() {
    auto window = std::make_unique<MessWindow>();
    // Using handlers_ as the context object disconnects the lambda, which captures this, when the
    // frmShowMess is destroyed.
    QObject::connect(&window->cmdOK, &QPushButton::clicked, &handlers_, [this] { cmdOK_Click(); });
    return window;
}

void frmShowMess::Form_Load() {
    loggedReport(ClassName(), "Private Sub Form_Load", [this] {
        // Values set before loading reach the controls only here. Setters called after the load
        // change only the held copies.
        SetCaption(msMessName);
        ui()->imgMess.setPixmap(moMessPic);
        ui()->txtMess.setPlainText(msMessText);
        CenterOnScreen();
        // The focus goes to the text, whose focusInEvent then selects it whole.
        ui()->txtMess.setFocus();
    });
}

bool frmShowMess::Form_QueryUnload(platform::UnloadMode mode) {
    // Only the user's close box is diverted. Every other unload mode goes ahead, while answering
    // false cancels this unload.
    if (mode != platform::UnloadMode::ControlMenu) {
        return true;
    }
    // The close box only hides the notice; the caller unloads it.
    Hide();
    return false;
}

void frmShowMess::Form_Unload() {
    // The held picture is dropped, so a later load shows no picture unless one is set again.
    loggedReport(ClassName(), "Private Sub Form_Unload", [this] { moMessPic = QPixmap(); });
}

void frmShowMess::cmdOK_Click() {
    // Saving runs in its own loggedReport, so the notice still hides when the save fails.
    loggedReport(ClassName(), "Private Sub cmdOK_Click", [this] { SaveMessSetting(); });
    Hide();
}

void frmShowMess::SaveMessSetting() {
    loggedReport(ClassName(), "Private Sub SaveMessSetting", [this] {
        // Without a window there is no check box to read, so nothing is stored.
        if (!goUtil || ui() == nullptr) {
            return;
        }
        // An unticked box stores "False", so OK with the box clear overwrites an earlier "True".
        goUtil->store().SaveSetting(
            goUtil->program().exeName, generalSection(),
            QStringLiteral("IGNORE_MESS_") + msMessName,
            ui()->chkDontShowAgain.isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    });
}
