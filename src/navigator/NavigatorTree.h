#pragma once

#include <QString>

#include <functional>

#include "platform/ui/TreeView.h"

class TovrinTraySession;
class TovrinTrayWindow;
struct NodeCommand;

// The account tree `CommandTree`: its load from the stored accounts, its mouse and key events,
// its pop-up menu, the node a click or a search chose, and the two searches.
class NavigatorTree {
public:
    // What the tree asks of the Navigator's window and its other jobs.
    class Host {
    public:
        virtual ~Host() = default;
        // The window that holds the tree; none while it is not loaded.
        [[nodiscard]] virtual TovrinTrayWindow* TreeWindow() const = 0;
        // What a node's key says to run.
        virtual void RunNodeCommand(const NodeCommand& command) = 0;
        virtual void HideMe() = 0;
        virtual void HideAll(bool pbSkipHideME) = 0;
    };

    NavigatorTree(TovrinTraySession& session, Host& host);
    NavigatorTree(const NavigatorTree&) = delete;
    NavigatorTree& operator=(const NavigatorTree&) = delete;

    // Wires the tree's events, once its window is made.
    void ConnectCommandTree(TovrinTrayWindow& window);
    bool LoadTree();
    bool ExecuteNode(QString& psNodeText, QString& psParentText);
    // The Find button's search.
    void SearchForPA();
    void SilentSearchSelectPA(const QString& psSearchText, bool pbUseTag);
    [[nodiscard]] QString SelectedNodeTag() const;
    // The account Key of the node that the pop-up menu was last opened on, for its entries;
    // empty for the root.
    [[nodiscard]] const QString& PopPAAccountKey() const { return msPopPAAccountKey; }
    // The text of the last node run, or its account's name.
    [[nodiscard]] const QString& sSelPANodXText() const { return msSelPANodXText; }

private:
    // Selects the first node, in the order added, that `matches`; false when none does.
    bool SelectFirstNode(const std::function<bool(const platform::TreeNode&)>& matches);
    void CommandTree_NodeClick(const platform::TreeNode& Node);
    void CommandTree_MouseUp(int Button);
    void CommandTree_Click();
    void CommandTree_KeyDown(int KeyCode, int Shift);
    void CommandTree_Expand(const platform::TreeNode& Node);
    void CommandTree_Collapse(const platform::TreeNode& Node);
    [[nodiscard]] TovrinTrayWindow* ui() const;

    TovrinTraySession& session_;
    Host& host_;
    QString msSelPANodXText;
    // The node that ExecuteNode runs, from a click or a search.
    platform::TreeNode moSelNode;
    // The node that the click under way hit, if any.
    platform::TreeNode moClickedNode;
    int miLastButton = 0;
    QString msPopPAAccountKey;
};
