#pragma once

#include <string>
#include <sys/types.h>

namespace platform {

// Replaces the file at path with text so that a crash, a kill or a full disk
// at any moment leaves either the old file or the new one, never a part of
// either: the text goes to path + ".new" (made afresh, with the given
// permissions, never through a link), is flushed to the disk, and is renamed
// over path, and the rename is flushed with the folder. False, with the old
// file untouched and nothing left beside it, when any step before the rename
// fails; false also when the folder cannot be flushed after it (the new text
// is in place but may not outlive a power cut).
bool writeWholeFile(const std::string& path, const std::string& text, mode_t mode);

} // namespace platform
