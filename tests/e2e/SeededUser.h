#pragma once

#include <QString>

class ArkeloHome;

// Stores a user in the home's store as the program's own set-up does (enciphered name and
// password, the users list), with the first-use notice already dismissed, so that a test can
// start at the log-on window.
void SeedUser(ArkeloHome& home, const QString& user, const QString& password);
