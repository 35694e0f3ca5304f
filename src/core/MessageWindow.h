#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>

#include "platform/ui/Form.h"

// A modal notice with a picture, a read-only text and the box "Don't show me this message
// again!". Ticking the box and pressing OK stores the flag "IGNORE_MESS_" + the notice's name as
// "True" in the logged-on user's "_GENERAL" section, after which IgnoreThisMess answers true for
// that user. The close box hides the notice and stores nothing. Create one per notice: set the
// name, text and picture, ask IgnoreThisMess (which does not load the window), and only when it
// answers false load and show it modally; unload it afterwards.
class frmShowMess final : public platform::Form {
public:
    frmShowMess();

    // The picture is held until the window unloads; reading answers what the window shows.
    void SetMyimgMessPic(const QPixmap& poPIcObject);
    [[nodiscard]] QPixmap MyimgMessPic() const;
    void SetMytxtMess(const QString& psMessText);
    [[nodiscard]] QString MytxtMess() const;
    // The window's caption and the suffix of its flag's key.
    void SetMyMessName(const QString& psMessName);
    [[nodiscard]] const QString& MyMessName() const { return msMessName; }

    // Whether the user asked not to see this notice again. False when that cannot be read.
    [[nodiscard]] bool IgnoreThisMess() const;

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    bool Form_QueryUnload(platform::UnloadMode mode) override;
    void Form_Unload() override;

private:
    class MessWindow;
    static QString ClassName();
    [[nodiscard]] MessWindow* ui() const;
    void cmdOK_Click();
    void SaveMessSetting();

    QString msMessName;
    QString msMessText;
    QPixmap moMessPic;
    // Receives the controls' signals; its end with the object cuts them off.
    QObject handlers_;
};
