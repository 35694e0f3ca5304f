#pragma once

// The screen that shows the Navigator's docking edge ("Preferences"). Once a drag has moved the
// Navigator across the middle of the screen, the heartbeat has the open screen show the new edge
// in its own controls, which re-dock the Navigator.
class NavPrefScreen {
public:
    virtual ~NavPrefScreen() = default;
    virtual void LoadNavPref() = 0;
};
