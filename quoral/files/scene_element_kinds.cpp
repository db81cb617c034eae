/*
 * Decides how a tagged scene element is read and in which family it is numbered. A constant table
 * pairs a tag with its family and with a plain function that forwards to the matching SceneReader
 * method. The scene loader looks a tag up here, calls the entry's function if it has one and
 * stores the object in the family's table. A tag without an entry gives null, and the loader then
 * tries it as a page setting.
 */
#include "quoral/files/scene_reader.h"
#include "quoral/keyables/display.h"
#include "quoral/keyables/transformation.h"
#include "quoral/shapes/generic_shape.h"
#include "quoral/shapes/shape.h"
#include "quoral/shapes/text_shape.h"
#include "quoral/widgets/button.h"
#include "quoral/widgets/edit.h"
#include "quoral/widgets/list_widget.h"
#include "quoral/widgets/pop_up_button.h"
#include "quoral/widgets/scroll_button.h"
#include "quoral/widgets/scroll_slider.h"

namespace quoral {

namespace {

// These wrappers give the table a single function type by turning each typed pointer into Object*.
// The loader casts back by family alone, so an entry's family must fit what its function returns.
Object* readTransformationElement(SceneReader& r) { return r.readTransformation(); }
Object* readDisplayElement(SceneReader& r) { return r.readDisplay(); }
Object* readSmoothMeshShapeElement(SceneReader& r) { return r.readSmoothMeshShape(); }
Object* readTextShapeElement(SceneReader& r) { return r.readTextShape(); }
Object* readGenericShapeElement(SceneReader& r) { return r.readGenericShape(); }
Object* readWidgetElement(SceneReader& r) { return r.readWidget(); }
Object* readButtonElement(SceneReader& r) { return r.readButton(); }
Object* readListWidgetElement(SceneReader& r) { return r.readListWidget(); }
Object* readEditElement(SceneReader& r) { return r.readEdit(); }
Object* readScrollButtonElement(SceneReader& r) { return r.readScrollButton(); }
Object* readScrollSliderElement(SceneReader& r) { return r.readScrollSlider(); }
Object* readPopUpButtonElement(SceneReader& r) { return r.readPopUpButton(); }

// Every kind numbered in a family, one a line. The kinds whose objects this
// library cannot make yet keep their place in the numbering.
constexpr SceneElementKind kinds[] = {
    {"TextShape", SceneFamily::shape, readTextShapeElement},
    {"SmoothMeshShape", SceneFamily::shape, readSmoothMeshShapeElement},
    {"GenericShape", SceneFamily::shape, readGenericShapeElement},
    {"Transformation", SceneFamily::transformation, readTransformationElement},
    {"Display", SceneFamily::display, readDisplayElement},
    {"Widget", SceneFamily::widget, readWidgetElement},
    {"Button", SceneFamily::widget, readButtonElement},
    {"ListWidget", SceneFamily::widget, readListWidgetElement},
    {"Edit", SceneFamily::widget, readEditElement},
    {"ScrollButton", SceneFamily::widget, readScrollButtonElement},
    {"ScrollSlider", SceneFamily::widget, readScrollSliderElement},
    {"PopUpButton", SceneFamily::widget, readPopUpButtonElement},
};

} // namespace

// Compares the whole tag, case included, entry by entry. The pointer leads into the constant
// table, so it stays valid and nobody frees it.
const SceneElementKind* findSceneElementKind(const std::string& tag)
{
    for (const SceneElementKind& kind : kinds)
        if (tag == kind.tag)
            return &kind;
    return nullptr;
}

} // namespace quoral
