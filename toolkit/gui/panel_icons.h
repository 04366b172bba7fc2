// The panel's load and save icons: 9 by 8 pixel art of our own ("#" is ink), drawn stretched
// over an icon box in the current colour. Nothing here decides where the icons go.
#pragma once

#include <array>

#include "core/rectangle.h"

enum class ofxPanelIcon { Load, Save };

inline constexpr int kPanelIconWidth = 9;
inline constexpr int kPanelIconHeight = 8;

// Rows from the top, each kPanelIconWidth characters of "#" or ".".
const std::array<const char*, kPanelIconHeight>& panelIconRows(ofxPanelIcon icon);
// Needs a current OpenGL context; ink takes the current colour, the rest stays transparent.
void drawPanelIcon(ofxPanelIcon icon, const ofRectangle& box);
