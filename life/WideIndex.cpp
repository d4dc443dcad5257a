/*
 * Counts the live cells around each reachable position, then replaces each count with that
 * position's fate, which visit later reads.
 */
#include "life/WideIndex.h"

#include "life/ListWalk.h"

namespace engine {

bool WideIndex::build(ConwayLG_t* world) {
    ConwayLGCell_t* const head = world->head;
    walkList(head, [this](ConwayLGCell_t* c) {
        live_.insert(keyOf(c->x, c->y));
        ++count_;
        tail_ = c;
    });
    // The square includes its centre, so a live cell counts itself and has an entry, which visit
    // relies on.
    walkList(head, [this](ConwayLGCell_t* c) {
        forSquare(c->x, c->y, [this](int32_t x, int32_t y) { ++counts_[keyOf(x, y)]; });
    });
    for (auto& [key, count] : counts_) {
        const bool alive = live_.count(key) != 0;
        const int64_t n = count;
        const State state =
            alive ? (n >= bounds_.surviveLo && n <= bounds_.surviveHi ? kSurvives : kDies)
                  : (n >= bounds_.birthLo && n <= bounds_.birthHi ? kBorn : kStaysEmpty);
        // From here the entry holds a State, no longer a count.
        count = state;
        births_ += state == kBorn;
        nextCount_ += state == kBorn || state == kSurvives;
    }
    return true;
}

} // namespace engine
