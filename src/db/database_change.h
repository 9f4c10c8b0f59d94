// DATABASE::Changed, the bracket of one change (see BeginChange in database.h); included
// by the files that define the store's changes.
#pragma once

#include "db/database.h"

template <typename Body>
long DATABASE::Changed(int failCode, bool byNumber, bool durable, Body body) {
    if (const int code = BeginChange(failCode, byNumber)) return SetError(code);
    const long result = body();
    const bool ended = EndChange(durable && result >= 0);
    return result >= 0 && !ended ? SetError(failCode) : result;
}
