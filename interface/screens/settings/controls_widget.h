#pragma once
#include "game/control_bindings.h"
#include "interface/widgets/base_widget.h"

namespace zarn {

class Game;

// The controls screen: the 23 actions with what each is bound to. A click
// on a row makes it wait for a key or mouse button (the game's input
// polling captures it); "Defaults" restores the default bindings in the
// screen's copy, "OK" hands the copy to the game, "Cancel" only hides the
// screen. Rows scroll with the arrows, the thumb and the wheel.
class ControlsWidget : public BaseWidget {
public:
    // Templates may be null: the screen then lacks those buttons.
    ControlsWidget(Game* game, quoral::Node* node, quoral::Node* buttonTemplate, quoral::Node* upTemplate,
                   quoral::Node* downTemplate, quoral::Node* scrollTemplate);

    void render() override;
    void resized() override;

    void resetToDefaults();
    void applyBindings();
    void hideScreen();
    void scrollUp();
    void scrollDown();
    void dragScrollButton();
    void placeScrollButton();

    // Capture, driven by the game's input handling.
    void beginKeyCapture();
    void cancelKeyCapture();
    // Every row holding the same binding is left unassigned and the waiting
    // row takes it; nothing without a waiting row.
    void assignBinding(const ControlBinding& binding);
    // What the game does with a released mouse button: a capture ends, and
    // a left release over a row of the shown screen starts one.
    void mouseButtonReleased(int32_t button);

    // The scroll track's length and the rows it shows, from the height.
    int32_t trackLength() const;
    int32_t visibleRows() const;
    // The largest first row; 0 when every row fits, and on screens so tall
    // that the track shows them all.
    int32_t largestScrollOffset() const;

    Game* game;
    ControlBindings bindings;
    quoral::Node* okButton = nullptr;
    quoral::Node* cancelButton = nullptr;
    quoral::Node* defaultsButton = nullptr;
    quoral::Node* upButton = nullptr;
    quoral::Node* downButton = nullptr;
    quoral::Node* scrollButton = nullptr;
    int32_t scrollOffset = 0;
    int32_t hoveredRow = -1;
    int32_t waitingRow = -1;

private:
    bool gamepadActive() const;
};

} // namespace zarn
