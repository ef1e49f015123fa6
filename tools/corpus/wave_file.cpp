/*
 * Reads and writes the corpus's 16-bit mono PCM WAVE files at CorpusSampleRate with plain stdio.
 * ReadWave walks the RIFF chunks of a file loaded whole by ReadFileBytes, and WriteWave writes a
 * fixed 44-byte header and then the samples; both go through the byte helpers below, so files are
 * little-endian whatever the host's byte order.
 */
#include "wave_file.h"

#include <cstdio>
#include <cstring>

namespace {

// The top byte is widened to uint32_t before its shift, so a byte of 0x80 or more is not shifted
// into the sign bit of an int.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

void Put32(unsigned char* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF; }
void Put16(unsigned char* p, uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }

}  // namespace

int ReadFileBytes(const std::string& path, std::vector<unsigned char>& bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  bytes.clear();
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return 0;
}

int ReadWave(const std::string& path, std::vector<int16_t>& samples) {
  std::vector<unsigned char> bytes;
  if (ReadFileBytes(path, bytes) != 0) return -1;
  if (bytes.size() < 12 || std::memcmp(&bytes[0], "RIFF", 4) || std::memcmp(&bytes[8], "WAVE", 4))
    return -2;
  bool formatOk = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    uint32_t size = Le32(&bytes[pos + 4]);
    const unsigned char* body = &bytes[pos + 8];
    size_t avail = bytes.size() - pos - 8;
    if (!std::memcmp(&bytes[pos], "fmt ", 4)) {
      if (size < 16 || avail < 16) return -2;
      uint16_t tag = Le16(body), channels = Le16(body + 2), bits = Le16(body + 14);
      // Each format chunk overwrites formatOk, so the last one before the data decides; a data
      // chunk with no acceptable format before it gives -2.
      formatOk = (tag == 1 || tag == 0xFFFE) && channels == 1 && bits == 16 &&
                 Le32(body + 4) == uint32_t(CorpusSampleRate);
    } else if (!std::memcmp(&bytes[pos], "data", 4)) {
      if (!formatOk) return -2;
      // A length beyond the file is cut to the bytes present, and an odd last byte is dropped:
      // 1001 bytes give 500 samples.
      size_t count = (size < avail ? size : avail) / 2;
      samples.resize(count);
      for (size_t i = 0; i < count; ++i) samples[i] = int16_t(Le16(body + 2 * i));
      return 0;
    }
    pos += 8 + size + (size & 1);
  }
  return -2;
}

int WriteWave(const std::string& path, const int16_t* samples, size_t count) {
  unsigned char header[44];
  uint32_t dataBytes = uint32_t(count * 2);
  std::memcpy(header, "RIFF", 4);
  // The RIFF size counts what follows its own field: the 36 remaining header bytes plus the
  // samples.
  Put32(header + 4, 36 + dataBytes);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, 1);
  Put16(header + 22, 1);
  Put32(header + 24, CorpusSampleRate);
  Put32(header + 28, CorpusSampleRate * 2);
  Put16(header + 32, 2);
  Put16(header + 34, 16);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, dataBytes);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return -1;
  bool ok = std::fwrite(header, 1, 44, f) == 44;
  for (size_t i = 0; ok && i < count; ++i) {
    unsigned char s[2];
    Put16(s, uint16_t(samples[i]));
    ok = std::fwrite(s, 1, 2, f) == 2;
  }
  // A failed write or close gives -1, and the partly written file stays.
  return (std::fclose(f) == 0 && ok) ? 0 : -1;
}
