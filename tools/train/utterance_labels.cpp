#include "utterance_labels.h"

#include <algorithm>

#include "corpus_plan.h"

namespace {

constexpr double MinItemCover = 0.5;       // share of the item's active frames inside the utterance
constexpr double MinUtteranceShare = 0.35;  // share of the utterance on the item: noise may stretch it

}  // namespace

int UtteranceLabel(const std::vector<PlacedItem>& items, long firstFrame, long lastFrame) {
  long best = 0;
  const PlacedItem* bestItem = nullptr;
  for (const PlacedItem& item : items) {
    if (!item.speech || item.firstActive < 0) continue;
    long overlap = std::min<long>(lastFrame, item.lastActive) - std::max<long>(firstFrame, item.firstActive) + 1;
    if (overlap > best) {
      best = overlap;
      bestItem = &item;
    }
  }
  if (!bestItem) return NonSpeechClass;
  double cover = double(best) / (bestItem->lastActive - bestItem->firstActive + 1);
  double share = double(best) / (lastFrame - firstFrame + 1);
  return cover >= MinItemCover && share >= MinUtteranceShare ? bestItem->wordClass : 0;
}
