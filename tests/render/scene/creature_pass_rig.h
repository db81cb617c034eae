#pragma once

#include "tests/render/scene/scene_rig.h"

#include "core/records/creature.h"
#include "render/creatures/creature_drawer.h"
#include "render/scene/creature_collection.h"

inline constexpr int32_t unitBox = 2630; // a small model of the pack, used as a body

// The scene rig with creatures: each a body of one unit box, standing at a
// point in view of the camera at (32, 32, 10).
class CreaturePass : public SceneRig {
public:
    zarn::Creature& addCreature(float x = 40, float y = 32, float z = 10)
    {
        auto* c = new zarn::Creature(nextId++);
        c->entity.kind = 1;
        c->entity.position = at(x, y, z);
        c->displayPosition = c->entity.position;
        c->entity.appearance.partModels[zarn::kModelBody] = unitBox;
        world.addCreature(std::unique_ptr<zarn::Creature>(c));
        return *c;
    }

    zarn::Sprite* slot(int32_t s) const
    {
        zarn::Sprite* model = models->getSprite(s);
        EXPECT_NE(model, nullptr) << "slot " << s;
        return model;
    }

    std::vector<Drawn> body() const { return drawn(r.worldList, slot(unitBox)); }

    void collectWith(const gfx::CreatureMarks& marks)
    {
        for (const auto& c : world.creatures)
            gfx::collectCreature(r, *c, marks);
    }

    int64_t nextId = 10;
};
