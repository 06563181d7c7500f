// Torvane.StringTable.
#include "foundation/string_table.h"

#include "foundation/exceptions.h"
#include "foundation/hash_dict_base.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace rux {

namespace {

// Bins: enough that a typical project never rehashes. The text list starts small and grows by whole
// steps (its storage grows geometrically underneath): constructing and freeing 65,536 empty strings
// for every analysis cost a small project more than its parse.
constexpr std::int32_t TableSize = 65536;
constexpr std::int32_t TextGrowth = 4096;
// The text table of a small project holds a few hundred texts, against a few thousand names.
constexpr std::int32_t FirstTextSlots = 512;

std::unique_ptr<TStringTable> GNameTable;
std::atomic<std::uint64_t> GNameTableGeneration{0};
std::unique_ptr<TStringTable> GTextTable;
std::atomic<std::uint64_t> GTextTableGeneration{0};
// The prefixes noted by MarkNameTablePrefix and MarkTextTablePrefix; -1 when none.
std::int32_t GNamePrefix = -1;
std::int32_t GTextPrefix = -1;

// A table's tail (MarkNameTableTail, MarkTextTableTail): its end (-1 when none), its tag, and the
// table's count of dropped hidden keys when it was noted (a drop since means the tail is gone).
struct TTableTail {
    std::int32_t End = -1;
    std::int32_t Tag = 0;
    std::uint64_t DropsAtTail = 0;
};
TTableTail GNameTail;
TTableTail GTextTail;
// Changed with every reset (and freeing) of the name table, and with every change of its tail; the
// drops of hidden keys of the current table count in too.
std::atomic<std::uint64_t> GResetEpoch{0};
std::atomic<std::uint64_t> GTailEpochBase{0};
// The same for the text table's tail.
std::atomic<std::uint64_t> GTextTailEpochBase{0};

std::uint64_t HiddenDropsOfNames() {
    return GNameTable ? GNameTable->HiddenDrops() : 0;
}
std::uint64_t HiddenDropsOfTexts() {
    return GTextTable ? GTextTable->HiddenDrops() : 0;
}

// What the rewinds and tails of one table work on.
struct TTableMarks {
    std::unique_ptr<TStringTable>& Table;
    std::int32_t& Prefix;
    TTableTail& Tail;
    std::atomic<std::uint64_t>& Generation;
    std::atomic<std::uint64_t>& TailEpoch;
};

TTableMarks NameMarks() {
    return {GNameTable, GNamePrefix, GNameTail, GNameTableGeneration, GTailEpochBase};
}
TTableMarks TextMarks() {
    return {GTextTable, GTextPrefix, GTextTail, GTextTableGeneration, GTextTailEpochBase};
}

// The keys from the prefix on change their meaning.
void ForgetTail(const TTableMarks& M) {
    if (M.Tail.End < 0) return;
    M.Tail.End = -1;
    M.TailEpoch.fetch_add(1, std::memory_order_acq_rel);
}

bool RewindTable(const TTableMarks& M) {
    if (!M.Table || M.Prefix < 0) return false;
    // Keys after the prefix (and the tail) mean something else from here on.
    M.Generation.fetch_add(1, std::memory_order_release);
    if (M.Tail.End >= 0 && M.Table->HiddenDrops() != M.Tail.DropsAtTail) ForgetTail(M);
    if (M.Tail.End > M.Prefix) {
        M.Table->Truncate(M.Tail.End);
        M.Table->HideFrom(M.Prefix);
    } else {
        M.Table->Truncate(M.Prefix);
    }
    return true;
}

bool RevealTableTail(const TTableMarks& M, std::int32_t Tag) {
    if (!M.Table || M.Prefix < 0) return false;
    if (M.Tail.End >= 0 && M.Tail.Tag == Tag && M.Table->Hides() &&
        M.Table->HiddenDrops() == M.Tail.DropsAtTail) {
        M.Table->Reveal();
        return true;
    }
    if (M.Tail.End >= 0 && M.Table->Hides()) {
        M.Generation.fetch_add(1, std::memory_order_release);
        M.Table->Truncate(M.Prefix);
    }
    ForgetTail(M);
    return false;
}

bool MarkTableTail(const TTableMarks& M, std::int32_t Tag, std::int32_t CountBefore) {
    if (!M.Table || M.Prefix < 0) return false;
    const std::int32_t count = M.Table->Count();
    const bool revealed = M.Tail.End >= 0 && M.Tail.Tag == Tag && CountBefore == M.Tail.End &&
                          count == M.Tail.End && !M.Table->Hides();
    if (revealed) return true;
    ForgetTail(M);
    if (CountBefore != M.Prefix || count <= M.Prefix) return false;
    M.Tail.End = count;
    M.Tail.Tag = Tag;
    M.Tail.DropsAtTail = M.Table->HiddenDrops();
    // Whoever noted the epoch before holds no keys of this tail.
    M.TailEpoch.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

TStringTable& Need(const std::unique_ptr<TStringTable>& Table, const char* What) {
    if (!Table) throw EInternalError(std::string("The ") + What + " table is used before it was set up");
    return *Table;
}

} // namespace

TStringTable::TStringTable(bool CaseSensitive, std::int32_t InitialTexts)
    : FCaseSensitive(CaseSensitive), FBins(TableSize, 0), FSL(InitialTexts, TextGrowth, CaseSensitive) {}

void TStringTable::Truncate(std::int32_t Count) {
    std::unique_lock Write(FLock);
    FHiddenFrom = -1;
    TruncateLocked(Count);
}

void TStringTable::HideFrom(std::int32_t Key) {
    std::unique_lock Write(FLock);
    FHiddenFrom = Key >= 0 && Key < FSL.Count() ? Key : -1;
}

void TStringTable::Reveal() {
    std::unique_lock Write(FLock);
    FHiddenFrom = -1;
}

bool TStringTable::Hides() const {
    std::shared_lock Read(FLock);
    return FHiddenFrom >= 0;
}

void TStringTable::DropHiddenLocked() {
    if (FHiddenFrom < 0) return;
    TruncateLocked(FHiddenFrom);
    FHiddenFrom = -1;
    FHiddenDrops.fetch_add(1, std::memory_order_acq_rel);
}

std::int32_t TStringTable::FindLocked(std::string_view S, std::uint32_t Hash) const {
    for (std::uint32_t at = FBins[Hash % static_cast<std::uint32_t>(FBins.size())]; at != 0;
         at = FNext[at - 1]) {
        const std::size_t key = at - 1;
        if (FHashes[key] != Hash) continue;
        const std::string& text = FSL.GetListValue(static_cast<std::int32_t>(key));
        if (FCaseSensitive ? text == S : SameTextAscii(text, S)) return static_cast<std::int32_t>(key);
    }
    return -1;
}

void TStringTable::FileLocked(std::int32_t Key) {
    const auto key = static_cast<std::size_t>(Key);
    std::uint32_t& head = FBins[FHashes[key] % static_cast<std::uint32_t>(FBins.size())];
    FNext[key] = head;
    head = static_cast<std::uint32_t>(key + 1);
    // Keys 0 .. Key are filed: grow when they reach half the bins.
    if (2 * (static_cast<std::uint64_t>(Key) + 1) >= FBins.size())
        RefileLocked(TAbstractDictionary::NextBinCountFrom(static_cast<std::uint32_t>(FBins.size())));
}

void TStringTable::RefileLocked(std::size_t BinCount) {
    std::vector<std::uint32_t> old(BinCount, 0);
    old.swap(FBins);
    for (const std::uint32_t first : old) {
        for (std::uint32_t at = first; at != 0;) {
            const std::size_t key = at - 1;
            const std::uint32_t next = FNext[key];
            std::uint32_t& head = FBins[FHashes[key] % static_cast<std::uint32_t>(BinCount)];
            FNext[key] = head;
            head = at;
            at = next;
        }
    }
}

void TStringTable::TruncateLocked(std::int32_t Count) {
    if (Count < 0 || Count >= FSL.Count()) return;
    if (FBins.size() != static_cast<std::size_t>(TableSize)) {
        // A table that grew files its texts in other chains than a new one: the kept texts are filed
        // again, in their order, in bins as many as a new table has.
        FSL.SetCount(Count);
        FHashes.resize(static_cast<std::size_t>(Count));
        FNext.resize(static_cast<std::size_t>(Count));
        FBins.assign(static_cast<std::size_t>(TableSize), 0);
        for (std::int32_t k = 0; k < Count; ++k)
            FileLocked(k);
        return;
    }
    // The newest keys first: each is then at the head of its chain.
    for (std::int32_t k = FSL.Count() - 1; k >= Count; --k) {
        const auto key = static_cast<std::size_t>(k);
        std::uint32_t* link = &FBins[FHashes[key] % static_cast<std::uint32_t>(FBins.size())];
        while (*link != 0 && *link != key + 1)
            link = &FNext[*link - 1];
        if (*link != 0) *link = FNext[key];
    }
    FSL.SetCount(Count);
    FHashes.resize(static_cast<std::size_t>(Count));
    FNext.resize(static_cast<std::size_t>(Count));
}

std::int32_t TStringTable::AppendLocked(std::string_view S, std::uint32_t Hash) {
    const std::int32_t Key = FSL.Add(S);
    try {
        FHashes.push_back(Hash);
        FNext.push_back(0);
        FileLocked(Key);
    } catch (...) {
        FSL.SetCount(Key);
        FHashes.resize(static_cast<std::size_t>(Key));
        FNext.resize(static_cast<std::size_t>(Key));
        throw;
    }
    return Key;
}

std::int32_t TStringTable::AddString(std::string_view S) {
    const std::uint32_t Hash = HashOf(S);
    {
        // Most calls find the text: they share the lock, so that threads interning known names do
        // not wait for each other.
        std::shared_lock Read(FLock);
        if (const std::int32_t Key = FindLocked(S, Hash); Key >= 0 && (FHiddenFrom < 0 || Key < FHiddenFrom))
            return Key;
    }
    std::unique_lock Write(FLock);
    DropHiddenLocked();
    // Another thread may have added S in between: look again under the exclusive lock.
    if (const std::int32_t Key = FindLocked(S, Hash); Key >= 0) return Key;
    return AppendLocked(S, Hash);
}

std::int32_t TStringTable::AddNewString(std::string_view S) {
    const std::uint32_t Hash = HashOf(S);
    std::unique_lock Write(FLock);
    DropHiddenLocked();
    return AppendLocked(S, Hash);
}

std::int32_t TStringTable::GetKey(std::string_view S) const {
    const std::uint32_t Hash = HashOf(S);
    std::shared_lock Read(FLock);
    const std::int32_t Key = FindLocked(S, Hash);
    return FHiddenFrom >= 0 && Key >= FHiddenFrom ? -1 : Key;
}

namespace {

[[noreturn, gnu::cold, gnu::noinline]] void ThrowKeyNotInTable(std::int32_t Key) {
    throw EInternalError("String key " + std::to_string(Key) + " is not in the table");
}

} // namespace

inline const std::string& TStringTable::TextLocked(std::int32_t Key) const {
    if (Key < 0 || Key >= (FHiddenFrom >= 0 ? FHiddenFrom : FSL.Count())) ThrowKeyNotInTable(Key);
    return FSL.GetListValue(Key);
}

std::string TStringTable::GetString(std::int32_t Key) const {
    std::shared_lock Read(FLock);
    return TextLocked(Key);
}

void TStringTable::AppendString(std::string& Out, std::int32_t Key) const {
    std::shared_lock Read(FLock);
    Out += TextLocked(Key);
}

std::int32_t TStringTable::Count() const {
    std::shared_lock Read(FLock);
    return FHiddenFrom >= 0 ? FHiddenFrom : FSL.Count();
}

std::uint32_t TStringTable::NumBins() const {
    std::shared_lock Read(FLock);
    return static_cast<std::uint32_t>(FBins.size());
}

std::int32_t InternName(std::string_view Name) {
    return Need(GNameTable, "name").AddString(Name);
}
std::int32_t InternNameNew(std::string_view Name) {
    return Need(GNameTable, "name").AddNewString(Name);
}
std::int32_t KeyOfName(std::string_view Name) {
    return Need(GNameTable, "name").GetKey(Name);
}
std::string NameOfKey(std::int32_t Key) {
    return Need(GNameTable, "name").GetString(Key);
}

void ResetNameTable() {
    FreeNameTable();
    GNameTable = std::make_unique<TStringTable>(false);
    GNameTable->AddNewString("");
}

void FreeNameTable() {
    // The drops of the table that goes counted in its generations: the sum never comes back.
    GNameTableGeneration.fetch_add(1 + HiddenDropsOfNames(), std::memory_order_release);
    GTailEpochBase.fetch_add(HiddenDropsOfNames(), std::memory_order_acq_rel);
    GResetEpoch.fetch_add(1, std::memory_order_acq_rel);
    GNamePrefix = -1;
    GNameTail.End = -1;
    GNameTable.reset();
}

void MarkNameTablePrefix() {
    GNamePrefix = GNameTable ? GNameTable->Count() : -1;
}

bool RewindNameTable() {
    return RewindTable(NameMarks());
}

bool RevealNameTableTail(std::int32_t Tag) {
    return RevealTableTail(NameMarks(), Tag);
}

void MarkNameTableTail(std::int32_t Tag, std::int32_t CountBefore) {
    MarkTableTail(NameMarks(), Tag, CountBefore);
}

TNameTableMark NameTableMark() {
    const std::uint64_t drops = HiddenDropsOfNames();
    return {GNameTableGeneration.load(std::memory_order_acquire) + drops,
            GResetEpoch.load(std::memory_order_acquire),
            GTailEpochBase.load(std::memory_order_acquire) + drops};
}

std::int32_t NameKeysStillValid(const TNameTableMark& Mark) {
    const TNameTableMark now = NameTableMark();
    if (Mark.ResetEpoch != now.ResetEpoch || GNamePrefix < 0) return 0;
    if (Mark.TailEpoch != now.TailEpoch || GNameTail.End < 0 || GNameTable->Hides()) return GNamePrefix;
    return GNameTail.End;
}

std::uint64_t NameTableGeneration() {
    return GNameTableGeneration.load(std::memory_order_acquire) + HiddenDropsOfNames();
}

std::int32_t InternText(std::string_view Text) {
    return Need(GTextTable, "text").AddString(Text);
}
std::int32_t InternTextNew(std::string_view Text) {
    return Need(GTextTable, "text").AddNewString(Text);
}
std::int32_t KeyOfText(std::string_view Text) {
    return Need(GTextTable, "text").GetKey(Text);
}
std::string TextOfKey(std::int32_t Key) {
    return Need(GTextTable, "text").GetString(Key);
}
void AppendTextOfKey(std::string& Out, std::int32_t Key) {
    Need(GTextTable, "text").AppendString(Out, Key);
}

void TTextKeyReader::AppendNonEmpty(std::string& Out, std::int32_t Key) {
    if (FTable == nullptr) {
        const TStringTable& table = Need(GTextTable, "text");
        FRead = std::shared_lock(table.FLock);
        FTable = &table;
    }
    Out += FTable->TextLocked(Key);
}

std::uint64_t TextTableGeneration() {
    return GTextTableGeneration.load(std::memory_order_acquire) + HiddenDropsOfTexts();
}

void ResetTextTable() {
    FreeTextTable();
    GTextTable = std::make_unique<TStringTable>(true, FirstTextSlots);
    GTextTable->AddNewString("");
}

void FreeTextTable() {
    // The text table has no reset epoch of its own (the name table's NameKeysStillValid reads one): its
    // tail epoch counts the reset too.
    GTextTableGeneration.fetch_add(1 + HiddenDropsOfTexts(), std::memory_order_release);
    GTextTailEpochBase.fetch_add(1 + HiddenDropsOfTexts(), std::memory_order_acq_rel);
    GTextPrefix = -1;
    GTextTail.End = -1;
    GTextTable.reset();
}

void MarkTextTablePrefix() {
    GTextPrefix = GTextTable ? GTextTable->Count() : -1;
}

bool RewindTextTable() {
    return RewindTable(TextMarks());
}

bool RevealTextTableTail(std::int32_t Tag) {
    return RevealTableTail(TextMarks(), Tag);
}

bool MarkTextTableTail(std::int32_t Tag, std::int32_t CountBefore) {
    return MarkTableTail(TextMarks(), Tag, CountBefore);
}

std::uint64_t TextTableTailEpoch() {
    return GTextTailEpochBase.load(std::memory_order_acquire) + HiddenDropsOfTexts();
}

TStringTable* NameTable() {
    return GNameTable.get();
}
TStringTable* TextTable() {
    return GTextTable.get();
}

} // namespace rux
