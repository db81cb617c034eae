#include "quoral/files/scene_reader.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/shape.h"
#include "quoral/shapes/text_shape.h"


namespace quoral {

namespace {

Object* readTransformationElement(SceneReader& r) { return r.readTransformation(); }
Object* readDisplayElement(SceneReader& r) { return r.readDisplay(); }
Object* readSmoothMeshShapeElement(SceneReader& r) { return r.readSmoothMeshShape(); }
Object* readTextShapeElement(SceneReader& r) { return r.readTextShape(); }

// Every kind numbered in a family, one a line. The kinds whose objects this
// library cannot make yet keep their place in the numbering.
constexpr SceneElementKind kinds[] = {
    {"TextShape", SceneFamily::shape, readTextShapeElement},
    {"SmoothMeshShape", SceneFamily::shape, readSmoothMeshShapeElement},
    {"GenericShape", SceneFamily::shape, nullptr},
    {"Transformation", SceneFamily::transformation, readTransformationElement},
    {"Display", SceneFamily::display, readDisplayElement},
    {"Widget", SceneFamily::widget, nullptr},
    {"Button", SceneFamily::widget, nullptr},
    {"ListWidget", SceneFamily::widget, nullptr},
    {"Edit", SceneFamily::widget, nullptr},
    {"ScrollButton", SceneFamily::widget, nullptr},
    {"ScrollSlider", SceneFamily::widget, nullptr},
    {"PopUpButton", SceneFamily::widget, nullptr},
};

} // namespace

const SceneElementKind* findSceneElementKind(const std::string& tag)
{
    for (const SceneElementKind& kind : kinds)
        if (tag == kind.tag)
            return &kind;
    return nullptr;
}

} // namespace quoral
