#!/usr/bin/python3
"""The trainer's export into the engine: a small network of each built-in shape,
trained briefly by train_networks.py and written as a model block, is loaded by
the engine (pirolda-net-outputs), whose outputs of every layer must equal torch's
forward pass through the engine's activation table, up to single-precision
rounding of the sums; and a run is the same for the same seed and thread count.

  export_test.py PIROLDA_NET_OUTPUTS"""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np
import torch

HERE = os.path.dirname(os.path.abspath(__file__))
TRAIN = os.path.join(HERE, "..", "..", "tools", "train")
sys.path.insert(0, TRAIN)
import networks_torch as nt  # noqa: E402
import train_networks as tn  # noqa: E402

NET_OUTPUTS = sys.argv[1] if len(sys.argv) > 1 else ""
# Inputs, hidden, outputs of the built-in networks, and the test vectors' spread
# (word vectors reach about -44 where a frame is exact zeros).
CASES = [("detector", [315, 90, 2], 1.0), ("classifier", [585, 60, 14], 20.0)]
# A word classifier of four layers, as --hidden H1,H2 trains.
DEEP = ("classifier", [585, 24, 16, 14], 20.0)
EDGES = 3  # level-free frames at either end of a word vector
VECTORS = 600

# The engine's activation table: 2048 steps of 24/2047 over sums from about -12 to 12.
TABLE_SIZE = 2048
TABLE_SCALE = np.frombuffer(np.uint32(0x40C01801).tobytes(), np.float32)[0]  # 6.0029301..., near 12288/2047


def activation_table():
    i = np.arange(TABLE_SIZE, dtype=np.float64)
    return np.tanh((i - 1023.5) * (1.0 / 1024) * np.float64(TABLE_SCALE)).astype(np.float32) * np.float32(0.5)


def table_index(sums):
    """Steps of 24/2047 truncated toward zero, index 1024 around zero, the ends
    taking everything beyond them."""
    q = np.trunc(np.asarray(sums, np.float64) * 2047.0 / 24.0)
    idx = np.where(q > 1023.0, TABLE_SIZE - 1, 0)
    inside = (q >= -1024.0) & (q <= 1023.0)
    idx[inside] = q[inside].astype(np.int64) + 1024
    return idx


def running_sums(weights, biases, inputs):
    """A neuron's sum as the engine forms it: from its bias, each product in double
    precision added and rounded back to single precision, in input order."""
    sums = np.broadcast_to(biases, (len(inputs), len(biases))).astype(np.float32)
    w, x = weights.astype(np.float64), inputs.astype(np.float32)
    for j in range(w.shape[1]):
        sums = (sums.astype(np.float64) + np.outer(x[:, j], w[:, j])).astype(np.float32)
    return sums


def labelled(shape, spread, n, seed):
    """Vectors whose label is the largest of a few fixed projections, so training moves."""
    rng = np.random.default_rng(seed)
    x = (rng.standard_normal((n, shape[0])) * spread).astype(np.float32)
    x[: n // 10] = -44.0  # whole vectors of silent frames
    projection = np.random.default_rng(99).standard_normal((shape[0], shape[-1]))
    return x, (x @ projection).argmax(1).astype(np.uint8)


class Export(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def features(self, network, shape, spread):
        features = os.path.join(self.dir.name, network)
        os.makedirs(features, exist_ok=True)
        for part, s in (("train", 1), ("valid", 2)):
            x, y = labelled(shape, spread, 2000 if part == "train" else 300, s)
            nt.write_dataset(os.path.join(features, "%s-%s.bin" % (network, part)), x, y)
        return features

    def train(self, network, shape, spread, name, seed=5, threads=2, more=()):
        """A block written by the trainer's own command."""
        block = os.path.join(self.dir.name, name)
        subprocess.run([sys.executable, os.path.join(TRAIN, "train_networks.py"), network,
                        self.features(network, shape, spread), block,
                        "--epochs", "3", "--batch", "64", "--seed", str(seed), "--threads", str(threads), *more],
                       check=True, stdout=subprocess.DEVNULL)
        return block

    def trained_net(self, network, shape, spread, level_free=()):
        """A network trained in this process by the trainer's own loop, and its exported block."""
        features = self.features(network, shape, spread)
        block = os.path.join(self.dir.name, network + ".bin")
        args = tn.options([network, features, block, "--epochs", "3", "--batch", "64", "--threads", "2"])
        torch.manual_seed(args.seed)
        pools, valid = tn.load(features, network)
        net = nt.EngineNet(shape, args.dropout, *tn.input_statistics(pools[0][0], level_free), level_free)
        with contextlib.redirect_stdout(io.StringIO()):
            tn.train(net, pools, valid, network, args)
        nt.write_block(block, nt.model_block(net))
        return net, block

    def engine_outputs(self, block, x, shape):
        vectors = os.path.join(self.dir.name, "vectors.bin")
        out = os.path.join(self.dir.name, "outputs.bin")
        nt.write_dataset(vectors, x, np.zeros(len(x), np.uint8))
        subprocess.run([NET_OUTPUTS, block, vectors, out], check=True)
        per_vector = 1 + sum(shape[1:])
        rows = np.fromfile(out, "<f4").reshape(len(x), per_vector)
        return rows[:, 0].astype(np.int64), rows[:, 1:]

    def test_engine_outputs_equal_the_forward_pass(self):
        level_free = [(network, shape, spread, ()) for network, shape, spread in CASES + [DEEP]]
        level_free += [CASES[1] + (tn.edge_frames(EDGES),), DEEP + (tn.edge_frames(EDGES),)]
        for network, shape, spread, frames in level_free:
            with self.subTest(network=network, level_free=frames):
                net, block = self.trained_net(network, shape, spread, frames)
                self.assertEqual(nt.read_block(block).sizes, shape)
                layers = [(w.numpy(), b.numpy()) for w, b in net.folded()]
                net = net.double().eval()
                x, _ = labelled(shape, spread, VECTORS, 3)
                engine_class, engine = self.engine_outputs(block, x, shape)
                inputs, at = x, 0
                for k, (layer, (w, b)) in enumerate(zip(net.layers, layers)):
                    torch_in = torch.from_numpy(inputs.astype(np.float64))
                    if k == 0:  # what the export folds into the first layer
                        torch_in = ((torch_in @ net.projection) - net.mean) / net.scale
                    with torch.no_grad():
                        sums = layer(torch_in).numpy()
                    engine_sums = running_sums(w, b, inputs)
                    # Torch's sums and the engine's differ by single-precision rounding only...
                    aw = np.abs(w.astype(np.float64))
                    scale = np.abs(inputs.astype(np.float64)) @ aw.T + np.abs(b) + np.abs(layer.bias.detach().numpy())
                    if k == 0:
                        scale = scale + aw @ np.abs(net.mean.numpy())
                    self.assertLess(np.max(np.abs(sums - engine_sums) / (scale + 1e-30)), 1e-6)
                    # ...and the engine's outputs are those sums through its table, bit for bit.
                    got = engine[:, at:at + layer.out_features]
                    want = activation_table()[table_index(engine_sums)]
                    at += layer.out_features
                    if at == engine.shape[1]:
                        # The engine's word is the only positive output of its last layer;
                        # its decision leaves the largest positive output at -0.5.
                        np.testing.assert_array_equal(engine_class, nt.decide(torch.from_numpy(want)).numpy())
                        rows = np.flatnonzero(want.max(1) > 0)
                        want[rows, want[rows].argmax(1)] = -0.5
                    np.testing.assert_array_equal(got, want)
                    inputs = got
                # Trained at all: the engine's outputs are not the table's middle.
                self.assertGreater(np.abs(engine).max(), 0.1)

    def test_a_frame_of_exact_zeros_at_an_edge_moves_no_output(self):
        # A level-free frame reads the same, in the engine, at any level: exact zeros
        # (-44) or a word's ordinary floor. Without level-free frames it does not.
        network, shape, spread = CASES[1]
        x, _ = labelled(shape, spread, VECTORS, 3)
        edges = tn.edge_frames(EDGES)
        silent, floor = x.copy(), x.copy()
        for j in edges:
            silent[:, nt.frame_inputs(j)] = -44.0
            floor[:, nt.frame_inputs(j)] = -0.4
        step = np.abs(np.diff(activation_table())).max()
        for frames in ((), edges):
            _, block = self.trained_net(network, shape, spread, frames)
            (silent_class, silent_out), (floor_class, floor_out) = (self.engine_outputs(block, v, shape)
                                                                    for v in (silent, floor))
            if frames:
                np.testing.assert_array_equal(silent_class, floor_class)
                self.assertLessEqual(np.abs(silent_out - floor_out).max(), step)
            else:
                self.assertGreater(np.abs(silent_out - floor_out).max(), 0.1)

    def test_a_level_free_start_keeps_the_outputs_at_the_typical_levels(self):
        # Starting a level-free network from a block that reads every level gives the
        # block's sums wherever the level-free frames hold the levels it was given.
        network, shape, spread = CASES[1]
        _, block = self.trained_net(network, shape, spread)
        loaded = nt.read_block(block)
        edges = tn.edge_frames(EDGES)
        x, _ = labelled(shape, spread, VECTORS, 3)
        levels = x.mean(0)
        mean, scale = tn.input_statistics(x, edges)
        start = nt.standardised_copy(loaded, mean, scale, 0.0, edges, levels).eval()
        at_levels = x.copy()
        for j in edges:
            frame = nt.frame_inputs(j)
            at_levels[:, frame] += (levels[frame].mean() - x[:, frame].mean(1))[:, None]
        with torch.no_grad():
            want, got = (n(torch.from_numpy(at_levels)).numpy() for n in (loaded, start))
        np.testing.assert_allclose(got, want, rtol=1e-4, atol=1e-3 * np.abs(want).max())

    def test_a_block_to_start_from_keeps_its_outputs(self):
        # Training from an existing block (--init) puts the new vectors' standardisation
        # in front of it: the network must still give the block's sums, and its export
        # the block again.
        network, shape, spread = CASES[1]
        net, block = self.trained_net(network, shape, spread)
        loaded = nt.read_block(block)
        rng = np.random.default_rng(8)
        mean, scale = rng.standard_normal(shape[0]) * spread, 0.5 + rng.random(shape[0]) * spread
        start = nt.standardised_copy(loaded, mean, scale, 0.1).eval()
        np.testing.assert_array_equal(start.scale.numpy(), np.float32(scale))
        x, _ = labelled(shape, spread, VECTORS, 3)
        with torch.no_grad():
            want, got = loaded(torch.from_numpy(x)).numpy(), start(torch.from_numpy(x)).numpy()
        np.testing.assert_allclose(got, want, rtol=1e-4, atol=1e-3 * np.abs(want).max())
        np.testing.assert_allclose(nt.model_block(start), np.fromfile(block, "<f4"), rtol=1e-4, atol=1e-5)

    def test_a_run_that_never_beats_its_start_writes_the_start(self):
        # At a learning rate far too high every epoch scores worse than the block it
        # starts from, and the block written must then be that start.
        network, shape, spread = CASES[0]
        start = self.train(network, shape, spread, "start.bin", more=("--epochs", "12"))
        worse = self.train(network, shape, spread, "worse.bin",
                           more=("--init", start, "--learning-rate", "50", "--dropout", "0"))
        x, labels = labelled(shape, spread, 300, 2)  # the validation vectors
        start_net, worse_net = nt.read_block(start), nt.read_block(worse)
        self.assertGreater(tn.score(start_net, x, labels, network), 0.7)
        self.assertEqual(tn.score(worse_net, x, labels, network), tn.score(start_net, x, labels, network))
        with torch.no_grad():
            want, got = (n(torch.from_numpy(x)).numpy() for n in (start_net, worse_net))
        np.testing.assert_allclose(got, want, rtol=1e-4, atol=1e-3 * np.abs(want).max())

    def test_the_same_seed_and_threads_give_the_same_block(self):
        network, shape, spread = CASES[1]
        first, again, other = (np.fromfile(self.train(network, shape, spread, name, seed), "<f4")
                               for name, seed in (("a.bin", 5), ("b.bin", 5), ("c.bin", 6)))
        np.testing.assert_array_equal(first, again)
        self.assertFalse(np.array_equal(first, other))

    def test_a_teacher_trained_alone_is_written(self):
        network, shape, spread = CASES[1]
        block = self.train(network, shape, spread, "teacher.bin",
                           more=("--teacher-hidden", "16,8", "--teacher-epochs", "2", "--teacher-only"))
        self.assertEqual(nt.read_block(block).sizes, [shape[0], 16, 8, shape[-1]])

    def test_hidden_sizes_give_the_network_its_shape(self):
        # --hidden trains a network of that shape, alone or taught by a teacher, and
        # --init must be a block of it.
        network, shape, spread = DEEP
        hidden = ",".join(map(str, shape[1:-1]))
        alone = self.train(network, shape, spread, "deep.bin", more=("--hidden", hidden))
        self.assertEqual(nt.read_block(alone).sizes, shape)
        teacher = self.train(network, shape, spread, "teacher.bin",
                             more=("--teacher-hidden", "32,32", "--teacher-epochs", "2", "--teacher-only"))
        taught = self.train(network, shape, spread, "taught.bin",
                            more=("--hidden", hidden, "--teacher", teacher, "--init", alone))
        self.assertEqual(nt.read_block(taught).sizes, shape)
        self.assertFalse(np.array_equal(np.fromfile(alone, "<f4"), np.fromfile(taught, "<f4")))
        with self.assertRaises(subprocess.CalledProcessError):
            self.train(network, shape, spread, "refused.bin", more=("--hidden", "20", "--init", alone))

    def test_frames_just_after_a_word_weigh_more_and_no_speech_keeps_its_total(self):
        # Speech at frames 2-3 and 8; frames 0-1 come before any word.
        labels = np.array([0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0], np.uint8)
        w = tn.tail_weights(labels, 2, 3.0)
        quiet = labels == 0
        self.assertAlmostEqual(float(w[quiet].sum()), float(quiet.sum()), places=5)
        np.testing.assert_array_equal(w[labels == 1], 1.0)
        tail = np.zeros(len(labels), bool)
        tail[[4, 5, 9, 10]] = True
        np.testing.assert_allclose(w[tail], 3 * w[quiet & ~tail][0])
        np.testing.assert_array_equal(tn.tail_weights(labels, 2, 1.0), 1.0)

    def test_block_header_is_what_the_loader_reads(self):
        for network, shape, _ in CASES + [DEEP]:
            rng = np.random.default_rng(4)
            net = nt.EngineNet(shape, 0.0, rng.standard_normal(shape[0]), 1 + rng.random(shape[0]))
            with torch.no_grad():
                for layer in net.layers:
                    layer.bias.uniform_(-1, 1)
            block = nt.model_block(net)
            layers = len(shape)
            expected = 13 + 2 * layers + sum((a + 1) * b for a, b in zip(shape, shape[1:]))
            self.assertEqual(len(block), expected)
            trailer = 235.0 if network == "detector" else 320.0
            sizes = [v for s in shape for v in (s, 1)]
            head = 3 + 2 * layers
            np.testing.assert_array_equal(block[:head + 1], [4, 256, layers] + sizes + [trailer])
            np.testing.assert_array_equal(block[head + 1:head + 10], np.float32(nt.TRAILING_VALUES))
            # Biases of every non-input neuron first, layer by layer, then each neuron's
            # weights in input order, layer by layer.
            folded = net.folded()
            at = head + 10
            for w, b in folded:
                np.testing.assert_array_equal(block[at:at + len(b)], b.numpy())
                at += len(b)
            for w, b in folded:
                np.testing.assert_array_equal(block[at:at + w.numel()], w.numpy().ravel())
                at += w.numel()
            self.assertEqual(at, len(block))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
