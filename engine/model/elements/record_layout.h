// The room a record's fields take, as the compiler lays them out: each field at the next offset of its
// type's alignment (no padding in a packed record), a variant part after the fixed fields as large as
// its largest branch, and the whole rounded up to the largest alignment of a field.
#pragma once

#include <cstdint>

namespace rux {

class TPascalType;

struct TRecordLayout {
    int32_t Size = 0;
    int32_t Align = 1;
};

// False when the size of some field is not known (a static array, a set, a subrange, a type of a unit
// that was not found ...): the record's size is not known then either.
bool LayOutRecord(const TPascalType& Record, TRecordLayout& Layout);

// The alignment of a simple type of Size bytes: the largest power of two no larger than Size, up to 8;
// 0 for an unknown size.
int32_t NaturalAlignment(int32_t Size);

} // namespace rux
