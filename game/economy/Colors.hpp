// One hero skin as the shop sees it: its colour id and whether it is owned.
// The shop rebuilds the list of them whenever the owned flags change.
#pragma once

class Colors {
public:
    int colorId = 0;
    int buyed = 0;  // 1 when owned

    Colors(int id, int owned) : colorId(id), buyed(owned) {}
};
