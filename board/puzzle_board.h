#ifndef PIROLDA_BOARD_PUZZLE_BOARD_H
#define PIROLDA_BOARD_PUZZLE_BOARD_H

#include <wx/dynarray.h>

// The sliding puzzle: which tile lies in which cell. Cells are row-major; tile k belongs
// in cell k; the hole is the highest tile, n - 1, stored negated.
class PuzzleBoard {
public:
    PuzzleBoard();

    void SetBoardSize(int cols, int rows, bool shuffle);
    void Prepare(bool shuffle);
    void Reset();
    void ShuffleBoard(int count);
    bool IsSolved() const;
    int FindHole() const;
    bool SwapCells(int a, int b);

    // Each direction names the way the tile travels into the hole.
    bool MoveUp();
    bool MoveDown();
    bool MoveLeft();
    bool MoveRight();
    bool MoveTileAt(int cell);

    int rows;
    int cols;
    wxArrayInt tiles;
};

#endif
