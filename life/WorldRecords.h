// The two records every part of the engine works on: a live cell and a world.
// They sit at the bottom of the engine, below the public operations of
// ConwayLG.h, so that the pool, the walks and the step's index can use them
// without reaching up to the interface built on them.
#pragma once

#include <cstdint>

struct ConwayLGCell_t {
    int32_t x;
    int32_t y;            // grows downward on the screen
    int32_t dying;        // nonzero only while a step is in progress
    ConwayLGCell_t* next; // null at the end of the list
};

struct ConwayLG_t {
    int32_t range; // neighbourhood radius (square neighbourhood)
    int32_t surviveMin;
    int32_t surviveMax;
    int32_t birthMin;
    int32_t birthMax;
    ConwayLGCell_t* head;
};
