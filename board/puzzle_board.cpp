/*
 * Holds the puzzle as one array of tile numbers, with the hole stored negated, and moves the hole
 * by swapping it with an adjacent tile. Reset lays the tiles in order; Prepare resets and can
 * shuffle by a fixed number of random valid moves, so a shuffled board is always reachable from
 * the solved one. The four moves find the hole and go through SwapCells, which accepts only the
 * hole and one orthogonal neighbour.
 */
#include "board/puzzle_board.h"

#include "board/shuffle_random.h"

#include <cstdlib>
#include <ctime>

namespace {

// Moves made by the shuffle of every game.
const int GameShuffleMoves = 3001;

}

PuzzleBoard::PuzzleBoard() : rows(4), cols(3)
{
    Reset();
    SeedShuffleRandom(static_cast<unsigned>(time(nullptr)));
}

void PuzzleBoard::SetBoardSize(int newCols, int newRows, bool shuffle)
{
    // Sizes below 2 are raised to 2.
    cols = newCols < 2 ? 2 : newCols;
    rows = newRows < 2 ? 2 : newRows;
    Prepare(shuffle);
}

void PuzzleBoard::Prepare(bool shuffle)
{
    Reset();
    if (shuffle)
        ShuffleBoard(GameShuffleMoves);
}

void PuzzleBoard::Reset()
{
    // Example: 3 columns by 4 rows give tiles 0 to 11, with cell 11 holding -11 as the hole.
    int n = rows * cols;
    tiles.Clear();
    for (int i = 0; i < n; i++)
        tiles.Add(i);
    tiles[n - 1] = -tiles[n - 1];
}

void PuzzleBoard::ShuffleBoard(int count)
{
    while (count > 0) {
        int v = ShuffleRandom();
        // Draws of 0 to 32767 map to 0 to 4: 16384 gives 2.0001, so 2, MoveLeft; only 32767
        // reaches 4, which makes no move. Only moves that succeed count down.
        int k = static_cast<int>(v / static_cast<double>(ShuffleRandomMax) * 4);
        bool moved = false;
        switch (k) {
        case 0: moved = MoveUp(); break;
        case 1: moved = MoveDown(); break;
        case 2: moved = MoveLeft(); break;
        case 3: moved = MoveRight(); break;
        default: break;  // only the top draw: no move
        }
        if (moved)
            count--;
    }
}

bool PuzzleBoard::IsSolved() const
{
    int n = static_cast<int>(tiles.GetCount());
    // The last cell is not checked: once the first n - 1 hold 0 to n - 2, the hole can only be in
    // the last.
    for (int i = 0; i < n - 1; i++) {
        if (tiles[i] != i)
            return false;
    }
    return true;
}

int PuzzleBoard::FindHole() const
{
    int n = static_cast<int>(tiles.GetCount());
    for (int i = 0; i < n; i++) {
        if (tiles[i] < 0)
            return i;
    }
    return -1;
}

bool PuzzleBoard::SwapCells(int a, int b)
{
    int n = static_cast<int>(tiles.GetCount());
    if (a < 0 || a >= n || b < 0 || b >= n)
        return false;
    // Exactly one of the two cells must be the hole.
    if ((tiles[a] < 0) == (tiles[b] < 0))
        return false;
    // Row and column tests stop wrapping: with 3 columns, cells 2 and 3 differ by 1 but lie in
    // different rows, so both tests fail and the swap is refused.
    int rowA = a / cols, colA = a % cols;
    int rowB = b / cols, colB = b % cols;
    bool vertical = colA == colB && std::abs(rowA - rowB) == 1;
    bool horizontal = rowA == rowB && std::abs(colA - colB) == 1;
    if (vertical == horizontal)
        return false;
    int swap = tiles[a];
    tiles[a] = tiles[b];
    tiles[b] = swap;
    return true;
}

// The cell below the hole is hole + cols; a hole in the bottom row gives an index past the end,
// which SwapCells refuses.
bool PuzzleBoard::MoveUp()
{
    int hole = FindHole();
    return SwapCells(hole, hole + cols);
}

bool PuzzleBoard::MoveDown()
{
    int hole = FindHole();
    return SwapCells(hole, hole - cols);
}

bool PuzzleBoard::MoveLeft()
{
    int hole = FindHole();
    return SwapCells(hole, hole + 1);
}

bool PuzzleBoard::MoveRight()
{
    int hole = FindHole();
    return SwapCells(hole, hole - 1);
}

bool PuzzleBoard::MoveTileAt(int cell)
{
    return SwapCells(cell, FindHole());
}
