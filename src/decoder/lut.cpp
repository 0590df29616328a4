/*
 * Stores and searches a format's word-to-position table. lut_init allocates the slots and bucket
 * heads and marks every bucket empty, lut_push fills slots in position order while linking each
 * onto its bucket's chain, the lookups walk a chain or first scan near a hint, and lut_clear frees
 * both arrays. Nothing checks pushes against the slotCount given to lut_init.
 */
#include "lut.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Low 16 bits, one value per bucket: a word of 0x12345 goes to bucket 0x2345.
uint32_t bucketOf(uint32_t word) { return word & 0xFFFF; }
}  // namespace

int lut_init(lut_t* table, int slotCount) {
    const size_t slots = static_cast<size_t>(slotCount);
    std::fprintf(stderr, "Lookup table has %d hashes to %d slots (%d slots per hash, %zuKb)\n",
                 static_cast<int>(lutBucketCount), slotCount, slotCount / static_cast<int>(lutBucketCount),
                 (sizeof(lutSlot) * slots + sizeof(uint32_t) * lutBucketCount) / 1024);

    table->slots = static_cast<lutSlot*>(std::malloc(sizeof(lutSlot) * slots));
    table->bucketTable = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * lutBucketCount));
    if (table->slots == nullptr || table->bucketTable == nullptr) {
        std::perror("malloc");
        // Frees whichever array was allocated, so a half-failed init leaks nothing.
        lut_clear(table);
        return -1;
    }
    for (uint32_t b = 0; b < lutBucketCount; ++b) table->bucketTable[b] = lutEndOfChain;
    table->nextFree = 0;
    return 0;
}

void lut_push(lut_t* table, uint32_t word) {
    const uint32_t s = table->nextFree++;
    uint32_t& head = table->bucketTable[bucketOf(word)];
    // The new slot becomes its chain's head, so a chain lists slots from the latest pushed back to
    // the earliest.
    table->slots[s] = lutSlot{word, head};
    head = s;
}

int lut_lookup(const lut_t* table, uint32_t word) {
    for (uint32_t s = table->bucketTable[bucketOf(word)]; s != lutEndOfChain; s = table->slots[s].nextSlot) {
        if (table->slots[s].word == word) return static_cast<int>(s);
    }
    return -1;
}

int lut_lookup_near(const lut_t* table, uint32_t word, uint32_t hint, uint32_t reach) {
    const uint32_t filled = table->nextFree;
    if (hint < filled) {
        if (table->slots[hint].word == word) return static_cast<int>(hint);
        for (uint32_t d = 1; d <= reach; ++d) {
            if (hint + d < filled && table->slots[hint + d].word == word) return static_cast<int>(hint + d);
            // The d <= hint test keeps hint - d from wrapping below zero; with hint 1 the order is
            // 2, 0, 3, 4 and so on.
            if (d <= hint && table->slots[hint - d].word == word) return static_cast<int>(hint - d);
        }
    }
    return lut_lookup(table, word);
}

void lut_clear(lut_t* table) {
    std::free(table->slots);
    std::free(table->bucketTable);
    *table = lut_t{};
}
