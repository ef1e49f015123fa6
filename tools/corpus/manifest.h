// The corpus manifest: one labelled clip per row of manifest.tsv.
#pragma once

#include <string>
#include <vector>

struct CorpusClip {
  std::string path;   // relative to the corpus folder
  int wordClass;      // word network class 0 to 13
  bool heldOut;       // from a held-out voice, speaker or track
  std::string kind;   // command, other, foreign or music
  std::string text;
  std::string voice;  // voice variant or speaker, with the prosody used
  std::string augmentation;  // empty for the clean clip
};

// Reads ROOT/manifest.tsv. 0, or -1 when it is missing or malformed.
int ReadManifest(const std::string& root, std::vector<CorpusClip>& clips);
