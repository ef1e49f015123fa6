#!/usr/bin/python3
"""Trains one of the recogniser's networks from the training vectors that
pirolda-features wrote, and writes its model block.

  train_networks.py detector FEATURES BLOCK [options]
  train_networks.py classifier FEATURES BLOCK [options]
  train_networks.py --score NETWORK FEATURES BLOCK   (an existing block's validation figures)

The network (the detector 315-90-2, the word classifier 585-60-14, or the hidden
sizes --hidden gives) learns from the labels, and with --teacher-hidden from a larger teacher too: the
teacher is trained first on the labelled vectors, then the student on the
teacher's outputs mixed with the labels over every pool of vectors (a pool per
training plan, a different one each epoch: new noise, levels and SNRs). Mini-
batches, AdamW with weight decay, a one-cycle learning-rate schedule, dropout
on hidden outputs and early stopping on the validation score. The same seed and
thread count give the same block on the same BLAS kernels."""

import argparse
import ctypes
import glob
import os
import sys

# The BLAS library takes its thread count when it loads, and torch's own setting does
# not reach it: pin it to --threads, so that a run is the same for the same thread count.
if "--threads" in sys.argv[:-1]:
    os.environ["OPENBLAS_NUM_THREADS"] = sys.argv[sys.argv.index("--threads") + 1]

import numpy as np  # noqa: E402
import torch  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import networks_torch as nt  # noqa: E402

NON_SPEECH_CLASS = 6
SHAPES = {"detector": [315, 90, 2], "classifier": [585, 60, 14]}
# Weight of other speech and of non-speech against one command word: a word taken
# for a command costs more than a command not understood.
OTHER_SPEECH_SHARE, NON_SPEECH_SHARE = 3.0, 2.0
EVAL_BATCH = 8192
STATISTICS_EVERY = 7  # vectors taken for the input statistics: one in seven
MIN_SCALE = 1e-2      # an input that hardly varies is not blown up
TEACHER_BATCH = 256   # the wide teacher takes larger batches
TAIL_FRAMES = 40      # 0.5 s of 12.8 ms frames: a large room's tail after a word
WORD_FRAMES = 39      # frames of a word vector


def label_weights(labels, outputs, network, other_share):
    """Per-example weights so that each label present weighs its share in total."""
    shares = np.ones(outputs)
    if network == "classifier":
        shares[0], shares[NON_SPEECH_CLASS] = other_share, NON_SPEECH_SHARE
    count = np.bincount(labels, minlength=outputs).astype(np.float64)
    total = shares[count > 0].sum()
    per_label = np.where(count > 0, len(labels) * shares / (total * np.maximum(count, 1)), 0.0)
    return per_label[labels].astype(np.float32)


def tail_weights(labels, frames, factor):
    """Per detector frame: factor for a no-speech frame at most `frames` after the last
    speech frame (a word's end, where a room's tail lies), 1 elsewhere, scaled so that
    the no-speech frames weigh as much in total as before."""
    speech = labels.astype(bool)
    quiet = ~speech
    index = np.arange(len(labels))
    last_speech = np.maximum.accumulate(np.where(speech, index, -frames - 1))
    w = np.where(quiet & (index - last_speech <= frames), factor, 1.0)
    w[quiet] *= quiet.sum() / max(w[quiet].sum(), 1.0)
    return w.astype(np.float32)


def input_statistics(x, level_free=()):
    """Per input: mean and standard deviation (at least MIN_SCALE) of the vectors as
    the first layer reads them (see EngineNet for `level_free`)."""
    x = np.asarray(x[::STATISTICS_EVERY], np.float64)
    if level_free:
        x = x @ nt.level_projection(x.shape[1], level_free)
    return x.mean(0).astype(np.float32), np.maximum(x.std(0), MIN_SCALE).astype(np.float32)


def typical_input(x):
    """Per input: the median of the vectors, which the frames of exact zeros (-44) do
    not pull."""
    return np.median(np.asarray(x[::STATISTICS_EVERY], np.float64), 0)


def edge_frames(count):
    """The first and the last `count` frames of a word vector."""
    return sorted(set(range(count)) | set(range(WORD_FRAMES - count, WORD_FRAMES)))


def outputs_of(net, x):
    net.eval()
    with torch.no_grad():
        return torch.cat([net(torch.from_numpy(np.array(x[i:i + EVAL_BATCH])))
                          for i in range(0, len(x), EVAL_BATCH)])


def score(net, x, labels, network):
    """The mean share right per label; for the classifier, half of it is the command
    words' and half the other material's (classes 0 and 6 both mean no command)."""
    got = nt.decide(outputs_of(net, x)).numpy()
    want = labels.astype(np.int64)
    right = got == want
    if network == "classifier":
        no_command = (want == 0) | (want == NON_SPEECH_CLASS)
        right = np.where(no_command, (got == 0) | (got == NON_SPEECH_CLASS), right)
    groups = [[], []]
    for l in np.unique(want):
        command = network == "classifier" and l not in (0, NON_SPEECH_CLASS)
        groups[int(command)].append(right[want == l].mean())
    means = [np.mean(g) for g in groups if g]
    return float(np.mean(means))


def accept_rates(net, x, labels):
    got = nt.decide(outputs_of(net, x)).numpy()
    command = (got != 0) & (got != NON_SPEECH_CLASS)
    other = labels == 0
    words = (labels != 0) & (labels != NON_SPEECH_CLASS)
    return 100 * command[other].mean(), 100 * (got[words] == labels[words]).mean()


def bce(sums, targets):
    return torch.nn.functional.binary_cross_entropy_with_logits(sums, targets, reduction="none").sum(1)


def copied_state(net):
    return {n: t.clone() for n, t in net.state_dict().items()}


def train(net, pools, valid, network, args, targets=None, what="network"):
    """Trains net over the pools (a different one each epoch) and keeps the state
    with the best validation score. targets: per pool, the teacher's output sums,
    learnt beside the one-hot labels."""
    outputs = net.sizes[-1]
    optimiser = torch.optim.AdamW(net.parameters(), lr=args.learning_rate, weight_decay=args.weight_decay)
    steps_per_epoch = max((len(p[1]) + args.batch - 1) // args.batch for p in pools)
    schedule = torch.optim.lr_scheduler.OneCycleLR(optimiser, max_lr=args.learning_rate, epochs=args.epochs,
                                                   steps_per_epoch=steps_per_epoch)
    generator = torch.Generator().manual_seed(args.seed)
    # The start is kept when no epoch scores better.
    best, stale = score(net, valid[0], valid[1], network), 0
    best_state = copied_state(net)
    print("  %s epoch 0: score %.4f" % (what, best), flush=True)
    for epoch in range(1, args.epochs + 1):
        k = (epoch - 1) % len(pools)
        x, labels = pools[k]
        weights = label_weights(labels, outputs, network, args.other_share)
        if network == "detector" and args.tail_weight != 1.0:
            weights *= tail_weights(labels, TAIL_FRAMES, args.tail_weight)
        weights = torch.from_numpy(weights)
        goal = targets[k] if targets is not None else None
        net.train()
        order = torch.randperm(len(labels), generator=generator)
        total = 0.0
        for step, b0 in enumerate(range(0, len(order), args.batch)):
            if step >= steps_per_epoch:
                break
            idx = order[b0:b0 + args.batch].numpy()
            idx.sort()  # reads the memory map in file order
            xb = torch.from_numpy(np.asarray(x[idx]))
            hard = torch.nn.functional.one_hot(torch.from_numpy(labels[idx].astype(np.int64)), outputs).float()
            sums = net(xb)
            per_example = bce(sums, hard)
            if goal is not None:
                # The teacher's sums soften at the temperature; T squared keeps
                # the gradient's scale as T changes.
                t = args.teacher_temperature
                soft = torch.sigmoid(goal[torch.from_numpy(idx)] / t)
                per_example = (args.teacher_share * t * t * bce(sums / t, soft)
                               + (1 - args.teacher_share) * per_example)
            loss = (per_example * weights[torch.from_numpy(idx)]).mean()
            optimiser.zero_grad()
            loss.backward()
            optimiser.step()
            schedule.step()
            total += float(loss) * len(idx)
        sc = score(net, valid[0], valid[1], network)
        better = sc > best
        print("  %s epoch %d (pool %d): loss %.4f, score %.4f%s" % (what, epoch, k, total / len(order), sc,
                                                                 " (best)" if better else ""), flush=True)
        if better:
            best, stale = sc, 0
            best_state = copied_state(net)
        else:
            stale += 1
            if stale >= args.patience:
                print("  %s: no better score for %d epochs, stopped" % (what, stale), flush=True)
                break
    net.load_state_dict(best_state)
    return best


def load(features, network):
    names = sorted(glob.glob(os.path.join(features, network + "-pool*.bin")),
                   key=lambda n: int(n.rsplit("pool", 1)[1][:-4]))
    pools = [nt.read_dataset(os.path.join(features, network + "-train.bin"))]
    pools += [nt.read_dataset(n) for n in names]
    return pools, nt.read_dataset(os.path.join(features, network + "-valid.bin"))


def options(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("network", choices=sorted(SHAPES))
    ap.add_argument("features", help="folder of pirolda-features output")
    ap.add_argument("block", help="the model block to write")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--epochs", type=int, default=60)
    ap.add_argument("--patience", type=int, default=12, help="epochs without a better validation score")
    ap.add_argument("--batch", type=int, default=128)
    ap.add_argument("--learning-rate", type=float, default=3e-3)
    ap.add_argument("--weight-decay", type=float, default=1e-4)
    ap.add_argument("--dropout", type=float, default=0.05, help="on the hidden outputs")
    ap.add_argument("--other-share", type=float, default=OTHER_SPEECH_SHARE,
                    help="weight of other speech against one command word")
    ap.add_argument("--tail-weight", type=float, default=1.0,
                    help="detector: weight of the no-speech frames just after a word against the others")
    ap.add_argument("--pools", type=int, default=-1, help="pools of vectors to use (all: -1)")
    ap.add_argument("--hidden", default="", help="hidden sizes of the network, as 512,512 (default: the built-in shape's)")
    ap.add_argument("--teacher-hidden", default="", help="hidden sizes of a teacher, as 512,512 (none: no teacher)")
    ap.add_argument("--teacher-epochs", type=int, default=14)
    ap.add_argument("--teacher-dropout", type=float, default=0.2)
    ap.add_argument("--teacher-block", default="", help="where to write the teacher's block too")
    ap.add_argument("--teacher", default="", help="a teacher's block to learn from, instead of training one")
    ap.add_argument("--teacher-only", action="store_true", help="train the teacher only; it goes to --teacher-block, or else to BLOCK")
    ap.add_argument("--teacher-share", type=float, default=0.7, help="the teacher's share of the student's loss")
    ap.add_argument("--teacher-temperature", type=float, default=1.0, help="divides both networks' sums for the teacher's part")
    ap.add_argument("--init", default="", help="a block of the network's shape to start from")
    ap.add_argument("--level-free-edges", type=int, default=0,
                    help="classifier: of the first and last N frames the first layer reads the shape, not the level")
    ap.add_argument("--reject-bias", type=float, default=0.0, help="added to the 'no word' output's bias")
    ap.add_argument("--score", action="store_true", help="only print the validation score of BLOCK")
    return ap.parse_args(argv)


def blas_kernels():
    """The kernel set OpenBLAS took for this processor (OPENBLAS_CORETYPE names another):
    other kernels round differently, so a run repeats only on the same ones."""
    try:
        name = ctypes.CDLL("libblas.so.3").openblas_get_corename
    except (OSError, AttributeError):
        return "not OpenBLAS"
    name.restype = ctypes.c_char_p
    return name().decode()


def main():
    args = options()
    if args.score:
        valid = nt.read_dataset(os.path.join(args.features, args.network + "-valid.bin"))
        net = nt.read_block(args.block)
        with torch.no_grad():
            net.layers[-1].bias[0] += args.reject_bias
        print("%s: validation score %.4f" % (args.block, score(net, *valid, args.network)))
        if args.network == "classifier":
            print("  other speech taken %.2f%%, commands right %.2f%%" % accept_rates(net, *valid))
        return 0

    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    torch.use_deterministic_algorithms(True)
    pools, valid = load(args.features, args.network)
    if args.pools >= 0:
        pools = pools[:1 + args.pools]
    print("%s: %s training vectors in %d pools, %d validation; BLAS kernels %s, %d threads" % (
        args.network, sum(len(p[1]) for p in pools), len(pools), len(valid[1]), blas_kernels(), args.threads),
        flush=True)
    shape = SHAPES[args.network]
    if args.hidden:
        shape = [shape[0]] + [int(s) for s in args.hidden.split(",")] + [shape[-1]]
    level_free = edge_frames(args.level_free_edges) if args.network == "classifier" else []
    mean, scale = input_statistics(pools[0][0], level_free)
    targets, teacher = None, None
    if args.teacher:
        teacher = nt.read_block(args.teacher)
        print("teacher %s: validation score %.4f" % (args.teacher, score(teacher, *valid, args.network)))
    elif args.teacher_hidden:
        sizes = [shape[0]] + [int(s) for s in args.teacher_hidden.split(",")] + [shape[-1]]
        teacher = nt.EngineNet(sizes, args.teacher_dropout, mean, scale, level_free)
        teaching = argparse.Namespace(**vars(args))
        teaching.epochs, teaching.patience, teaching.batch = args.teacher_epochs, args.teacher_epochs, TEACHER_BATCH
        sc = train(teacher, pools, valid, args.network, teaching, what="teacher")
        print("teacher %s: validation score %.4f" % ("-".join(map(str, sizes)), sc), flush=True)
        if args.network == "classifier":
            print("  teacher: other speech taken %.2f%%, commands right %.2f%%" % accept_rates(teacher, *valid))
        if args.teacher_block or args.teacher_only:
            nt.write_block(args.teacher_block or args.block, nt.model_block(teacher))
        if args.teacher_only:
            return 0
    if teacher is not None:
        targets = [outputs_of(teacher, x) for x, _ in pools]
        torch.manual_seed(args.seed + 1)
    if args.init:
        start = nt.read_block(args.init)
        if start.sizes != shape:
            print("%s is %s, not %s" % (args.init, "-".join(map(str, start.sizes)), "-".join(map(str, shape))),
                  file=sys.stderr)
            return 2
        net = nt.standardised_copy(start, mean, scale, args.dropout, level_free,
                                   typical_input(pools[0][0]) if level_free else None)
        print("starting from %s: validation score %.4f" % (args.init, score(net, *valid, args.network)))
    else:
        net = nt.EngineNet(shape, args.dropout, mean, scale, level_free)
    sc = train(net, pools, valid, args.network, args, targets, what="student" if targets else "network")
    print("%s %s: validation score %.4f" % (args.network, "-".join(map(str, shape)), sc), flush=True)
    if args.reject_bias:
        with torch.no_grad():
            net.layers[-1].bias[0] += args.reject_bias
    if args.network == "classifier":
        print("  other speech taken %.2f%%, commands right %.2f%%" % accept_rates(net, *valid))
    nt.write_block(args.block, nt.model_block(net))
    print("wrote %s" % args.block)
    return 0


if __name__ == "__main__":
    sys.exit(main())
