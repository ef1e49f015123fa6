// Which class an utterance found by the end-pointer should get, from the items
// mixed into its stream.
#pragma once

#include <vector>

#include "stream_mix.h"

// The item's class when the utterance covers most of one speech item and lies
// mostly on it; the other-speech class 0 for fragments and merged words; the
// non-speech class when it touches no speech item.
int UtteranceLabel(const std::vector<PlacedItem>& items, long firstFrame, long lastFrame);
