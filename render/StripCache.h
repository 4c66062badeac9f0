#pragma once

// Inside the renderer: reading pattern strips, with their masks kept while the files stay the same.

#include "render/GrainMask.h"

#include <memory>

namespace GrainRender {

// The mask of the strip in `file`, read afresh; null when there is no regular file of that
// name (none at all, a folder, a pipe); throws for a file that cannot be read or is no valid
// bitmap.
std::shared_ptr<const GrainMask> LoadMask(const QString &file);

} // namespace GrainRender
