/*
 * Replaces the global operator new and delete with versions over the C heap that can refuse a
 * request on demand. Each operator new sends its size through allocate or allocateAligned to
 * mayAllocate, which asks the plan of one thread first and then an allowance shared by all
 * threads. A refusal travels back as a null pointer, which the throwing forms turn into
 * std::bad_alloc and the nothrow forms hand on. The setters choose what fails; allowAllAllocations
 * ends both the plan and the allowance.
 */
#include "life/tests/FailingAllocation.h"

#include "life/ConwayLG.h"
#include "life/StepStore.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {

// Below zero there is no limit; from zero up, the number of requests still granted, whichever
// thread makes them.
long allowance = -1;
long refused = 0;

// The plan of one thread. Other threads only read kind, and the thread
// once kind says there is a plan, which is set before kind.
enum class PlanKind { Off, Count, One, From, Size };
std::atomic<PlanKind> planKind{PlanKind::Off};
std::thread::id planThread;
long planNumber = 0;
std::size_t planSmallest = 0, planLargest = 0;
long planCounted = 0;
long planRefused = 0;

void setPlan(PlanKind kind, long number, std::size_t smallest, std::size_t largest) {
    planKind = PlanKind::Off;
    planThread = std::this_thread::get_id();
    planNumber = number;
    planSmallest = smallest;
    planLargest = largest;
    planCounted = 0;
    planRefused = 0;
    // Stored last and sequentially consistent, so a thread that reads the new kind also sees the
    // planThread written above.
    planKind = kind;
}

bool plannedToFail(std::size_t size) {
    const PlanKind kind = planKind;
    if (kind == PlanKind::Off || std::this_thread::get_id() != planThread)
        return false;
    // Count matches none of the cases below, so it only numbers requests. With One and planNumber
    // 2, requests 0 and 1 pass and the third is refused, leaving planCounted 3 and planRefused 1.
    const long number = planCounted++;
    const bool fail = (kind == PlanKind::One && number == planNumber) ||
                      (kind == PlanKind::From && number >= planNumber) ||
                      (kind == PlanKind::Size && size >= planSmallest && size <= planLargest);
    planRefused += fail;
    return fail;
}

bool mayAllocate(std::size_t size) {
    // A request the plan refuses neither uses up the allowance nor adds to refused.
    if (plannedToFail(size))
        return false;
    if (allowance < 0)
        return true;
    // The allowance stays at zero here, since one step lower would mean no limit.
    if (allowance == 0) {
        ++refused;
        return false;
    }
    --allowance;
    return true;
}

void* allocate(std::size_t size) {
    if (!mayAllocate(size))
        return nullptr;
    // malloc(0) may return null, which the callers would take for a refusal.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (!mayAllocate(size))
        return nullptr;
    const auto a = static_cast<std::size_t>(alignment);
#if defined(_WIN32)
    // Windows' C library has no aligned_alloc; its own pair must free it.
    return _aligned_malloc(size ? size : 1, a);
#else
    // Rounds the size up to a multiple of the alignment, as aligned_alloc may demand: 100 bytes at
    // alignment 64 become 128.
    return std::aligned_alloc(a, (size + a - 1) / a * a);
#endif
}

void freeAligned(void* p) {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

} // namespace

// Leaves a plan in force as it is.
void failAllocationsAfter(long allowed) {
    allowance = allowed;
    refused = 0;
}

void allowAllAllocations() {
    // The counts are kept, so they can still be read afterwards.
    allowance = -1;
    planKind = PlanKind::Off;
}

void countAllocations() {
    setPlan(PlanKind::Count, 0, 0, 0);
}

void failAllocationNumber(long number) {
    setPlan(PlanKind::One, number, 0, 0);
}

void failAllocationsFrom(long number) {
    setPlan(PlanKind::From, number, 0, 0);
}

void failAllocationsOfSize(std::size_t smallest, std::size_t largest) {
    setPlan(PlanKind::Size, 0, smallest, largest);
}

long allocationsCounted() {
    return planCounted;
}

long allocationsRefusedByPlan() {
    return planRefused;
}

void releaseStepScratch(engine::StepStore& store) {
    store.releasePlanes();
}

// The loop ends only when an add throws. The closing allowAllAllocations also drops any plan, so
// set one after this call.
void fillCellPool(ConwayLG_t* filler) {
    failAllocationsAfter(0);
    try {
        for (;;)
            ConwayLG_add(filler, 0, 0);
    } catch (const std::bad_alloc&) {
    }
    allowAllAllocations();
}

long refusedAllocations() {
    return refused;
}

void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwards to the single-object form, so an array counts as one request.
    return operator new(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(p);
}
