#pragma once
// Word-to-position table of one control-record format: slot i holds the word found at position i,
// and the slots are chained into 65536 buckets by the word's low 16 bits so a lookup walks one short
// chain instead of the whole record.

#include <cstdint>

struct lutSlot {
    uint32_t word;
    uint32_t nextSlot;  // next slot of the same bucket; lutEndOfChain ends the chain
};

struct lut_t {
    lutSlot* slots = nullptr;        // cycleCount entries, owned
    uint32_t* bucketTable = nullptr;  // lutBucketCount entries, owned: first slot of each bucket
    uint32_t nextFree = 0;            // index of the next slot to fill
};

constexpr uint32_t lutBucketCount = 65536;
constexpr uint32_t lutEndOfChain = 0xFFFFFFFF;

// Allocates the arrays for `slotCount` words; 0, or -1 (after a "malloc" line on standard error)
// when memory runs out, leaving the table empty.
int lut_init(lut_t* table, int slotCount);
// Stores `word` in the next free slot; the caller pushes no more than the slots it asked for.
void lut_push(lut_t* table, uint32_t word);
// The slot (position) holding `word`, or -1 when no slot holds it.
int lut_lookup(const lut_t* table, uint32_t word);
// The same answer, found faster when the word lies within `reach` slots of `hint`: a record moves
// only a few positions between two lookups, and neighbouring slots share cache lines where a bucket
// chain jumps across the whole table.
int lut_lookup_near(const lut_t* table, uint32_t word, uint32_t hint, uint32_t reach);
// Releases both arrays and leaves the table empty; safe on an empty table.
void lut_clear(lut_t* table);
