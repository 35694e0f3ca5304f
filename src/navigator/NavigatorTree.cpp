/*
 * Drives the Navigator window's account tree. LoadTree rebuilds it from the user's stored account
 * section. The tree's events, wired by ConnectCommandTree, pick a node and run its command through
 * the Host. A click first sets moSelNode and moClickedNode on NodeClick, and MouseUp records the
 * button. Click then calls ExecuteNode and, for button 2, opens the pop-up menu on the clicked
 * node. The two searches select the first matching node into moSelNode, so a following Enter or
 * click runs it.
 */
#include "navigator/NavigatorTree.h"

#include <QCursor>
#include <QDate>
#include <QGuiApplication>

#include "accounts/AccountSectionReader.h"
#include "accounts/AccountText.h"
#include "accounts/PasswordCipher.h"
#include "core/CorruptData.h"
#include "core/InputBox.h"
#include "core/LoggedReport.h"
#include "core/TextBlanks.h"
#include "core/TovrinTraySession.h"
#include "core/clsUtil.h"
#include "core/modUtil.h"
#include "navigator/AccountBranchWork.h"
#include "navigator/AccountTree.h"
#include "navigator/NavigatorClassName.h"
#include "navigator/NodeKey.h"
#include "navigator/PasswordAge.h"
#include "navigator/PasteStopped.h"
#include "navigator/TovrinTrayWindow.h"
#include "navigator/TreeListing.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

// Texts of two fixed nodes that the pop-up menu is kept off; they must equal the texts
// NodeKey::FixedNodes gives those nodes.
const QString kPreferences = QStringLiteral("Preferences");
const QString kPasswordAccounts = QStringLiteral("Password Accounts");
// Shown by CorruptData::ReportLoadError when the load stops part way.
const QString kTreeNotLoaded =
    QStringLiteral("Not every password account was loaded into the tree.");

// The Find button's tooltip, which titles the search's input box.
const QString kFindToolTip = QStringLiteral("Search for Password Account");

}  // namespace

// Keeps references only, so the session and the host must outlive this object.
NavigatorTree::NavigatorTree(TovrinTraySession& session, Host& host)
    : session_(session), host_(host) {}

// Null while the host has no tree window; LoadTree, SilentSearchSelectPA and SelectedNodeTag check
// for that before going on.
TovrinTrayWindow* NavigatorTree::ui() const {
    return host_.TreeWindow();
}

// Each connection has the tree as its Qt context object, so it is dropped when the tree is
// destroyed. The lambdas capture this, so this object must stay alive as long as the tree. Calling
// it twice on one window would connect every handler twice.
void NavigatorTree::ConnectCommandTree(TovrinTrayWindow& window) {
    platform::TreeView& tree = window.CommandTree;
    QObject::connect(&tree, &platform::TreeView::NodeClick, &tree,
                     [this](const platform::TreeNode& node) { CommandTree_NodeClick(node); });
    QObject::connect(&tree, &platform::TreeView::MouseUp, &tree,
                     [this](int button, int /*shift*/) { CommandTree_MouseUp(button); });
    QObject::connect(&tree, &platform::TreeView::Click, &tree, [this] { CommandTree_Click(); });
    QObject::connect(&tree, &platform::TreeView::KeyDown, &tree,
                     [this](int keyCode, int shift) { CommandTree_KeyDown(keyCode, shift); });
    QObject::connect(&tree, &platform::TreeView::Expand, &tree,
                     [this](const platform::TreeNode& node) { CommandTree_Expand(node); });
    QObject::connect(&tree, &platform::TreeView::Collapse, &tree,
                     [this](const platform::TreeNode& node) { CommandTree_Collapse(node); });
}

// Returns false without touching the tree when there is no window or no goUtil. It also returns
// false when any account, or the read as a whole, failed. Accounts added before a failure stay in
// the tree.
bool NavigatorTree::LoadTree() {
    TovrinTrayWindow* window = ui();
    if (window == nullptr || !goUtil) {
        return false;
    }
    platform::TreeView& tree = window->CommandTree;
    bool everyAccount = true;
    {
        // The hourglass lives only in this block, so it is gone before the tree is shown again and
        // the listing is written.
        const platform::WaitCursor hourglass;
        try {
            const QString root = goUtil->gsAppEXEName();
            const QString section = session_.UserName() + QStringLiteral("_SECURITY");
            goUtil->setMySeed(modUtil::TickSeed(*goUtil));
            // The stored setting defaults to "06", giving 6 weeks. WeeksOf turns anything outside
            // 0 to 52 into 6, and a value below 1 turns the red-folder flag off.
            const int weeks = PasswordAge::WeeksOf(modUtil::GetCryptSetting(
                root, section, QStringLiteral("NOTIFY_PASS_WEEK"), QStringLiteral("06")));
            // Hidden while nodes are removed and added, and shown again below on every path past
            // the window check, even after a failed read.
            tree.hide();
            // The nodes they name go with the rebuild.
            moSelNode = {};
            moClickedNode = {};
            window->accountTree.Start(root);
            const QDate today = QDate::currentDate();
            // Built once, for accounts that come back unmade and are parsed in the handler below.
            const accounts::PasswordCipher encipher = accounts::PasswordEncipherer(*goUtil);
            AccountTree& accountTree = window->accountTree;
            // Passed to ReadAccountSection as the maker of account work. It carries the encode
            // seed, or none when EncodeSeed throws, along with the weeks and a single today, so
            // every account's age is judged against the same day.
            const auto setUp = [&]() -> accounts::AccountWorkMaker {
                std::optional<qint32> seed;
                try {
                    seed = goUtil->EncodeSeed();
                } catch (const std::exception&) {
                    // Each password is then enciphered here, and raises the error in its turn.
                }
                return AccountBranchWork::Maker(accountTree.Root(), seed, weeks, today);
            };
            accounts::ReadAccountSection(
                *goUtil, section, setUp,
                [&](const QString& accountText, const QString& keyName, std::any& made) {
                    // One account that cannot be shown leaves the others in the tree.
                    try {
                        // An account made ahead arrives as Ready with its image and hashes. A
                        // Ready without an account adds nothing and does not count as a failure.
                        if (const auto* ready = std::any_cast<AccountBranchWork::Ready>(&made)) {
                            if (ready->account) {
                                accountTree.AddAccount(*ready->account, ready->image,
                                                       ready->hashes);
                            }
                            return;
                        }
                        // Not made on a reading thread: made here, for the error it raises.
                        const std::optional<accounts::PassAcct> account =
                            accounts::ParseAccountText(accountText, keyName, encipher);
                        // A parse that yields no account is skipped without failing. The folder
                        // image comes from AccountImage, which throws AppError for an unreadable
                        // date while the flag is on, and that is caught just below.
                        if (account) {
                            accountTree.AddAccount(
                                *account,
                                PasswordAge::AccountImage(account->DateModified, weeks, today));
                        }
                    } catch (const AppError& e) {
                        // Only this account is lost: the error is logged and reading goes on with
                        // the next one.
                        everyAccount = false;
                        logReport(e, NavigatorClassName(), "Public Function LoadTree");
                    }
                });
        } catch (const AppError& e) {
            // A failure outside the per-account handler, such as reading the setting or the
            // section, ends the load, and the user is told the tree is incomplete.
            everyAccount = false;
            CorruptData::ReportLoadError(session_, CurrentExeName(), e, kTreeNotLoaded);
        } catch (const std::exception& e) {
            // Other standard exceptions are turned into AppError so they are reported the same
            // way.
            everyAccount = false;
            CorruptData::ReportLoadError(session_, CurrentExeName(), AppError::fromStd(e),
                                         kTreeNotLoaded);
        }
    }
    session_.SetMinInactive(0);
    tree.show();
    WriteTreeListingWhenAsked(tree);
    return everyAccount;
}

// Shows the selected node in status-bar panel 1 and records in msSelPANodXText the account behind
// it. Unless the last button was 2, it hands the node's command to the Host. With nothing selected
// it returns true and leaves both out strings as they were. On an error it shows or logs it,
// returns false and keeps moSelNode.
bool NavigatorTree::ExecuteNode(QString& psNodeText, QString& psParentText) {
    try {
        if (moSelNode.IsNull()) {
            session_.SetMinInactive(0);
            return true;
        }
        const platform::WaitCursor hourglass;
        platform::StatusBar& statusBar = ui()->APPStatBar;
        psNodeText = moSelNode.Text();
        msSelPANodXText = psNodeText;
        const platform::TreeNode parent = moSelNode.Parent();
        // A node without a parent is the root: only its own text is shown, and no command runs.
        if (parent.IsNull()) {
            statusBar.SetPanelText(1, psNodeText);
            statusBar.SetPanelToolTip(1, psNodeText);
        } else {
            psParentText = parent.Text();
            // For "2. Password" under "Bank", "Bank" becomes msSelPANodXText and the panel reads
            // "Bank (2. Password)". For a node directly under the root, the node's own text stays.
            // The comparison ignores case.
            if (psParentText.compare(goUtil->gsAppEXEName(), Qt::CaseInsensitive) != 0) {
                msSelPANodXText = psParentText;
            }
            const QString shown =
                psParentText + QStringLiteral(" (") + psNodeText + QLatin1Char(')');
            statusBar.SetPanelText(1, shown);
            statusBar.SetPanelToolTip(1, shown);
            statusBar.repaint();
            // Button 2, recorded by MouseUp, only selects the node, so CommandTree_Click can open
            // the pop-up menu instead of running the command.
            if (miLastButton != 2) {
                if (const std::optional<NodeCommand> command =
                        ui()->accountTree.CommandOf(moSelNode)) {
                    host_.RunNodeCommand(*command);
                }
            }
        }
        // Cleared so a later Enter runs nothing until a click or a search selects a node again.
        moSelNode = {};
        session_.SetMinInactive(0);
        return true;
    } catch (const PasteStopped& stopped) {
        platform::MsgBox(stopped.Message(), platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation, PasteStopped::Title());
    } catch (const AppError& e) {
        logReport(e, NavigatorClassName(), "Private Function ExecuteNode");
    } catch (const std::exception& e) {
        logReport(AppError::fromStd(e), NavigatorClassName(), "Private Function ExecuteNode");
    }
    return false;
}

// Both fields take the node: moSelNode for ExecuteNode to run, and moClickedNode for
// CommandTree_Click to open the menu on.
void NavigatorTree::CommandTree_NodeClick(const platform::TreeNode& Node) {
    loggedReport(NavigatorClassName(), "Private Sub CommandTree_NodeClick", [&] {
        moSelNode = Node;
        moClickedNode = Node;
        session_.SetMinInactive(0);
    });
}

// Read by ExecuteNode and CommandTree_Click, which give button 2 the pop-up menu; Click sets it
// back to 0.
void NavigatorTree::CommandTree_MouseUp(int Button) {
    miLastButton = Button;
}

void NavigatorTree::CommandTree_Click() {
    loggedReport(NavigatorClassName(), "CommandTree_Click", [&] {
        if (!goUtil) {
            return;
        }
        // Only the node under this very click gets the menu.
        const platform::TreeNode clicked = std::exchange(moClickedNode, {});
        QString nodeText;
        QString parentText;
        // ExecuteNode also runs the command unless button 2 was pressed. With nothing selected its
        // out strings stay empty, which ends the handler.
        ExecuteNode(nodeText, parentText);
        if (nodeText.isEmpty()) {
            return;
        }
        TovrinTrayWindow& window = *ui();
        const QString root = goUtil->gsAppEXEName();
        const bool onRoot = nodeText == root;
        if (!onRoot) {
            // A node whose parent is the root names itself, and any deeper node names its parent,
            // so "2. Password" under "Bank" gives "Edit Bank". The root gets Add instead of Edit
            // and Change Password.
            const QString account = parentText == root ? nodeText : parentText;
            window.mnuEditPAAccount.setText(QStringLiteral("Edit ") + account);
            const bool named = !account.isEmpty();
            window.mnuEditPAAccount.setVisible(named);
            window.BarChangePass.setVisible(named);
            window.mnuChangePassPAAccount.setVisible(named);
        } else {
            window.mnuEditPAAccount.setVisible(false);
            window.BarChangePass.setVisible(false);
            window.mnuChangePassPAAccount.setVisible(false);
        }
        window.mnuAddPAAccount.setVisible(onRoot);
        // The menu opens only for button 2, only when Add or Edit is visible, never on the two
        // fixed nodes, and only on a node that this click hit.
        const bool offered =
            window.mnuAddPAAccount.isVisible() || window.mnuEditPAAccount.isVisible();
        if (miLastButton == 2 && offered && nodeText != kPasswordAccounts &&
            nodeText != kPreferences && clicked.IsValid()) {
            // The entries act on this node, even when the selection moves while the menu is up.
            clicked.SetSelected(true);
            // The clicked node's tag is kept for the menu's entries, which read it through
            // PopPAAccountKey.
            msPopPAAccountKey = clicked.Tag();
            window.mnuPOPPA.exec(QCursor::pos());
        }
        // Reset, so the next click is not taken as button 2 until MouseUp says so.
        miLastButton = 0;
    });
}

void NavigatorTree::CommandTree_KeyDown(int KeyCode, int Shift) {
    loggedReport(NavigatorClassName(), "Private Sub CommandTree_KeyDown", [&] {
        session_.SetMinInactive(0);
        QString nodeText;
        QString parentText;
        // The key code and the shift state are added, so each case matches their sum. For example,
        // key 13 with a shift state of 0 runs the selected node.
        switch (KeyCode + Shift) {
            case 73:
            case 27:
                host_.HideMe();
                host_.HideAll(false);
                break;
            case 13:
                ExecuteNode(nodeText, parentText);
                break;
            case 32:
                // Folder nodes toggle: a closed folder, yellow or red, expands and an open one
                // collapses. Any other node runs like key 13.
                if (!moSelNode.IsNull()) {
                    const int image = moSelNode.Image();
                    if (image == kClosedFolder || image == kClosedRedFolder) {
                        moSelNode.SetExpanded(true);
                    } else if (image == kOpenFolder || image == kOpenRedFolder) {
                        moSelNode.SetExpanded(false);
                    } else {
                        ExecuteNode(nodeText, parentText);
                    }
                }
                break;
            default:
                break;
        }
        session_.SetMinInactive(0);
    });
}

void NavigatorTree::CommandTree_Expand(const platform::TreeNode& Node) {
    loggedReport(NavigatorClassName(), "Private Sub CommandTree_Expand", [&] {
        // Closed becomes open with the colour kept: 1 becomes 2 and 8 becomes 9, and any other
        // picture stays.
        Node.SetImage(PasswordAge::FolderImage(Node.Image(), true));
        session_.SetMinInactive(0);
    });
}

void NavigatorTree::CommandTree_Collapse(const platform::TreeNode& Node) {
    try {
        // Open becomes closed with the colour kept: 2 becomes 1 and 9 becomes 8.
        Node.SetImage(PasswordAge::FolderImage(Node.Image(), false));
        session_.SetMinInactive(0);
    } catch (const std::exception&) {
        // Collapsing asks nothing that could fail in a way worth a report.
    }
}

bool NavigatorTree::SelectFirstNode(const std::function<bool(const platform::TreeNode&)>& matches) {
    platform::TreeView& tree = ui()->CommandTree;
    // Nothing is selected in a disabled or hidden tree; the caller sees false.
    if (!tree.isEnabled() || !tree.isVisible()) {
        return false;
    }
    for (const platform::TreeNode& node : tree.Nodes()) {
        if (!matches(node)) {
            continue;
        }
        // Set as moSelNode so that a following Enter runs the node that was found.
        moSelNode = node;
        tree.setFocus();
        node.SetSelected(true);
        const int image = node.Image();
        // A closed folder that is found, yellow or red, is expanded so its child nodes show.
        if (image == kClosedFolder || image == kClosedRedFolder) {
            node.SetExpanded(true);
        }
        node.EnsureVisible();
        return true;
    }
    return false;
}

void NavigatorTree::SearchForPA() {
    loggedReport(NavigatorClassName(), "Private Sub SearchForPA", [&] {
        session_.SetMinInactive(0);
        // The box starts with the selected node's text, or empty when nothing is selected.
        const QString typed = modUtil::MyInputBox(QStringLiteral("Enter search text"), kFindToolTip,
                                                  moSelNode.IsNull() ? QString() : moSelNode.Text(),
                                                  0, 0, QString(), nullptr);
        // Blank or all-blank input ends the search without any message.
        if (TrimBlanks(typed).isEmpty() || !goUtil) {
            return;
        }
        // Case-insensitive substring match: "bank" finds a node named "My Bank".
        const bool found = SelectFirstNode([&typed](const platform::TreeNode& node) {
            return node.Text().contains(typed, Qt::CaseInsensitive);
        });
        if (!found) {
            platform::MsgBox(
                QStringLiteral("Could not find... \r\n\r\n\"") + typed + QLatin1Char('"'),
                platform::MsgButtons::OK, platform::MsgIcon::Information, QStringLiteral("Sorry!"));
        }
    });
}

void NavigatorTree::SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag) {
    loggedReport(NavigatorClassName(), "Public Sub SilentSearchSelectPA", [&] {
        session_.SetMinInactive(0);
        // Blank text or a missing window selects nothing, and nothing is shown.
        if (TrimBlanks(psSearchText).isEmpty() || ui() == nullptr) {
            return;
        }
        // By tag, the whole tag must equal the text, case included. Otherwise any case-insensitive
        // substring of the node's text matches. Neither way shows a message.
        SelectFirstNode([&](const platform::TreeNode& node) {
            return pbUseTag ? node.Tag() == psSearchText
                            : node.Text().contains(psSearchText, Qt::CaseInsensitive);
        });
    });
}

QString NavigatorTree::SelectedNodeTag() const {
    const TovrinTrayWindow* window = ui();
    if (window == nullptr) {
        return {};
    }
    // Reads the tree's own selection, which can differ from moSelNode because ExecuteNode clears
    // moSelNode after each run.
    const platform::TreeNode selected = window->CommandTree.SelectedItem();
    return selected.IsNull() ? QString() : selected.Tag();
}
