#!/usr/bin/python3
"""Writes model blocks of the right shapes with small random weights from a fixed seed,
so that the program builds and runs before trained models exist.

    /usr/bin/python3 tools/models/make_placeholder_models.py [OUTPUT_DIR]

OUTPUT_DIR defaults to resources/models/ of this tree.
"""
import os
import sys

import numpy as np

SEED = 20240501
# The nine values (not read by the loader) that follow the one behind the layer sizes.
TRAILER = [-0.3, 0.3, 0.0, 0.0, 0.0, 0.1, 0.1, 0.6, 0.6]


def block(sizes, trailer_first, rng):
    header = [4.0, 256.0, float(len(sizes))]
    for size in sizes:
        header += [float(size), 1.0]
    header += [trailer_first] + TRAILER
    layers = list(zip(sizes[:-1], sizes[1:]))
    biases = [rng.uniform(-0.5, 0.5, outputs) for _, outputs in layers]
    weights = [rng.uniform(-1.0, 1.0, (outputs, inputs)) / np.sqrt(inputs) for inputs, outputs in layers]
    parts = [np.array(header)] + biases + [w.ravel() for w in weights]
    return np.concatenate(parts).astype("<f4")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "models")
    rng = np.random.default_rng(SEED)
    os.makedirs(out, exist_ok=True)
    for name, sizes, trailer_first in (("speech_detector", [315, 90, 2], 235.0),
                                       ("word_classifier", [585, 60, 14], 320.0)):
        data = block(sizes, trailer_first, rng)
        with open(os.path.join(out, name + ".bin"), "wb") as f:
            f.write(data.tobytes())
        print("%s.bin: %d elements" % (name, data.size))


if __name__ == "__main__":
    main()
