/*
 * Builds one shared, initially empty factory table on first call.
 */
#include "core/records/render_attachments.h"

namespace zarn {

RenderAttachments& renderAttachments()
{
    static RenderAttachments attachments;
    return attachments;
}

} // namespace zarn
