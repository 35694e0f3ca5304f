#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "core/PassAccountsScreen.h"
#include "core/SecondaryScreen.h"
#include "platform/ui/Form.h"

// A secondary window that is not built yet: it opens in its place, says so in its caption and
// keeps the protocol every secondary window keeps towards the Navigator (its placement, the
// request to be brought forward, the idle counter, the Navigator shown again on closing).
// As the "Password Accounts" screen it notes what the tree's pop-up asks of it.
class StandInScreen final : public platform::Form,
                            public SecondaryScreen,
                            public PassAccountsScreen {
public:
    // `name`: the real window's name; `title`: the real window's caption, which the stand-in's
    // caption begins with.
    StandInScreen(QString name, QString title);

    [[nodiscard]] bool IAmModal() const override { return mbIAmModal; }
    void SetIAmModal(bool pbFlag) override { mbIAmModal = pbFlag; }

    void UnSelectAll() override { calls_ << QStringLiteral("UnSelectAll"); }
    void SelectThisAccount(const QString& psKey) override {
        calls_ << QStringLiteral("SelectThisAccount ") + psKey;
    }
    void AddPassAcct() override { calls_ << QStringLiteral("AddPassAcct"); }
    void EditPassAcct() override { calls_ << QStringLiteral("EditPassAcct"); }
    void ChangePassword(qint32 plMaxLen) override {
        calls_ << QStringLiteral("ChangePassword ") + QString::number(plMaxLen);
    }
    // The requests noted, oldest first.
    [[nodiscard]] const QStringList& Calls() const { return calls_; }

    // What a stand-in's caption adds to the real window's.
    static QString CaptionSuffix();

protected:
    std::unique_ptr<QWidget> CreateWindow() override;
    void Form_Load() override;
    void Form_Unload() override;

private:
    void cmdClose_Click();

    QString title_;
    QStringList calls_;
    bool mbIAmModal = false;
    // Receives the controls' signals; its end with the screen cuts them off.
    QObject handlers_;
};
