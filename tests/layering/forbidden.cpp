// The rule book must not see the engine.
#include "engine/DrawList.h"
int ludo_layering_forbidden() { return 0; }
