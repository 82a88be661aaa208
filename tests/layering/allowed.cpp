/*
 * Uses only the base layer and returns 0 when Ok() succeeds.
 */
#include "base/Result.h"
int ludo_layering_allowed() { return ludo::Ok().ok() ? 0 : 1; }
