"""A-law RIFF WAVE files in the program's clip layout.

RIFF header, an 18-byte "fmt " chunk at offset 12 (format tag 6, 8 bits per sample),
a "fact" chunk at offset 38 with the number of sample frames, the "data" chunk at
offset 50, and optionally a trailing LIST/INFO chunk.
"""
import struct

import numpy as np

ALAW_FORMAT_TAG = 6
# Upper ends of the eight A-law segments, on the 13-bit magnitude scale.
SEGMENT_ENDS = np.array([0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF])


def encode_alaw(samples):
    """16-bit signed samples (numpy int array) to A-law bytes (ITU-T G.711)."""
    value = samples.astype(np.int32) >> 3
    positive = value >= 0
    mask = np.where(positive, 0xD5, 0x55)
    magnitude = np.where(positive, value, -value - 1)
    segment = np.searchsorted(SEGMENT_ENDS, magnitude)
    shift = np.where(segment < 2, 1, segment)
    code = (np.minimum(segment, 7) << 4) | ((magnitude >> shift) & 0x0F)
    code = np.where(segment >= 8, 0x7F, code)
    return (code ^ mask).astype(np.uint8).tobytes()


def decode_alaw(data):
    """A-law bytes to 16-bit signed samples (the inverse used for checks)."""
    code = np.frombuffer(data, dtype=np.uint8).astype(np.int32) ^ 0x55
    segment = (code & 0x70) >> 4
    value = (code & 0x0F) << 4
    value = np.where(segment == 0, value + 8,
                     np.where(segment == 1, value + 0x108, (value + 0x108) << np.maximum(segment - 1, 0)))
    return np.where(code & 0x80, value, -value).astype(np.int16)


def chunk(tag, payload):
    padding = b"\0" if len(payload) % 2 else b""
    return tag + struct.pack("<I", len(payload)) + payload + padding


def info_list(fields):
    """A LIST/INFO chunk from (four-letter id, text) pairs."""
    body = b"INFO"
    for key, text in fields:
        body += chunk(key, text.encode("ascii") + b"\0")
    return chunk(b"LIST", body)


def write_alaw_wave(path, frames, rate, info=None):
    """frames: int16 array of shape (count, channels)."""
    count, channels = frames.shape
    fmt = struct.pack("<HHIIHHH", ALAW_FORMAT_TAG, channels, rate, rate * channels,
                      channels, 8, 0)
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"fact", struct.pack("<I", count))
    body += chunk(b"data", encode_alaw(frames.reshape(-1)))
    if info:
        body += info_list(info)
    with open(path, "wb") as out:
        out.write(b"RIFF" + struct.pack("<I", len(body)) + body)
