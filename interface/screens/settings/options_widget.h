#pragma once
#include "game/display_mode_list.h"
#include "game/options.h"
#include "interface/widgets/base_widget.h"

#include <array>
#include <string>
#include <utility>

namespace zarn {

class Game;

// The options screen: fifteen rows, each with a left and a right arrow that
// step a field of the screen's own copy of the settings. Nothing reaches the
// game until "Apply" or "OK" hands the whole copy over; "Cancel" only hides
// the screen and the copy keeps its changes for the next opening.
class OptionsWidget : public BaseWidget {
public:
    static constexpr int32_t rowCount = 15;
    // There is one dictionary, the English one: language 0.
    static constexpr int32_t knownLanguageCount = 1;

    // Templates may be null (a screen built without its scene draws no
    // buttons but keeps its rows).
    OptionsWidget(Game* game, quoral::Node* node, quoral::Node* leftTemplate, quoral::Node* rightTemplate,
                  quoral::Node* buttonTemplate);

    // Takes the whole record and selects the display mode of its
    // resolution; a resolution no mode offers becomes the first mode's.
    void loadOptions(const Options& options);

    void render() override;
    void resized() override;

    // The row's label and the value it shows now.
    static std::u16string rowLabel(int32_t row);
    std::u16string rowValue(int32_t row) const;

    // The arrows, row by row.
    void fullscreenLeft();
    void fullscreenRight();
    void previousResolution();
    void nextResolution();
    void previousRefreshRate();
    void nextRefreshRate();
    void toggleVsync();
    void decreaseRenderDistance();
    void increaseRenderDistance();
    void setCpuPerformance0();
    void setCpuPerformance1();
    void decreaseSoundVolume();
    void increaseSoundVolume();
    void decreaseMusicVolume();
    void increaseMusicVolume();
    void toggleMusicLoop();
    void decreaseCameraSpeed();
    void increaseCameraSpeed();
    void decreaseCameraSmoothness();
    void increaseCameraSmoothness();
    void toggleInvertY();
    void increaseMinTimeStep();
    void decreaseMinTimeStep();
    void previousLanguage();
    void nextLanguage();
    void toggleShowRarity();
    // The bottom buttons.
    void apply();
    void applyAndClose();
    void hideScreen();

    // What "Apply" hands over: the copy, with the GUI and map scales the
    // game holds now, since the keys that change those do not go through
    // this screen.
    Options optionsToApply() const;

    DisplayModeList displayModes;
    Game* game;
    std::array<std::pair<quoral::Node*, quoral::Node*>, rowCount> rowButtons{};
    quoral::Node* applyButton = nullptr;
    quoral::Node* okButton = nullptr;
    quoral::Node* cancelButton = nullptr;
    Options pendingOptions;
    int32_t modeIndex = 0;

private:
    void stepResolution(int32_t step);
    void stepRefreshRate(int32_t step);
    const DisplayModeEntry* currentMode() const;
};

} // namespace zarn
