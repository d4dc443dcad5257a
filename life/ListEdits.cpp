#include "life/ListEdits.h"

namespace engine {

uint64_t listEdits = 0;

} // namespace engine
