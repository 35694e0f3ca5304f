#pragma once

#include <QString>

// The user's docking edge "NAV_SCREEN_POS", as stored: "RIGHT" unless the user chose another.
[[nodiscard]] QString NavScreenPos(const QString& psUserName);
void SaveNavScreenPos(const QString& psUserName, const QString& psEdge);
