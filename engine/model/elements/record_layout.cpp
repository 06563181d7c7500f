#include "engine/model/elements/record_layout.h"

#include <algorithm>
#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/predefined_queries.h"

namespace rux {

namespace {

using PKT = TPascalKindOfType;

// Mutually containing records of broken code would recurse without end.
constexpr int kMaxRecordNesting = 64;
// An unpacked record aligns its fields up to 8 bytes (the default {$A8}).
constexpr int32_t kMaxFieldAlign = 8;

int32_t RoundUp(int32_t Offset, int32_t Align) {
    return Align > 1 ? (Offset + Align - 1) / Align * Align : Offset;
}

// A field of these kinds holds an address, whatever its type says it points to (the type of a pointer
// field is the pointed-to type, that of a dynamic array field its element type).
bool HoldsAnAddress(PKT Kind) {
    switch (Kind) {
    case PKT::ktPointer:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktClass:
    case PKT::ktClassRef:
    case PKT::ktInterface:
    case PKT::ktDispInterface:
    case PKT::ktAnsiString:
    case PKT::ktUnicodeString:
    case PKT::ktWideString:
    case PKT::ktArrayDyn:
        return true;
    default:
        return false;
    }
}

// Kinds whose room depends on more than the type element tells here (bounds, ranges, lengths).
bool SizeNotKnown(PKT Kind) {
    switch (Kind) {
    case PKT::ktUnknown:
    case PKT::ktArrayStat:
    case PKT::ktSet:
    case PKT::ktShortString:
    case PKT::ktFileTyped:
    case PKT::ktFileUntyped:
    case PKT::ktSubRange:
    case PKT::ktSimple:
    case PKT::ktObject:
    case PKT::ktClassUndefined:
    case PKT::ktInterfaceUndefined:
    case PKT::ktDispInterfaceUndefined:
        return true;
    default:
        return false;
    }
}

// The size and alignment of a field; false when not known. An alias (TCount = Integer) is sized by
// the first type along its chain whose size is known.
bool FieldRoom(const TPascalField& Field, const TPascalType& Record, int32_t& Size, int32_t& Align) {
    const TPredefinedQueries& q = PredefinedQueries();
    const PKT kind = Field.TypeKind();
    if (HoldsAnAddress(kind)) {
        Size = q.PredefinedTypeSize(q.PredefinedTypeOfKind(PKT::ktPointer));
        Align = Size;
        return Size > 0;
    }
    if (SizeNotKnown(kind)) return false;
    const TPascalType* t = Field.PasType();
    if (!t) t = q.PredefinedTypeOfKind(kind);
    for (int steps = 0; t && steps < kMaxRecordNesting; ++steps) {
        if (t == &Record) return false;
        Size = q.PredefinedTypeSize(t);
        if (Size > 0) {
            Align = q.PredefinedTypeAlign(t);
            return Align > 0;
        }
        const TPascalType* next = t->PasType();
        if (next == t) break;
        t = next;
    }
    return false;
}

} // namespace

int32_t NaturalAlignment(int32_t Size) {
    if (Size <= 0) return 0;
    int32_t align = 1;
    while (align * 2 <= Size && align < kMaxFieldAlign)
        align *= 2;
    return align;
}

bool LayOutRecord(const TPascalType& Record, TRecordLayout& Layout) {
    thread_local int nesting = 0;
    if (nesting >= kMaxRecordNesting) return false;
    struct TNest {
        TNest() { ++nesting; }
        ~TNest() { --nesting; }
    } nest;
    const bool packed = Record.IsPackedRecord();
    struct TVariantField {
        int32_t Branch, Size, Align;
    };
    std::vector<TVariantField> variant;
    int32_t offset = 0;
    int32_t maxAlign = 1;
    int32_t lastBranch = 0;
    // Only fields take room: methods, properties and class variables do not.
    for (const TAbsBaseElement* e : Record.Members().Items()) {
        if (!e || !e->IsExactlyField() || e->IsClassVar()) continue;
        const auto& field = *static_cast<const TPascalField*>(e);
        // A variant part inside a branch numbers its own branches from 1 again, and its tag field has
        // none: which outer branch its fields belong to is not kept, so the room is not known.
        if (lastBranch > 0 && field.CaseBranchIndex() < lastBranch) return false;
        lastBranch = field.CaseBranchIndex();
        int32_t size = 0;
        int32_t align = 0;
        if (!FieldRoom(field, Record, size, align)) return false;
        align = packed ? 1 : std::min(align, kMaxFieldAlign);
        maxAlign = std::max(maxAlign, align);
        if (field.CaseBranchIndex() > 0) {
            variant.push_back({field.CaseBranchIndex(), size, align});
            continue;
        }
        offset = RoundUp(offset, align) + size;
    }
    // The branches of a variant part share the room after the fixed fields.
    if (!variant.empty()) {
        int32_t variantAlign = 1;
        for (const TVariantField& f : variant)
            variantAlign = std::max(variantAlign, f.Align);
        const int32_t start = RoundUp(offset, variantAlign);
        std::vector<int32_t> ends;
        int32_t end = start;
        for (const TVariantField& f : variant) {
            const auto b = static_cast<std::size_t>(f.Branch);
            if (b > ends.size()) ends.resize(b, start);
            ends[b - 1] = RoundUp(ends[b - 1], f.Align) + f.Size;
            end = std::max(end, ends[b - 1]);
        }
        offset = end;
    }
    Layout.Size = RoundUp(offset, maxAlign);
    Layout.Align = maxAlign;
    return true;
}

} // namespace rux
