#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/dialogue/dialogue_widgets.h"
#include "interface/map/map_overlay_widget.h"
#include "interface/menus/menu_widgets.h"
#include "interface/screens/creation/character_style_widget.h"
#include "interface/screens/creation/character_widget.h"
#include "interface/screens/creation/voxel_widget.h"
#include "interface/screens/inventory/formula_details_widget.h"
#include "interface/screens/inventory/inventory_widget.h"
#include "interface/screens/inventory/trader_widgets.h"
#include "interface/screens/settings/controls_widget.h"
#include "interface/screens/settings/multiplayer_widget.h"
#include "interface/screens/settings/options_widget.h"
#include "interface/tooltip/preview_widget.h"
#include "interface/widgets/base_widget.h"

#include <vector>

namespace zarn {

class Game;

// The game's screens, each a widget on its screen's node. Set-up gives each
// the game, its node and the template nodes of the GUI scene it draws with;
// what a screen shows and how it answers input are built on these.

} // namespace zarn
