#include "engine/parser/symbol_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/model/elements/abs_element.h"
#include "engine/parser/parser_host_services.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/dyn_pointer_array.h"
#include "foundation/spare_pool.h"
#include "foundation/string_list.h"

namespace rux {

namespace {

// A finished table's slot array: its first Predefined slots hold the predefined identifiers it was
// made with, every slot after them is empty.
struct TPooledSlots {
    TZeroedPointerPages Slots;
    std::size_t Predefined = 0;
};

// Slot arrays of finished tables. Nested units keep several tables alive at once; a few arrays in
// reserve cover the usual depth without holding much memory after the run.
using TSlotArrayPool = TSparePool<TPooledSlots, 8>;

TSlotArrayPool& SlotArrayPool() {
    static TSlotArrayPool Pool;
    return Pool;
}

} // namespace

TSymbolTable::TSymbolTable() {
    FPushedIndexa.reserve(512);
    FPushedSymbols.reserve(512);
    FReplacedSymbols.reserve(512);
    FFilledKeys.reserve(1024);
    const TDynPointerArray& predefined = PredefinedIdsByNameKey();
    const int32_t n = predefined.Count();
    FNumPredefined = static_cast<std::size_t>(std::max(n, 0));
    TPooledSlots pooled = SlotArrayPool().Take();
    FSymbols = std::move(pooled.Slots);
    const std::size_t size = std::max(FNumPredefined, static_cast<std::size_t>(kInitialSlots));
    FSymbols.GrowTo(size);
    // Every run takes the same predefined identifiers back, so the pooled array mostly holds them
    // already: comparing reads them, where copying wrote every slot.
    const std::size_t bytes = FNumPredefined * sizeof(void*);
    if (pooled.Predefined != FNumPredefined ||
        (bytes > 0 && std::memcmp(FSymbols.data(), predefined.List(), bytes) != 0)) {
        if (bytes > 0) std::memcpy(FSymbols.data(), predefined.List(), bytes);
        if (pooled.Predefined > FNumPredefined)
            std::fill(FSymbols.data() + FNumPredefined, FSymbols.data() + pooled.Predefined, nullptr);
    }
}

TSymbolTable::~TSymbolTable() {
    if (FSymbols.empty()) return;
    for (auto it = FPrefixWrites.rbegin(); it != FPrefixWrites.rend(); ++it)
        FSymbols[it->Key] = it->Before;
    for (const int32_t k : FFilledKeys)
        FSymbols[static_cast<std::size_t>(k)] = nullptr;
    SlotArrayPool().Give(TPooledSlots{std::move(FSymbols), FNumPredefined});
}

void TSymbolTable::WriteSlot(std::size_t Key, TAbsElement* Obj) {
    if (Key < FNumPredefined) {
        if (FSymbols[Key] != Obj) FPrefixWrites.push_back({Key, FSymbols[Key]});
    } else if (Obj && !FSymbols[Key]) {
        FFilledKeys.push_back(static_cast<int32_t>(Key));
    }
    FSymbols[Key] = Obj;
}

void TSymbolTable::PutSlot(int32_t NameKey, TAbsElement* Obj) {
    if (NameKey < 0) return;
    const auto k = static_cast<std::size_t>(NameKey);
    if (k >= FSymbols.size()) FSymbols.GrowTo(k + kSlotGrowth + 1);
    WriteSlot(k, Obj);
}

void TSymbolTable::AddModuleSymbols(TModuleIndex Module) {
    const TDynPointerArray* ids = ParserHostServices().InterfacedIdsOfModule(Module);
    if (!ids) return;
    for (int32_t i = 0; i < ids->Count(); ++i)
        AddSymbol(static_cast<TAbsElement*>(ids->GetListValue(i)));
}

void TSymbolTable::AddFromUsesList(const TStringList& SL) {
    for (int32_t i = 0; i < SL.Count(); ++i)
        AddModuleSymbols(static_cast<TModuleIndex>(reinterpret_cast<std::intptr_t>(SL.GetObject(i))));
}

void TSymbolTable::AddSymbol(TAbsElement* Obj) {
    if (!Obj) return;
    const int32_t k = Obj->NameKey();
    if (TAbsElement* e = GetSymbol(k)) {
        if (e == Obj) return;
        const TModuleIndex em = e->ModuleIndex();
        // The parsed module's own declaration is never displaced, and within one module the first
        // declaration of a name stays.
        if (em == FModIndex || em == Obj->ModuleIndex()) return;
        // A type that another module only named (a placeholder for a type of a unit without source) is
        // no declaration of that module: it never hides a type that a used unit declares.
        if (Obj->IsExactlyType() && !Obj->Declared() && e->Declared()) return;
        FReplacedByKey[k].push_back(static_cast<int32_t>(FReplacedSymbols.size()));
        if (k >= 0) {
            if (static_cast<std::size_t>(k) >= FKeyReplaced.size())
                FKeyReplaced.resize(static_cast<std::size_t>(k) + 1);
            FKeyReplaced[static_cast<std::size_t>(k)] = true;
        }
        FReplacedSymbols.push_back(e);
    }
    PutSlot(k, Obj);
}

void TSymbolTable::AddLocalSymbol(TAbsElement* Obj) {
    if (!Obj) return;
    const int32_t k = Obj->NameKey();
    FPushedIndexa.push_back(k);
    FPushedSymbols.push_back(GetSymbol(k));
    PutSlot(k, Obj);
}

void TSymbolTable::PopLocalSymbols(int32_t NumToPop) {
    if (NumToPop <= 0 || FPushedIndexa.empty()) return;
    const auto n = std::min<std::size_t>(static_cast<std::size_t>(NumToPop), FPushedIndexa.size());
    for (std::size_t i = 0; i < n; ++i) {
        PutSlot(FPushedIndexa.back(), FPushedSymbols.back());
        FPushedIndexa.pop_back();
        FPushedSymbols.pop_back();
    }
}

TAbsElement* TSymbolTable::GetSymbol(int32_t NameKey) const {
    if (NameKey < 0 || static_cast<std::size_t>(NameKey) >= FSymbols.size()) return nullptr;
    return static_cast<TAbsElement*>(FSymbols[static_cast<std::size_t>(NameKey)]);
}

void TSymbolTable::RemoveSymbol(const TAbsElement* Obj) {
    if (!Obj) return;
    const int32_t k = Obj->NameKey();
    if (k >= 0 && static_cast<std::size_t>(k) < FSymbols.size())
        WriteSlot(static_cast<std::size_t>(k), nullptr);
}

bool TSymbolTable::ExistsReplaced(int32_t NameKey, int32_t& StartIndex, TAbsElement*& Obj) const {
    if (NameKey >= 0 && (static_cast<std::size_t>(NameKey) >= FKeyReplaced.size() ||
                         !FKeyReplaced[static_cast<std::size_t>(NameKey)]))
        return false;
    const auto it = FReplacedByKey.find(NameKey);
    if (it == FReplacedByKey.end()) return false;
    const std::vector<int32_t>& positions = it->second;
    for (auto p = std::lower_bound(positions.begin(), positions.end(), StartIndex); p != positions.end();
         ++p) {
        TAbsElement* e = FReplacedSymbols[static_cast<std::size_t>(*p)];
        if (e->ModuleIndex() != -1 || e->PreDefined()) {
            Obj = e;
            StartIndex = *p + 1;
            return true;
        }
    }
    return false;
}

} // namespace rux
