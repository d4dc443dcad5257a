// The count of changes to any list. A step may keep its index for the next
// step of the same world (KeptIndex.h) only while no list has changed since.
#pragma once

#include <cstdint>

namespace engine {

// Counts every change to any list, made by a list operation or a step.
extern uint64_t listEdits;

} // namespace engine
