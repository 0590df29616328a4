#pragma once
// The sample player, the stereo panner and their settings.

#include "maxiMix.h"
#include "maxiSample.h"
#include "maxiSettings.h"
