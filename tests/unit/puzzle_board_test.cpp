#include "board/puzzle_board.h"
#include "board/shuffle_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> Elements(const PuzzleBoard& board)
{
    std::vector<int> out;
    for (size_t i = 0; i < board.tiles.GetCount(); i++)
        out.push_back(board.tiles[i]);
    return out;
}

// A board of the given size with the hole moved to the cell given, by legal moves.
PuzzleBoard BoardWithHoleAt(int cols, int rows, int hole)
{
    PuzzleBoard board;
    board.SetBoardSize(cols, rows, false);
    while (board.FindHole() % cols > hole % cols)
        EXPECT_TRUE(board.MoveRight());
    while (board.FindHole() / cols > hole / cols)
        EXPECT_TRUE(board.MoveDown());
    EXPECT_EQ(board.FindHole(), hole);
    return board;
}

// Draws served from a script, then by the built-in generator; counts every draw.
std::vector<int> Script;
size_t ScriptDraws = 0;
std::vector<int> Recorded;

int ScriptedDraw()
{
    int v = ScriptDraws < Script.size() ? Script[ScriptDraws] : -1;
    ScriptDraws++;
    return v;
}

int RecordingDraw()
{
    SetShuffleRandomSource(nullptr);
    int v = ShuffleRandom();
    SetShuffleRandomSource(RecordingDraw);
    Recorded.push_back(v);
    return v;
}

class ShuffleSource : public testing::Test {
protected:
    void TearDown() override
    {
        SetShuffleRandomSource(nullptr);
        Script.clear();
        ScriptDraws = 0;
        Recorded.clear();
    }
};

// The move a draw makes: 0 up, 1 down, 2 left, 3 right, 4 none.
int DrawDirection(int v)
{
    return static_cast<int>(v / 32767.0 * 4);
}

bool Move(PuzzleBoard& board, int direction)
{
    switch (direction) {
    case 0: return board.MoveUp();
    case 1: return board.MoveDown();
    case 2: return board.MoveLeft();
    case 3: return board.MoveRight();
    default: return false;
    }
}

// Replays recorded draws on a fresh board; returns the directions that moved.
std::vector<int> Replay(const std::vector<int>& draws, PuzzleBoard& board)
{
    std::vector<int> moves;
    for (int v : draws) {
        int k = DrawDirection(v);
        if (Move(board, k))
            moves.push_back(k);
    }
    return moves;
}

int Inversions(const PuzzleBoard& board)
{
    int n = static_cast<int>(board.tiles.GetCount());
    int count = 0;
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (std::abs(board.tiles[i]) > std::abs(board.tiles[j]))
                count++;
    return count;
}

}

TEST(PuzzleBoard, ConstructedBoardIsThreeByFourAndSolved)
{
    PuzzleBoard board;
    EXPECT_EQ(board.cols, 3);
    EXPECT_EQ(board.rows, 4);
    EXPECT_EQ(Elements(board), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -11}));
    EXPECT_TRUE(board.IsSolved());
    EXPECT_EQ(board.FindHole(), 11);
}

TEST(PuzzleBoard, SizesBelowTwoBecomeTwo)
{
    PuzzleBoard board;
    board.SetBoardSize(1, 0, false);
    EXPECT_EQ(board.cols, 2);
    EXPECT_EQ(board.rows, 2);
    EXPECT_EQ(Elements(board), (std::vector<int>{0, 1, 2, -3}));
    board.SetBoardSize(4, 3, false);
    EXPECT_EQ(board.cols, 4);
    EXPECT_EQ(board.rows, 3);
    EXPECT_EQ(board.FindHole(), 11);
}

TEST(PuzzleBoard, NoHoleIsMinusOne)
{
    PuzzleBoard board;
    board.tiles[11] = 11;
    EXPECT_EQ(board.FindHole(), -1);
    EXPECT_FALSE(board.MoveUp());
    EXPECT_FALSE(board.MoveTileAt(10));
}

// On a 4 x 3 board: where the hole stands, which move, whether it succeeds.
struct MoveCase {
    int hole;
    char move;  // U D L R
    bool moves;
    int tileFrom;  // the cell whose tile enters the hole
};

class DirectionalMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(DirectionalMoves, MoveOnlyWhenANeighbourLiesThatWay)
{
    const MoveCase& c = GetParam();
    PuzzleBoard board = BoardWithHoleAt(4, 3, c.hole);
    std::vector<int> before = Elements(board);
    bool moved = false;
    switch (c.move) {
    case 'U': moved = board.MoveUp(); break;
    case 'D': moved = board.MoveDown(); break;
    case 'L': moved = board.MoveLeft(); break;
    case 'R': moved = board.MoveRight(); break;
    }
    EXPECT_EQ(moved, c.moves);
    if (!c.moves) {
        EXPECT_EQ(Elements(board), before);
        return;
    }
    std::vector<int> expected = before;
    std::swap(expected[c.hole], expected[c.tileFrom]);
    EXPECT_EQ(Elements(board), expected);
    EXPECT_EQ(board.FindHole(), c.tileFrom);
}

INSTANTIATE_TEST_SUITE_P(PuzzleBoard, DirectionalMoves, testing::Values(
    MoveCase{3, 'L', false, 0},   // last column: nothing to its right
    MoveCase{7, 'L', false, 0},   // no wrap to the next row's first cell
    MoveCase{4, 'R', false, 0},   // first column: no wrap to the row above
    MoveCase{0, 'R', false, 0},
    MoveCase{1, 'D', false, 0},   // top row
    MoveCase{9, 'U', false, 0},   // bottom row
    MoveCase{5, 'U', true, 9},
    MoveCase{5, 'D', true, 1},
    MoveCase{5, 'L', true, 6},
    MoveCase{5, 'R', true, 4},
    MoveCase{11, 'D', true, 7},
    MoveCase{11, 'R', true, 10}));

struct TileAtCase {
    int hole;
    int cell;
    bool moves;
};

class MovesOfTileAt : public testing::TestWithParam<TileAtCase> {};

TEST_P(MovesOfTileAt, OnlyAnOrthogonalNeighbourMoves)
{
    const TileAtCase& c = GetParam();
    PuzzleBoard board = BoardWithHoleAt(4, 3, c.hole);
    std::vector<int> before = Elements(board);
    EXPECT_EQ(board.MoveTileAt(c.cell), c.moves);
    if (c.moves)
        EXPECT_EQ(board.FindHole(), c.cell);
    else
        EXPECT_EQ(Elements(board), before);
}

INSTANTIATE_TEST_SUITE_P(PuzzleBoard, MovesOfTileAt, testing::Values(
    TileAtCase{5, 5, false},    // the hole itself
    TileAtCase{5, 0, false},    // diagonal
    TileAtCase{5, 10, false},   // diagonal
    TileAtCase{5, 7, false},    // same row, two apart
    TileAtCase{4, 3, false},    // end of the row above: no wrap
    TileAtCase{3, 4, false},
    TileAtCase{5, -1, false},   // outside
    TileAtCase{11, 12, false},  // outside
    TileAtCase{5, 1, true},
    TileAtCase{5, 4, true},
    TileAtCase{5, 6, true},
    TileAtCase{5, 9, true}));

TEST(PuzzleBoard, SwapCellsNeedsExactlyOneHole)
{
    PuzzleBoard board;
    board.SetBoardSize(4, 3, false);
    EXPECT_FALSE(board.SwapCells(0, 1));   // two tiles
    EXPECT_FALSE(board.SwapCells(11, 11)); // the hole with itself
    EXPECT_TRUE(board.SwapCells(11, 10));
    EXPECT_EQ(board.FindHole(), 10);
}

TEST(PuzzleBoard, SolvedIgnoresOnlyTheLastCell)
{
    PuzzleBoard board;
    board.SetBoardSize(3, 3, false);
    EXPECT_TRUE(board.MoveRight());
    EXPECT_FALSE(board.IsSolved());
    EXPECT_TRUE(board.MoveLeft());
    EXPECT_TRUE(board.IsSolved());
    board.tiles[8] = 8;  // the last cell is not examined
    EXPECT_TRUE(board.IsSolved());
}

TEST_F(ShuffleSource, CountsOfZeroOrLessChangeNothing)
{
    SetShuffleRandomSource(ScriptedDraw);
    PuzzleBoard board;
    for (int count : {0, -5}) {
        board.ShuffleBoard(count);
        EXPECT_TRUE(board.IsSolved());
        EXPECT_EQ(board.FindHole(), 11);
    }
    EXPECT_EQ(ScriptDraws, 0u);
}

// Each draw maps to v / 32767.0 * 4 truncated: up, down, left, right, or no move for 32767.
struct DrawCase {
    int draw;
    int direction;  // 0 up, 1 down, 2 left, 3 right, 4 none
};

class ShuffleDraws : public ShuffleSource, public testing::WithParamInterface<DrawCase> {};

TEST_P(ShuffleDraws, DrawPicksTheMove)
{
    const DrawCase& c = GetParam();
    PuzzleBoard board = BoardWithHoleAt(4, 4, 5);
    PuzzleBoard expected = board;
    // A failed draw is followed by a 0, an up move.
    EXPECT_TRUE(Move(expected, c.direction == 4 ? 0 : c.direction));
    Script = {c.draw, 0};
    SetShuffleRandomSource(ScriptedDraw);
    board.ShuffleBoard(1);
    EXPECT_EQ(Elements(board), Elements(expected));
    EXPECT_EQ(ScriptDraws, c.direction == 4 ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(PuzzleBoard, ShuffleDraws, testing::Values(
    DrawCase{0, 0}, DrawCase{8191, 0}, DrawCase{8192, 1}, DrawCase{16383, 1},
    DrawCase{16384, 2}, DrawCase{24575, 2}, DrawCase{24576, 3}, DrawCase{32766, 3},
    DrawCase{32767, 4}));

TEST_F(ShuffleSource, MovesAgainstTheEdgeAreDrawnAgain)
{
    // The hole starts bottom right: up and left fail there, down succeeds.
    Script = {0, 16384, 0, 8192};
    SetShuffleRandomSource(ScriptedDraw);
    PuzzleBoard board;
    board.SetBoardSize(4, 4, false);
    board.ShuffleBoard(1);
    EXPECT_EQ(ScriptDraws, 4u);
    EXPECT_EQ(board.FindHole(), 11);
}

TEST_F(ShuffleSource, OneMoveExchangesOnePair)
{
    PuzzleBoard board;
    board.SetBoardSize(4, 4, false);
    std::vector<int> before = Elements(board);
    board.ShuffleBoard(1);
    std::vector<int> after = Elements(board);
    int changed = 0;
    for (size_t i = 0; i < before.size(); i++)
        if (before[i] != after[i])
            changed++;
    EXPECT_EQ(changed, 2);
}

TEST_F(ShuffleSource, SameSeedReplaysTheShuffle)
{
    PuzzleBoard a, b;
    a.SetBoardSize(4, 3, false);
    b.SetBoardSize(4, 3, false);
    SeedShuffleRandom(1234);
    a.ShuffleBoard(3001);
    SeedShuffleRandom(1234);
    b.ShuffleBoard(3001);
    EXPECT_EQ(Elements(a), Elements(b));
}

TEST_F(ShuffleSource, BuiltInDrawsStayInRange)
{
    SeedShuffleRandom(7);
    int low = ShuffleRandomMax, high = 0;
    for (int i = 0; i < 200000; i++) {
        int v = ShuffleRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, ShuffleRandomMax);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    EXPECT_EQ(low, 0);
    EXPECT_GT(high, ShuffleRandomMax - 50);
}

// The shuffle is a walk of exactly count legal moves: undoing the recorded moves in
// reverse order solves the board, whatever the seed.
struct ShuffleCase {
    int cols;
    int rows;
    int count;
    unsigned seed;
};

class ShuffleWalk : public ShuffleSource, public testing::WithParamInterface<ShuffleCase> {};

TEST_P(ShuffleWalk, ShuffledBoardIsCountMovesFromTheStart)
{
    const ShuffleCase& c = GetParam();
    PuzzleBoard board;
    board.SetBoardSize(c.cols, c.rows, false);
    SeedShuffleRandom(c.seed);
    SetShuffleRandomSource(RecordingDraw);
    board.ShuffleBoard(c.count);
    SetShuffleRandomSource(nullptr);

    // Replay the draws on a second board, keeping the moves that succeeded.
    PuzzleBoard replay;
    replay.SetBoardSize(c.cols, c.rows, false);
    std::vector<int> moves = Replay(Recorded, replay);
    EXPECT_EQ(static_cast<int>(moves.size()), c.count);
    EXPECT_EQ(Elements(replay), Elements(board));

    // Every legal move flips the permutation's parity and the hole's colour.
    int n = c.cols * c.rows;
    int hole = board.FindHole();
    int distance = std::abs(hole % c.cols - (n - 1) % c.cols) + std::abs(hole / c.cols - (n - 1) / c.cols);
    EXPECT_EQ(Inversions(board) % 2, c.count % 2);
    EXPECT_EQ(distance % 2, c.count % 2);

    for (size_t i = moves.size(); i-- > 0;) {
        ASSERT_TRUE(Move(board, moves[i] ^ 1));  // the opposite direction
    }
    EXPECT_TRUE(board.IsSolved());
    EXPECT_EQ(board.FindHole(), n - 1);
}

INSTANTIATE_TEST_SUITE_P(PuzzleBoard, ShuffleWalk, testing::Values(
    ShuffleCase{3, 4, 3001, 1}, ShuffleCase{4, 4, 3001, 2}, ShuffleCase{4, 3, 3001, 3},
    ShuffleCase{2, 2, 3001, 4}, ShuffleCase{4, 4, 1, 5}, ShuffleCase{4, 4, 2, 6},
    ShuffleCase{3, 4, 57, 7}));

TEST_F(ShuffleSource, PrepareWithShuffleMakesTheGameShuffle)
{
    PuzzleBoard board;
    SeedShuffleRandom(99);
    SetShuffleRandomSource(RecordingDraw);
    board.SetBoardSize(4, 4, true);
    SetShuffleRandomSource(nullptr);
    PuzzleBoard replay;
    replay.SetBoardSize(4, 4, false);
    EXPECT_EQ(Replay(Recorded, replay).size(), 3001u);
    EXPECT_EQ(Elements(replay), Elements(board));
}
