#include "picture/bmp_runs.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const unsigned char Escape = 0;
const unsigned char EndOfLine = 0;
const unsigned char EndOfBitmap = 1;
const unsigned char Delta = 2;

// The position in the picture, in stored rows, and the row being filled.
class RunTarget {
public:
    RunTarget(const BmpLayout& layout, BmpRowSink* sink) : width(layout.width), height(layout.height), sink(sink)
    {
        if (sink != nullptr)
            row.resize(static_cast<size_t>(width));
        Begin();
    }

    bool Done() const { return y >= height; }
    int X() const { return x; }
    int Y() const { return y; }
    int Left() const { return width - x; }

    // Index i of `count` pixels from the current position on, then past them; the caller
    // keeps them within the row.
    template <typename IndexOf>
    void Put(int count, IndexOf indexOf)
    {
        if (wanted)
            for (int i = 0; i < count; i++)
                row[static_cast<size_t>(x + i)] = static_cast<unsigned char>(indexOf(i));
        x += count;
    }

    void MoveTo(int column) { x = column; }

    // Ends rows up to (not including) stored row `last`, or every row when last is height.
    // The rows after the current one that no run reaches stay blank: only those the sink
    // wants are gone through, so a jump over millions of rows costs no more than the pick.
    void EndRowsBefore(int last)
    {
        while (y < last) {
            if (wanted)
                sink->RowDone(y, row.data());
            y++;
            if (y < last)
                y = sink == nullptr ? last : std::min(last, sink->NextWantedRow(y));
            Begin();
        }
    }

private:
    void Begin()
    {
        x = 0;
        wanted = sink != nullptr && y < height && sink->NextWantedRow(y) == y;
        if (wanted)
            std::memset(row.data(), 0, row.size());
    }

    const int width, height;
    BmpRowSink* const sink;
    std::vector<unsigned char> row;
    int x = 0, y = 0;
    bool wanted = false;
};

unsigned Nibble(unsigned char byte, int i)
{
    return i % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

}

bool ReadBmpRuns(const unsigned char* data, size_t size, const BmpLayout& layout, BmpRowSink* sink)
{
    const bool fourBits = layout.coding == BmpCoding::Rle4;
    RunTarget target(layout, sink);
    size_t at = layout.dataAt;
    while (!target.Done()) {
        // Data may end on the last row, as if with an end of bitmap.
        if (size - at < 2 && target.Y() == layout.height - 1)
            break;
        if (size - at < 2)
            return false;
        const unsigned char first = data[at], second = data[at + 1];
        at += 2;
        if (first != Escape) {
            const int count = std::min<int>(first, target.Left());
            target.Put(count, [&](int i) { return fourBits ? Nibble(second, i) : second; });
        } else if (second == EndOfLine) {
            target.EndRowsBefore(target.Y() + 1);
        } else if (second == EndOfBitmap) {
            break;
        } else if (second == Delta) {
            if (size - at < 2)
                return false;
            const int dx = data[at], dy = data[at + 1];
            at += 2;
            if (dx > target.Left() || dy >= layout.height - target.Y())
                return false;
            const int x = target.X();
            target.EndRowsBefore(target.Y() + dy);
            target.MoveTo(x + dx);
        } else {
            const int count = second;
            const size_t bytes = fourBits ? (count + 1) / 2 : count;
            const size_t stored = bytes + bytes % 2;  // runs keep to 16-bit words
            if (size - at < stored)
                return false;
            const unsigned char* run = data + at;
            at += stored;
            target.Put(std::min(count, target.Left()),
                       [&](int i) { return fourBits ? Nibble(run[i / 2], i) : run[i]; });
        }
    }
    target.EndRowsBefore(layout.height);
    return true;
}
