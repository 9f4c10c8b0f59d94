// A moment kept as a UTC date and time in the store's own date and time fields, as the
// last-check and snooze files hold it.
#pragma once

#include <ctime>

#include "db/db_types.h"

// Fills date and time with moment's UTC date and time. False when moment has no UTC
// date (the fields are then those of a zeroed calendar time).
bool SetUtcMoment(time_t moment, dbDATE* date, dbTIME* time);

// The moment whose UTC date and time are date and time.
time_t GetUtcMoment(const dbDATE& date, const dbTIME& time);
