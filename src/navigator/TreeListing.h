#pragma once

#include <QString>

namespace platform {
class TreeView;
}

// What the tree shows, for tests that watch the running program from outside: one line per
// node in the order added, indented two blanks a level, then its picture number, Tag and
// whether it is expanded, separated by tabs. Node keys stay out: they hold the notes.
QString TreeListing(const platform::TreeView& tree);

// Writes the listing to the file that $ARKELO_TREE_LISTING names, when it names one.
void WriteTreeListingWhenAsked(const platform::TreeView& tree);
