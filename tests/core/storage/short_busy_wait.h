#pragma once
#include "core/storage/database.h"

// For tests that hold a lock on a store's file on purpose: the stores they
// open meanwhile give up at once instead of waiting for it.
struct ShortBusyWait {
    ShortBusyWait() { zarn::Database::busyTimeoutMs = 10; }
    ~ShortBusyWait() { zarn::Database::busyTimeoutMs = kept; }
    int kept = zarn::Database::busyTimeoutMs;
};
