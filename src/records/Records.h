#pragma once
// All shared records and enumerations with their JSON encodings, in one include.
#include "records/CacheRecords.h"
#include "records/Codec.h"
#include "records/ContactRecords.h"
#include "records/Enums.h"
#include "records/GameEventRecords.h"
#include "records/HubRecords.h"
#include "records/PlayerRecords.h"
#include "records/TableRecords.h"
#include "records/Types.h"
#include "records/UserRecords.h"
