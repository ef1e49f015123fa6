/*
 * Runs work over items in forked children. Child j takes items j, j+jobs, j+2·jobs and so on; with
 * 3 jobs and 7 items, child 0 does 0, 3 and 6. For each item it writes a 64-bit count and then the
 * floats to its own part file in a fresh temporary directory. The parent waits for every child,
 * reads the files back in the same interleaved order into results, and removes them.
 */
#include "fork_map.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool WriteAll(FILE* f, const void* p, size_t n) { return std::fwrite(p, 1, n, f) == n; }
bool ReadAll(FILE* f, void* p, size_t n) { return std::fread(p, 1, n, f) == n; }

}  // namespace

int ForkMap(int jobs, size_t count, const std::function<int(size_t, std::vector<float>&)>& work,
            std::vector<std::vector<float>>& results) {
  if (jobs < 1) jobs = 1;
  // Flushed before forking, so that each child does not write the parent's pending output a second
  // time.
  std::fflush(stdout);
  std::fflush(stderr);
  char dir[] = "/tmp/pirolda-train-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  std::vector<pid_t> children;
  for (int j = 0; j < jobs; ++j) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      std::string path = std::string(dir) + "/part" + std::to_string(j);
      FILE* f = std::fopen(path.c_str(), "wb");
      bool ok = f != nullptr;
      std::vector<float> out;
      for (size_t i = size_t(j); ok && i < count; i += size_t(jobs)) {
        out.clear();
        ok = work(i, out) == 0;
        uint64_t n = out.size();
        ok = ok && WriteAll(f, &n, sizeof n) && WriteAll(f, out.data(), n * sizeof(float));
      }
      ok = f && std::fclose(f) == 0 && ok;
      // _Exit skips stdio flushing and atexit handlers, so a child neither repeats the parent's
      // inherited buffers nor runs its cleanup.
      std::_Exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  bool ok = true;
  for (pid_t pid : children) {
    int status = 0;
    ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  results.assign(count, {});
  for (int j = 0; j < jobs; ++j) {
    std::string path = std::string(dir) + "/part" + std::to_string(j);
    FILE* f = std::fopen(path.c_str(), "rb");
    for (size_t i = size_t(j); ok && f && i < count; i += size_t(jobs)) {
      uint64_t n = 0;
      ok = ReadAll(f, &n, sizeof n);
      results[i].resize(ok ? n : 0);
      ok = ok && ReadAll(f, results[i].data(), n * sizeof(float));
    }
    ok = f && ok;
    if (f) std::fclose(f);
    std::remove(path.c_str());
  }
  rmdir(dir);
  return ok ? 0 : -1;
}
