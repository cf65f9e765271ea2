/*
 * Checks joinDoubledPieces, which folds every piece joining the same two end points into the first
 * such piece and returns how many it removed. The kept piece keeps its ends, direction and
 * fracture number, and its perm becomes the sum of the folded perms. All other pieces keep their
 * order.
 */
#include "generator/doubled_pieces.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fracflow::generator {
namespace {

Piece piece(double x1, double y1, double x2, double y2, double perm, int fracture) {
  return {{{x1, y1}, {x2, y2}}, perm, fracture};
}

TEST(JoinDoubledPieces, FoldsPiecesWithTheSameEndsIntoTheFirst) {
  struct Case {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<Piece> joined;
  };
  // Ends match by exact equality in either direction, so -0.0 equals 0.0 but a point 1e-12 from 0
  // is different. For example, perms 1 and 4 on (0,0)-(1,1) fold into one piece of perm 5 with
  // fracture 0.
  const Case cases[] = {
      {"distinct pieces stay as they are, in order",
       {piece(0, 0, 1, 1, 1, 0), piece(1, 1, 2, 0, 2, 0), piece(1, 1, 2, 2, 3, 1)},
       {piece(0, 0, 1, 1, 1, 0), piece(1, 1, 2, 0, 2, 0), piece(1, 1, 2, 2, 3, 1)}},
      {"the same direction",
       {piece(0, 0, 1, 1, 1, 0), piece(5, 5, 6, 6, 2, 1), piece(0, 0, 1, 1, 4, 2)},
       {piece(0, 0, 1, 1, 5, 0), piece(5, 5, 6, 6, 2, 1)}},
      {"reversed",
       {piece(0, 3, 1e-5, 3, 1, 0), piece(1e-5, 3, 0, 3, 2, 1)},
       {piece(0, 3, 1e-5, 3, 3, 0)}},
      {"three fractures through the same two points",
       {piece(2, 2, 3, 2, 1, 0), piece(3, 2, 2, 2, 1, 1), piece(2, 2, 3, 2, 1, 2)},
       {piece(2, 2, 3, 2, 3, 0)}},
      {"a face point written as -0 is the same point",
       {piece(0.0, 4, 1, 4, 1, 0), piece(1, 4, -0.0, 4, 1, 1)},
       {piece(0.0, 4, 1, 4, 2, 0)}},
      {"pieces sharing one end only",
       {piece(0, 0, 1, 0, 1, 0), piece(1, 0, 0, 1e-12, 1, 1)},
       {piece(0, 0, 1, 0, 1, 0), piece(1, 0, 0, 1e-12, 1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Piece> pieces = c.pieces;
    // The return value is the number removed, so it must equal the drop in size, 0 when nothing is
    // doubled.
    EXPECT_EQ(joinDoubledPieces(pieces), c.pieces.size() - c.joined.size());
    ASSERT_EQ(pieces.size(), c.joined.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(pieces[i].segment.a.x, c.joined[i].segment.a.x);
      EXPECT_EQ(pieces[i].segment.a.y, c.joined[i].segment.a.y);
      EXPECT_EQ(pieces[i].segment.b.x, c.joined[i].segment.b.x);
      EXPECT_EQ(pieces[i].segment.b.y, c.joined[i].segment.b.y);
      EXPECT_EQ(pieces[i].perm, c.joined[i].perm);
      EXPECT_EQ(pieces[i].fracture, c.joined[i].fracture);
    }
  }
}

}  // namespace
}  // namespace fracflow::generator
