#pragma once
// The twips and centring helpers live in platform/ui/twips.h; include that.
#include "platform/ui/twips.h"
