/*
 * Trains an Mlp by mini-batch Adam. Each epoch reshuffles the examples and splits every batch over
 * 16 slices. A SlicePool computes the slice gradients in parallel, then runs a second pass that
 * sums them in slice order and takes the Adam step. The learning rate falls along a cosine toward
 * 5% of its value. The score callback picks the best network after each epoch, and the mean
 * weights of the last epochs are a final candidate.
 */
#include "trainer.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <numeric>
#include <random>
#include <thread>

namespace {

constexpr int Slices = 16;  // gradient slices per batch, fixed for reproducibility
constexpr double AdamBeta1 = 0.9, AdamBeta2 = 0.999, AdamEpsilon = 1e-8;

// Runs a job for slices 0 to Slices-1 on a fixed set of threads, again and again.
// The calling thread takes part; the others spin between jobs, as waking
// sleeping threads twice per batch costs more than the batch.
class SlicePool {
 public:
  // The caller is thread 0; workers 1 to threads-1 start spinning at once, and with one thread Run
  // does every slice itself.
  explicit SlicePool(int threads) : threads_(threads) {
    for (int t = 1; t < threads; ++t) workers_.emplace_back([this, t] { Loop(t); });
  }
  // quit_ is set before the generation bump, so each worker sees it on waking and returns instead
  // of running a stale job.
  ~SlicePool() {
    quit_ = true;
    generation_.fetch_add(1);
    for (std::thread& w : workers_) w.join();
  }
  // job_ and pending_ are set before the bump because a worker reads job_ as soon as it sees a new
  // generation. Run returns only after every worker has decremented pending_, so the job may
  // capture the caller's locals.
  void Run(const std::function<void(int)>& job) {
    job_ = &job;
    pending_.store(threads_ - 1);
    generation_.fetch_add(1);
    Slices(0, job);
    while (pending_.load() != 0) std::this_thread::yield();
  }

 private:
  // Thread t runs slices t, t+threads, and so on; with 3 threads, thread 1 runs 1, 4, 7, 10, 13.
  void Slices(int t, const std::function<void(int)>& job) {
    for (int s = t; s < ::Slices; s += threads_) job(s);
  }
  void Loop(int t) {
    unsigned seen = 0;
    while (true) {
      unsigned g;
      while ((g = generation_.load()) == seen) std::this_thread::yield();
      seen = g;
      if (quit_) return;
      Slices(t, *job_);
      pending_.fetch_sub(1);
    }
  }
  const int threads_;
  std::vector<std::thread> workers_;
  const std::function<void(int)>* job_ = nullptr;
  std::atomic<unsigned> generation_{0};
  std::atomic<int> pending_{0};
  std::atomic<bool> quit_{false};
};

}  // namespace

void Dataset::Add(const float* input, int cls, float w) {
  x.insert(x.end(), input, input + inputs);
  label.push_back(uint8_t(cls));
  weight.push_back(w);
}

// Weight = N·share/(total·count), so each label's weights sum to N·share/total. Example: 80
// examples of label 0 and 20 of label 1 with shares {1,1} give weights 0.625 and 2.5, and each
// label sums to 50.
void BalanceLabels(Dataset& data, const std::vector<double>& shares) {
  std::vector<double> count(shares.size(), 0.0);
  for (uint8_t l : data.label) count[l] += 1;
  double total = 0;
  for (size_t l = 0; l < shares.size(); ++l) total += count[l] > 0 ? shares[l] : 0.0;
  for (size_t i = 0; i < data.Count(); ++i)
    data.weight[i] = float(data.Count() * shares[data.label[i]] / (total * count[data.label[i]]));
}

void TrainMlp(Mlp& net, const Dataset& data, const TrainOptions& options, const NetScore& score) {
  size_t np = net.params.size();
  std::vector<std::vector<float>> sliceGrad(Slices, std::vector<float>(np));
  std::vector<std::vector<float>> scratch(Slices);
  std::vector<ExampleGroup> groups(Slices);
  std::vector<double> sliceLoss(Slices);
  std::vector<double> m(np, 0.0), v(np, 0.0);
  std::vector<size_t> order(data.Count());
  std::iota(order.begin(), order.end(), size_t(0));
  SlicePool pool(std::max(1, std::min(options.threads, Slices)));
  // The untrained network is the first candidate, so a run never returns anything that scores
  // below it.
  Mlp best = net;
  double bestScore = score(net);
  std::vector<double> sum(np, 0.0);
  int summed = 0;
  std::printf("  epoch 0: score %.4f\n", bestScore);
  long step = 0;
  for (int epoch = 1; epoch <= options.epochs; ++epoch) {
    std::mt19937 rng(options.seed * 7919u + unsigned(epoch));
    std::shuffle(order.begin(), order.end(), rng);
    double progress = double(epoch - 1) / options.epochs;
    // With 12 epochs, epoch 1 uses the full rate and epoch 12 (progress 11/12) about 6.6% of it.
    double lr = options.learningRate * (0.05 + 0.95 * 0.5 * (1 + std::cos(3.14159265358979 * progress)));
    double epochLoss = 0;
    for (size_t b0 = 0; b0 < order.size(); b0 += options.batch) {
      size_t b1 = std::min(order.size(), b0 + options.batch);
      std::function<void(int)> job = [&](int s) {
        std::vector<float>& g = sliceGrad[s];
        std::fill(g.begin(), g.end(), 0.0f);
        ExampleGroup& group = groups[s];
        group = ExampleGroup();
        for (size_t k = b0 + s; k < b1; k += Slices) {
          size_t i = order[k];
          group.input.push_back(data.Example(i));
          group.label.push_back(data.label[i]);
          group.weight.push_back(data.weight[i]);
        }
        sliceLoss[s] = MlpGroupGradient(net, group, scratch[s], g.data());
      };
      pool.Run(job);
      ++step;
      double n = double(b1 - b0);
      double c1 = 1 - std::pow(AdamBeta1, double(step)), c2 = 1 - std::pow(AdamBeta2, double(step));
      // Each parameter sums its slices in slice order, whichever thread takes its range.
      std::function<void(int)> update = [&](int s) {
        // np=100 gives slice 0 parameters 0 to 5 and slice 1 parameters 6 to 11.
        size_t p0 = np * s / Slices, p1 = np * (s + 1) / Slices;
        for (size_t p = p0; p < p1; ++p) {
          double g = 0;
          for (int k = 0; k < Slices; ++k) g += sliceGrad[k][p];
          // The slices add summed weighted gradients, so dividing by the batch length gives their
          // mean.
          g /= n;
          m[p] = AdamBeta1 * m[p] + (1 - AdamBeta1) * g;
          v[p] = AdamBeta2 * v[p] + (1 - AdamBeta2) * g * g;
          net.params[p] = float(net.params[p] - lr * (m[p] / c1) / (std::sqrt(v[p] / c2) + AdamEpsilon));
        }
      };
      pool.Run(update);
      for (int s = 0; s < Slices; ++s) epochLoss += sliceLoss[s];
    }
    double sc = score(net);
    std::printf("  epoch %d: loss %.4f, score %.4f%s\n", epoch, epochLoss / order.size(), sc,
                sc > bestScore ? " (best)" : "");
    std::fflush(stdout);
    if (sc > bestScore) {
      bestScore = sc;
      best = net;
    }
    // With averageEpochs 4 and 12 epochs, epochs 9 to 12 are summed.
    if (epoch > options.epochs - options.averageEpochs) {
      for (size_t p = 0; p < np; ++p) sum[p] += net.params[p];
      ++summed;
    }
  }
  if (summed > 0) {
    Mlp mean = net;
    for (size_t p = 0; p < np; ++p) mean.params[p] = float(sum[p] / summed);
    double sc = score(mean);
    std::printf("  mean of the last %d epochs: score %.4f%s\n", summed, sc, sc > bestScore ? " (best)" : "");
    if (sc > bestScore) best = mean;
  }
  // On equal scores the earlier candidate stays.
  net = best;
}
