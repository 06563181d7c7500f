// PSymbolTable: which element an unqualified identifier names at this moment, for one module being
// parsed. A direct-index table: slot k holds the element that name key k currently denotes. It starts as
// a copy of the predefined identifiers, receives the interface declarations of each used unit in
// uses-clause order, then the module's own declarations, and stacks local symbols on top while
// subprograms are parsed. An element displaced by a declaration of another module goes to the list of
// replaced symbols, from which the parser reports identifiers declared in two units.
//
// The table never owns elements. Lookup is one array index; the replaced list is indexed by name key,
// so that ExistsReplaced costs no walk over every displaced element of the project. The slot arrays
// are large and a run builds one per module: they are zero pages from the system, of which only the
// touched ones cost anything, and a finished table hands its array back to a small pool with only the
// slots it filled emptied again and the predefined slots it changed put back, so that the next module
// reuses the pages already faulted in and copies the predefined identifiers only when they differ.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/model/source_location.h"
#include "foundation/platform/zeroed_pages.h"

namespace rux {

class TAbsElement;
class TStringList;

class TSymbolTable {
public:
    static constexpr int32_t kInitialSlots = 65536;
    static constexpr int32_t kSlotGrowth = 16384;

    // A copy of the run's predefined identifiers by name key.
    TSymbolTable();
    ~TSymbolTable();
    TSymbolTable(const TSymbolTable&) = delete;
    TSymbolTable& operator=(const TSymbolTable&) = delete;

    TModuleIndex ModIndex() const { return FModIndex; }
    void SetModIndex(TModuleIndex M) { FModIndex = M; }

    // The interface declarations of the module, in their order.
    void AddModuleSymbols(TModuleIndex Module);
    // AddModuleSymbols for the module index that each entry carries as its object, in list order.
    void AddFromUsesList(const TStringList& SL);
    // A global declaration: a used unit's interface symbol or the module's own non-local one.
    void AddSymbol(TAbsElement* Obj);
    // Shadows the slot until PopLocalSymbols restores it.
    void AddLocalSymbol(TAbsElement* Obj);
    // Restores the last NumToPop pushed slots, newest first; more than were pushed restores them all.
    void PopLocalSymbols(int32_t NumToPop);
    // The slot's element, nil beyond the last slot.
    TAbsElement* GetSymbol(int32_t NameKey) const;
    // Empties Obj's slot; nothing is restored.
    void RemoveSymbol(const TAbsElement* Obj);
    // The first displaced element from StartIndex on with the key whose module index is not -1 or that
    // is predefined; on a hit StartIndex moves past it.
    bool ExistsReplaced(int32_t NameKey, int32_t& StartIndex, TAbsElement*& Obj) const;

    int32_t NumPushed() const { return static_cast<int32_t>(FPushedIndexa.size()); }
    int32_t NumReplaced() const { return static_cast<int32_t>(FReplacedSymbols.size()); }
    TAbsElement* Replaced(int32_t Index) const { return FReplacedSymbols[static_cast<std::size_t>(Index)]; }

private:
    void PutSlot(int32_t NameKey, TAbsElement* Obj);

    TModuleIndex FModIndex = -1;
    std::vector<int32_t> FPushedIndexa;
    std::vector<TAbsElement*> FPushedSymbols;
    std::vector<TAbsElement*> FReplacedSymbols;
    // Positions in FReplacedSymbols per name key, ascending.
    std::unordered_map<int32_t, std::vector<int32_t>> FReplacedByKey;
    // Bit k: FReplacedByKey holds key k. Most names displaced nothing, and this answers so without a
    // hash look-up.
    std::vector<bool> FKeyReplaced;
    // Slot k: the TAbsElement that name key k denotes, or null.
    TZeroedPointerPages FSymbols;
    // Slots copied from the predefined identifiers, all below this key.
    std::size_t FNumPredefined = 0;
    // Keys at or above FNumPredefined whose slot went from empty to filled (repeats allowed): the
    // slots to empty before the array goes back to the pool.
    std::vector<int32_t> FFilledKeys;
    // Each change of a slot below FNumPredefined with the slot's value before it, in order: undone
    // newest first before the array goes back to the pool.
    struct TPrefixWrite {
        std::size_t Key;
        void* Before;
    };
    std::vector<TPrefixWrite> FPrefixWrites;
    void WriteSlot(std::size_t Key, TAbsElement* Obj);
};
using ISymbolTable = std::shared_ptr<TSymbolTable>;

} // namespace rux
