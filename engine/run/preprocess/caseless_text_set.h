// TCaselessTextSet: a set of texts that compare ignoring case (ASCII letters), such as the defined
// conditional symbols of a module.
//
// Every unit of a large library includes the same file of several hundred $DEFINEs and $IFDEFs, so
// the symbols are asked and added thousands of times per unit. The set is an open-addressing table
// over the upper-cased texts: a look-up hashes the text once and compares one or two entries, and
// Assign (which resets a module's symbols to the run's) reuses the storage of the texts before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TCaselessTextSet {
public:
    bool Contains(std::string_view Text) const;
    // False when the text was there already.
    bool Add(std::string_view Text);
    // False when the text was not there.
    bool Remove(std::string_view Text);
    std::size_t Size() const { return FLive; }

    // Makes this set equal to Other, keeping the storage it has; nothing to do when it is already.
    void Assign(const TCaselessTextSet& Other);
    // The same texts (ignoring case), whatever their order or history. Two sets of which one is a copy
    // of the other, neither changed since, answer without comparing their texts.
    bool operator==(const TCaselessTextSet& Other) const;

private:
    struct TEntry {
        std::string Key; // upper case
        std::uint32_t Hash = 0;
        bool Live = false; // false: removed; the entry stays so that probing passes over it
    };

    // The slot that holds Text's entry, or the empty slot where it would go.
    std::size_t Probe(std::string_view Text, std::uint32_t Hash) const;
    void Grow();

    std::vector<TEntry> FEntries;      // the first FUsed are in use; those after keep their storage
    std::vector<std::uint32_t> FSlots; // entry index + 1, 0 for an empty slot; a power of two long
    std::size_t FUsed = 0;
    std::size_t FLive = 0;
    // Names the contents: every change takes a number never given before and a copy takes the
    // original's, so that sets of one number hold the same texts. 0 is the empty set's.
    std::uint64_t FContents = 0;
};

} // namespace rux
