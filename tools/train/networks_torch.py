"""The recogniser's networks in torch: training vectors on disk, the engine's
network form and its model block.

A network of the engine is a chain of fully connected layers whose every neuron
gives logistic(sum) - 0.5; the engine reads that from a table over the sum, and
a word counts when exactly one output is positive (logistic above one half)."""

import os

import numpy as np
import torch

DATASET_MAGIC = 0x50445331  # "PDS1"
HEADER_BYTES = 24

BLOCK_FORMAT = 4.0
BLOCK_SECOND_VALUE = 256.0  # not read by the loader
DETECTOR_INPUTS = 315       # the detector's input length tells the two blocks apart
DETECTOR_TRAILER, OTHER_TRAILER = 235.0, 320.0  # the value behind the layer sizes, not read
TRAILING_VALUES = [-0.3, 0.3, 0.0, 0.0, 0.0, 0.1, 0.1, 0.6, 0.6]
MAX_LAYERS = 5              # the input layer included
FRAME_BANDS = 15            # band levels of one frame in a word vector
HEADER_FIXED = 13           # 3 leading values and 10 trailing ones around the layer sizes

def read_dataset(path):
    """(vectors as a read-only float32 memory map, labels) of a dataset file."""
    magic, inputs, count = np.fromfile(path, "<u8", 3)
    if magic != DATASET_MAGIC:
        raise ValueError("%s is not a dataset file" % path)
    labels = np.fromfile(path, np.uint8, int(count), offset=HEADER_BYTES)
    vectors = np.memmap(path, "<f4", "r", offset=HEADER_BYTES + int(count), shape=(int(count), int(inputs)))
    return vectors, labels


def write_dataset(path, vectors, labels):
    vectors = np.ascontiguousarray(vectors, "<f4")
    with open(path, "wb") as f:
        f.write(np.array([DATASET_MAGIC, vectors.shape[1], vectors.shape[0]], "<u8").tobytes())
        f.write(np.asarray(labels, np.uint8).tobytes())
        f.write(vectors.tobytes())


def frame_inputs(j):
    """The inputs of frame j of a word vector: its FRAME_BANDS band levels."""
    return slice(j * FRAME_BANDS, (j + 1) * FRAME_BANDS)


def level_projection(inputs, frames):
    """The inputs x inputs matrix that takes from each of the given frames of a word
    vector the mean of its FRAME_BANDS levels and leaves every other input as it is."""
    p = np.eye(inputs)
    for j in frames:
        p[frame_inputs(j), frame_inputs(j)] -= 1.0 / FRAME_BANDS
    return p


class EngineNet(torch.nn.Module):
    """Layers of the engine's form: every neuron logistic(sum) - 0.5. forward() gives
    the output layer's sums; the engine's outputs are their logistic less 0.5.
    Dropout, when set, acts on the hidden outputs in training only.

    The first layer reads only the shape of the `level_free` frames of a word vector,
    not their level: its weights over such a frame's bands sum to zero, so that a frame
    of exact zeros (every band about -44 in the vector) reads like any flat frame."""

    def __init__(self, sizes, dropout=0.0, mean=None, scale=None, level_free=()):
        super().__init__()
        self.level_free = tuple(level_free)
        if not 2 <= len(sizes) <= MAX_LAYERS:
            raise ValueError("the engine takes 2 to %d layers" % MAX_LAYERS)
        self.sizes = list(sizes)
        self.layers = torch.nn.ModuleList(torch.nn.Linear(a, b) for a, b in zip(sizes, sizes[1:]))
        self.dropout = torch.nn.Dropout(dropout)
        for layer in self.layers:
            # Uniform in +-sqrt(3 / fan-in), four times wider behind a hidden layer
            # for the narrow range (+-0.5) of the hidden outputs; biases 0.
            bound = np.sqrt(3.0 / layer.in_features) * (1 if layer is self.layers[0] else 4)
            torch.nn.init.uniform_(layer.weight, -bound, bound)
            torch.nn.init.zeros_(layer.bias)
        # Inputs are standardised by (x - mean) / scale while training; the export
        # folds that into the first layer, so the engine takes its vectors as they are.
        n = sizes[0]
        self.register_buffer("mean", torch.zeros(n) if mean is None else torch.as_tensor(mean, dtype=torch.float32))
        self.register_buffer("scale", torch.ones(n) if scale is None else torch.as_tensor(scale, dtype=torch.float32))
        self.register_buffer("projection", torch.from_numpy(level_projection(n, self.level_free)).float())

    def folded(self):
        """[(weights, biases)] per layer with the standardisation folded into the first."""
        out = [(l.weight.detach().double(), l.bias.detach().double()) for l in self.layers]
        w, b = out[0]
        scale, mean = self.scale.double(), self.mean.double()
        w = w / scale
        out[0] = (w @ self.projection.double(), b - w @ mean)
        return [(w.float(), b.float()) for w, b in out]

    def forward(self, x):
        if self.level_free:
            x = x @ self.projection
        x = (x - self.mean) / self.scale
        for layer in self.layers[:-1]:
            x = self.dropout(torch.sigmoid(layer(x)) - 0.5)
        return self.layers[-1](x)


def decide(output_sums):
    """The engine's decision per row: the index of the only positive output, else 0."""
    positive = output_sums > 0
    return torch.where(positive.sum(1) == 1, positive.int().argmax(1), torch.zeros_like(positive[:, 0], dtype=torch.long))


def model_block(net):
    """The engine's model block of a network: a header of whole numbers stored as
    floats, the biases of every non-input neuron, then the weights layer by layer."""
    sizes = net.sizes
    header = [BLOCK_FORMAT, BLOCK_SECOND_VALUE, float(len(sizes))]
    for s in sizes:
        header += [float(s), 1.0]
    header.append(DETECTOR_TRAILER if sizes[0] == DETECTOR_INPUTS else OTHER_TRAILER)
    header += TRAILING_VALUES
    layers = net.folded()
    parts = [np.array(header, np.float32)]
    parts += [b.numpy() for _, b in layers]
    parts += [w.numpy().ravel() for w, _ in layers]
    return np.concatenate(parts)


def read_block(path):
    """The network of a model block file, as the engine's loader reads it."""
    block = np.fromfile(path, "<f4")
    layers = int(block[2])
    sizes = [int(block[3 + 2 * l]) * int(block[4 + 2 * l]) for l in range(layers)]
    net = EngineNet(sizes)
    bias_at = HEADER_FIXED + 2 * layers
    weight_at = bias_at + sum(sizes[1:])
    with torch.no_grad():
        for layer, a, b in zip(net.layers, sizes, sizes[1:]):
            layer.weight.copy_(torch.from_numpy(block[weight_at:weight_at + a * b].reshape(b, a).copy()))
            layer.bias.copy_(torch.from_numpy(block[bias_at:bias_at + b].copy()))
            bias_at += b
            weight_at += a * b
    return net


def standardised_copy(net, mean, scale, dropout, level_free=(), levels=None):
    """The same function as net, as a network that standardises its inputs by mean and
    scale first (the inverse of folded()), with dropout on its hidden outputs. With
    `level_free` frames (see EngineNet) it gives net's sums where those frames' levels
    are those of the vector `levels`."""
    out = EngineNet(net.sizes, dropout, mean, scale, level_free)
    with torch.no_grad():
        for a, b in zip(out.layers, net.layers):
            a.weight.copy_(b.weight)
            a.bias.copy_(b.bias)
        w = net.layers[0].weight.double()
        bias = net.layers[0].bias.double()
        if out.level_free:
            shape = w @ out.projection.double()
            bias = bias + (w - shape) @ torch.as_tensor(levels, dtype=torch.float64)
            w = shape
        out.layers[0].weight.copy_((w * out.scale.double()).float())
        out.layers[0].bias.copy_((bias + w @ out.mean.double()).float())
    return out


def write_block(path, block):
    tmp = path + ".tmp"
    np.asarray(block, "<f4").tofile(tmp)
    os.replace(tmp, path)
