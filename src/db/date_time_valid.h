// Normalising dates and times after arithmetic on their parts: a part pushed out of its
// range is carried into the next larger part. Every part stays in its own width and
// wraps there; nothing here can overflow.
#pragma once

#include "db/db_types.h"

// Brings Month into 1..12 by whole years (13 is January of the next year, 0 December of
// the year before), then moves Day into the month by one month at most: 31 January plus
// one day is 1 February, 1 March minus one day the last day of February, while day 44 of
// February stays so. February has 29 days in Gregorian leap years.
void MakeDateValid(dbDATE* date);

// Carries Second into Minute and Minute into Hour (-5 seconds become 55 and one minute
// less), then brings Hour into 0..23 by one day at most; no day is carried, so 23:59:59
// plus one second is 00:00:00.
void MakeTimeValid(dbTIME* time);
