/*
 * Serves cell records from a list of blocks that still have room, and takes them back. Allocation
 * uses the block at the head of that list, given-back cells before untouched ones. The freeing
 * functions all end in freeRun, which returns a run of cells of one block and gives up the block
 * when no cell in it is live. A full block is in no list; only the address of one of its cells
 * leads back to it.
 */
#include "life/CellPool.h"

#include "life/SystemPages.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace engine {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

struct Block {
    Block* prev; // among the blocks that still have room
    Block* next;
    ConwayLGCell_t* freeCells; // cells given back, linked through next
    uint32_t live;             // cells handed out and not given back
    uint32_t carved;           // cells ever taken from the untouched tail
    bool hasRoom;
};

constexpr std::size_t kHeaderBytes = (sizeof(Block) + alignof(ConwayLGCell_t) - 1) /
                                     alignof(ConwayLGCell_t) * alignof(ConwayLGCell_t);
constexpr uint32_t kCellsPerBlock = (kBlockBytes - kHeaderBytes) / sizeof(ConwayLGCell_t);

Block* roomyBlocks = nullptr;

ConwayLGCell_t* cellsOf(Block* block) {
    return reinterpret_cast<ConwayLGCell_t*>(reinterpret_cast<char*>(block) + kHeaderBytes);
}

Block* blockOf(const ConwayLGCell_t* cell) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(cell) & ~(kBlockBytes - 1));
}

void linkRoomy(Block* block) {
    block->hasRoom = true;
    block->prev = nullptr;
    block->next = roomyBlocks;
    if (roomyBlocks)
        roomyBlocks->prev = block;
    roomyBlocks = block;
}

void unlinkRoomy(Block* block) {
    block->hasRoom = false;
    if (block->prev)
        block->prev->next = block->next;
    else
        roomyBlocks = block->next;
    if (block->next)
        block->next->prev = block->prev;
}

void releaseBlock(Block* block) {
    // A full block whose cells all come back in one run was never relinked, so it has no links to
    // undo.
    if (block->hasRoom)
        unlinkRoomy(block);
    releasePages(block, kBlockBytes);
    ::operator delete (block, std::align_val_t{kBlockBytes});
    noteFreed(kBlockBytes);
}

// Gives back count cells of one block, linked from first to last.
void freeRun(Block* block, ConwayLGCell_t* first, ConwayLGCell_t* last, uint32_t count) {
    block->live -= count;
    // Tested before the splice, since releasing the block also ends the memory its cells and free
    // list lie in.
    if (block->live == 0) {
        releaseBlock(block);
        return;
    }
    last->next = block->freeCells;
    block->freeCells = first;
    if (!block->hasRoom)
        linkRoomy(block);
}

} // namespace

ConwayLGCell_t* allocCell(int32_t x, int32_t y, ConwayLGCell_t* next) {
    Block* block = roomyBlocks;
    if (!block) {
        void* memory = ::operator new (kBlockBytes, std::align_val_t{kBlockBytes});
        block = new (memory) Block{nullptr, nullptr, nullptr, 0, 0, false};
        linkRoomy(block);
    }
    void* slot;
    if (block->freeCells) {
        slot = block->freeCells;
        // The link lies inside the cell itself, so it must be read before the new cell is built
        // over it.
        block->freeCells = block->freeCells->next;
    } else {
        slot = cellsOf(block) + block->carved++;
    }
    ++block->live;
    // Keeps every listed block able to serve one more cell, which the code above relies on without
    // checking.
    if (!block->freeCells && block->carved == kCellsPerBlock)
        unlinkRoomy(block);
    return new (slot) ConwayLGCell_t{x, y, 0, next};
}

void freeCell(ConwayLGCell_t* cell) {
    freeRun(blockOf(cell), cell, cell, 1);
}

void freeChain(ConwayLGCell_t* first) {
    // Cells that lie one below the other in one block are already linked in
    // order, so each such run joins its block's free list in one splice.
    while (first) {
        Block* block = blockOf(first);
        const ConwayLGCell_t* bottom = cellsOf(block);
        ConwayLGCell_t* last = first;
        uint32_t count = 1;
        while (last > bottom && last->next == last - 1) {
            --last;
            ++count;
        }
        // Read before freeRun, which overwrites this link or releases its block. With cells 7, 6,
        // 5, 2 of one block linked in that order, the first run is 7 to 5, count 3, and rest is 2.
        ConwayLGCell_t* rest = last->next;
        freeRun(block, first, last, count);
        first = rest;
    }
}

void freeCells(ConwayLGCell_t* first, uint64_t n) {
    while (n > 0) {
        Block* block = blockOf(first);
        const ConwayLGCell_t* bottom = cellsOf(block);
        ConwayLGCell_t* last = first;
        uint32_t count = 1;
        // The count limit stops a run at the n-th cell even where the next one lies just below, so
        // n cannot wrap below zero.
        while (count < n && last > bottom && last->next == last - 1) {
            --last;
            ++count;
        }
        ConwayLGCell_t* rest = last->next;
        freeRun(block, first, last, count);
        n -= count;
        first = rest;
    }
}

} // namespace engine
