// Torvane.StringTable: turns every name and literal text of an analysis into a dense integer key, so
// that elements, references and expressions compare names as integers. Keys count from 0 in the order
// in which texts were first added. Two process-wide tables exist: names (ignoring the case of ASCII
// letters, keeping the spelling of the first addition) and texts (exact); in both, key 0 is the empty
// text after a reset. An analysis gets the keys that new tables would give its texts; the tables are
// rewound between analyses rather than made anew (MarkNameTablePrefix, RewindNameTable). Each table has its
// own reader-writer lock, since the parser, the expression thread and the expression workers all intern and
// read.
#pragma once

#include "foundation/ascii_case.h"
#include "foundation/dyn_string_array.h"
#include "foundation/hash_funcs.h"

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TStringTable {
public:
    // InitialTexts: slots made for texts up front (the list then grows by whole steps).
    explicit TStringTable(bool CaseSensitive, std::int32_t InitialTexts = 4096);

    // The key of S, adding S when it is not in the table yet. Two threads interning the same new text
    // get the same key.
    std::int32_t AddString(std::string_view S);
    // Appends S without looking it up (for texts known to be new) and returns its key.
    std::int32_t AddNewString(std::string_view S);
    // The key of S, -1 when S is not in the table.
    std::int32_t GetKey(std::string_view S) const;
    // The text of a key that the table returned; any other key raises EInternalError.
    std::string GetString(std::int32_t Key) const;
    // Appends the text of Key to Out, as Out += GetString(Key) would, without the copy between.
    void AppendString(std::string& Out, std::int32_t Key) const;
    // Number of texts (the next key).
    std::int32_t Count() const;

    // Bin count of the key index (65,536 at creation, then the prime ladder of the hash dictionaries).
    std::uint32_t NumBins() const;

    // Drops every key from Count on, so that the table is the one that adding its first Count texts to a
    // new table would make: the same keys, and equal texts found in the same order. The storage stays
    // for the texts to come.
    void Truncate(std::int32_t Count);

    // Hides the keys from Key on: the table answers as if it had been truncated there, until Reveal
    // brings them back with their keys. The first text added while keys are hidden drops them (a new
    // table would give that text the first hidden key). Texts a caller expects to add again in the same
    // order thus keep their keys from one analysis to the next, without a look-up finding them before.
    void HideFrom(std::int32_t Key);
    void Reveal();
    // Keys are hidden.
    bool Hides() const;
    // How often hidden keys were dropped by an addition.
    std::uint64_t HiddenDrops() const { return FHiddenDrops.load(std::memory_order_acquire); }

private:
    std::uint32_t HashOf(std::string_view S) const {
        return FCaseSensitive ? PrimStringHash(S) : PrimStringHashAsciiUpper(S);
    }
    // The newest key of S, -1 when there is none (hidden keys included).
    std::int32_t FindLocked(std::string_view S, std::uint32_t Hash) const;
    std::int32_t AppendLocked(std::string_view S, std::uint32_t Hash);
    // Files key Key (the newest) at the head of its chain, and grows when the keys reach half the bins.
    void FileLocked(std::int32_t Key);
    // Files every key in BinCount new bins: the old bins in index order, each chain from its head, each
    // key to the head of its new chain.
    void RefileLocked(std::size_t BinCount);
    void TruncateLocked(std::int32_t Count);
    // Under the lock (either): the text of a key that the table returned; any other key raises
    // EInternalError.
    const std::string& TextLocked(std::int32_t Key) const;
    // Under the exclusive lock: drops the hidden keys, if any.
    void DropHiddenLocked();

    bool FCaseSensitive;
    // The keys by the primary hash of their texts, in chains: per bin (hash mod the bin count) the head
    // of its chain, and per key the next key of its chain, each as the key plus one (0: none). A key
    // joins its chain at the head, so that of equal texts the newest is found first. Keys are dense: a bin
    // and a link take four bytes each, and no entry needs a node of its own.
    std::vector<std::uint32_t> FBins;
    std::vector<std::uint32_t> FNext;
    // The primary hash of every key's text, so that a look-up compares texts only where hashes agree
    // and a truncation finds an entry without hashing again.
    std::vector<std::uint32_t> FHashes;
    std::int32_t FHiddenFrom = -1; // the first hidden key; -1 when none is hidden
    std::atomic<std::uint64_t> FHiddenDrops{0};
    TDynStringArray FSL;
    mutable std::shared_mutex FLock;

    friend class TTextKeyReader;
};

// The name table (ignoring ASCII case).
std::int32_t InternName(std::string_view Name);
std::int32_t InternNameNew(std::string_view Name);
std::int32_t KeyOfName(std::string_view Name);
std::string NameOfKey(std::int32_t Key);
// Frees the table and creates an empty one holding only the empty text (key 0). Not guarded: called
// only while no other thread uses the table, as are FreeNameTable, MarkNameTablePrefix and
// RewindNameTable.
void ResetNameTable();
void FreeNameTable();
// Notes the texts added so far as the table's prefix: those that every analysis adds first, in the same
// order. RewindNameTable then drops every later key, so that the next analysis takes the table as a new
// one would be after adding the prefix; false when no prefix was noted since the last reset.
void MarkNameTablePrefix();
bool RewindNameTable();
// A tail after the prefix: texts that an analysis adds next, always in the same order for the same Tag
// (the predefined identifiers of one target). Called before adding them, RevealNameTableTail brings a
// tail of this Tag back that the last rewind kept hidden (true), or drops a hidden tail of another Tag;
// called after, MarkNameTableTail notes the keys from the prefix on as the tail of Tag, when they were
// added right after the prefix (CountBefore, the count when the adding began, is the prefix's) or are
// exactly the revealed tail. A rewind keeps the tail hidden; the texts added after it go.
bool RevealNameTableTail(std::int32_t Tag);
void MarkNameTableTail(std::int32_t Tag, std::int32_t CountBefore);

// What a cache of name keys notes when it is filled, to learn later which of its keys still stand for
// the same texts.
struct TNameTableMark {
    std::uint64_t Generation = 0;
    std::uint64_t ResetEpoch = 0;
    std::uint64_t TailEpoch = 0;
};
TNameTableMark NameTableMark();
// The keys below this one that a cache held at Mark still stand for their texts: 0 after a reset, the
// prefix's count after the tail changed, and else the end of the tail (or of the prefix) as far as it is
// not hidden.
std::int32_t NameKeysStillValid(const TNameTableMark& Mark);
// Changes with every reset or freeing of the name table: a cache of name keys that remembers the
// generation it was filled in knows when its keys have become meaningless.
std::uint64_t NameTableGeneration();

// The text table (exact).
std::int32_t InternText(std::string_view Text);
std::int32_t InternTextNew(std::string_view Text);
std::int32_t KeyOfText(std::string_view Text);
std::string TextOfKey(std::int32_t Key);
void AppendTextOfKey(std::string& Out, std::int32_t Key);
// Appends the texts of several keys of the text table, as AppendTextOfKey would for each, under one hold
// of the table's read lock, taken at the first key that is not 0 (key 0 is the empty text and needs no
// table). The lock is not re-entrant: while a reader lives, its thread uses the text table through it
// only.
class TTextKeyReader {
public:
    TTextKeyReader() = default;
    TTextKeyReader(const TTextKeyReader&) = delete;
    TTextKeyReader& operator=(const TTextKeyReader&) = delete;

    void Append(std::string& Out, std::int32_t Key) {
        if (Key != 0) AppendNonEmpty(Out, Key);
    }

private:
    void AppendNonEmpty(std::string& Out, std::int32_t Key);

    const TStringTable* FTable = nullptr;
    std::shared_lock<std::shared_mutex> FRead;
};
// Changes with every reset, freeing and rewind of the text table, and when its hidden keys are dropped:
// a cache of text keys that remembers the generation it was filled in knows when its keys may stand for
// other texts.
std::uint64_t TextTableGeneration();
void ResetTextTable();
void FreeTextTable();
void MarkTextTablePrefix();
bool RewindTextTable();
// A tail of the text table after its prefix, kept hidden by a rewind and revealed or dropped as the
// name table's tail is (RevealNameTableTail, MarkNameTableTail). MarkTextTableTail answers whether the
// keys from CountBefore on are now the tail (noted anew, or the revealed tail unchanged).
bool RevealTextTableTail(std::int32_t Tag);
bool MarkTextTableTail(std::int32_t Tag, std::int32_t CountBefore);
// Changes with every reset and freeing of the text table and whenever its tail is noted anew, forgotten
// or dropped: while it stays the same, a revealed tail holds the texts it held when it was noted, with
// their keys.
std::uint64_t TextTableTailEpoch();

// The current tables, nullptr before the first reset and after freeing. Using a routine above while
// its table is absent raises EInternalError.
TStringTable* NameTable();
TStringTable* TextTable();

} // namespace rux
