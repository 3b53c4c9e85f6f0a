#pragma once
#include <cmath>

namespace pondaro {

// Where the rack's cells sit: rows of 11 cells, odd rows half a cell to the right, row 0 at the
// top; cell centres, the row of a y and the six neighbours of a cell. Pure arithmetic, inline,
// because every part of the rack and the shot path ask it in their inner loops.
class RackGeometry {
public:
    struct Cell {
        int x = -1;
        int y = -1;
    };

    static constexpr int WIDTH = 11;
    static constexpr double FIRST_X = 51.25;
    static constexpr double FIRST_Y = 67;
    static constexpr double CELL = 51;
    static constexpr double HALF = 25.5;

    static double rowPitch() {
        static const double pitch = std::sqrt(3.0) * HALF;
        return pitch;
    }
    static double cellCentreX(int rackX, int rackY) { return FIRST_X + CELL * rackX + ((rackY & 1) ? HALF : 0); }
    static double cellCentreY(int rackY) { return FIRST_Y + rackY * rowPitch(); }
    // One row function for every y-to-row conversion: a y exactly on a row's line maps to that
    // row whatever the rounding of the arithmetic before it. floor((y - 67) / pitch + bias).
    static int rowFromY(double y, double bias) {
        return static_cast<int>(std::floor((y - FIRST_Y) / rowPitch() + bias + ROW_EPSILON));
    }
    // The cell of link k (0 upper left .. 5 lower right) from a cell, by the row's parity.
    static Cell neighbourCell(int rackX, int rackY, int link) {
        static constexpr int even[6][2] = {{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}};
        static constexpr int odd[6][2] = {{0, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}};
        const auto& d = (rackY & 1) ? odd[link] : even[link];
        return {rackX + d[0], rackY + d[1]};
    }
    // The cell a shot takes beside the hit ball's cell for a contact sextant (6: the cell itself).
    // Sextants 0..5 are the links right, lower right, lower left, left, upper left, upper right.
    static Cell cellBeside(int rackX, int rackY, int sextant) {
        static constexpr int linkOf[6] = {3, 5, 4, 2, 0, 1};
        if (sextant < 0 || sextant > 5) return {rackX, rackY};
        return neighbourCell(rackX, rackY, linkOf[sextant]);
    }
    static bool inside(int rackX, int rackY, int rows) {
        return rackX >= 0 && rackX < WIDTH && rackY >= 0 && rackY < rows;
    }

private:
    static constexpr double ROW_EPSILON = 1e-9;
};

} // namespace pondaro
