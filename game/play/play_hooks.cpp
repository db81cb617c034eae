/*
 * Fills the hook tables of the frame and the controller with lambdas that forward to Game's own
 * methods. The frame hooks capture nothing and work on the game handed to them, while the control
 * hook keeps the installing object's pointer, so that object must outlive its use.
 */
#include "game/game.h"

namespace zarn {

// The frame's and the controller's call points for the effects, the
// received events, the music and the HUD's slots.
void Game::installPlaySideHooks()
{
    frameHooks.refreshSlotLabels = [](Game& game) { game.refreshSlotLabels(); };
    frameHooks.refreshSkillSlots = [](Game& game) { game.refreshSkillSlots(); };
    frameHooks.applyReceivedEvents = [](Game& game) { game.applyReceivedEvents(); };
    frameHooks.applyTickEvents = [](Game& game) { game.applyTickEvents(); };
    frameHooks.updateEffects = [](Game& game, double dt) {
        // The casts cut the fraction off: a dt of 16.7 reaches both as 16.
        game.updateParticles(int32_t(dt));
        game.updateSparks(int32_t(dt));
    };
    frameHooks.projectFloatingTexts = [](Game& game, double dt) { game.projectFloatingTexts(int32_t(dt)); };
    frameHooks.spawnAmbientParticles = [](Game& game, double dt) { game.spawnAmbientParticles(int32_t(dt)); };
    frameHooks.chooseMusic = [](Game& game, double dt) {
        game.updateLandPanel();
        game.chooseMusic(dt);
        game.updateQuickItemRing(dt);
        game.showUseSlot();
    };
    frameHooks.showGains = [](Game& game, int64_t experienceBefore, int32_t levelBefore) {
        game.showGainTexts(experienceBefore, levelBefore);
    };
    controlHooks.updateInteraction = [this](ControlOutput& out) { return updateInteraction(out); };
}

} // namespace zarn
