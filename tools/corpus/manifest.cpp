/*
 * Reads manifest.tsv into CorpusClip rows after skipping the header row; rows read before a
 * malformed one stay appended to clips.
 */
#include "manifest.h"

#include <fstream>
#include <sstream>

int ReadManifest(const std::string& root, std::vector<CorpusClip>& clips) {
  std::ifstream in(root + "/manifest.tsv");
  if (!in) return -1;
  std::string line;
  if (!std::getline(in, line)) return -1;  // column names
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) f.push_back(cell);
    // A row whose last field is empty yields only six cells, because getline drops a trailing
    // empty cell.
    if (f.size() == 6) f.push_back("");
    if (f.size() != 7) return -1;
    clips.push_back({f[0], std::stoi(f[1]), f[2] == "heldout", f[3], f[4], f[5], f[6]});
  }
  return 0;
}
