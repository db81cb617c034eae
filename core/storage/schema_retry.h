#pragma once
#include <sqlite3.h>

namespace zarn {

// Runs one prepare-step-finalise round and, while SQLite reports that a
// schema change invalidated the statement, runs it again, at most
// maxRetries more times. Returns the last round's result code, so a schema
// that keeps changing ends as a failure rather than a hang.
template <typename Round>
int runWithSchemaRetry(int maxRetries, Round&& round)
{
    int result = round();
    for (int retry = 0; result == SQLITE_SCHEMA && retry < maxRetries; ++retry)
        result = round();
    return result;
}

} // namespace zarn
