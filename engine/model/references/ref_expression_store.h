// The interned expression triples of a run's references (TRefExpressions, reference.h): each distinct
// triple is made once and keeps its address, so references that link equal expressions stay equal byte
// for byte. The expression manager owns the store of a run, beside the expressions it links.
#pragma once

#include <cstddef>
#include <functional>
#include <set>

#include "engine/model/references/reference.h"

namespace rux {

class TRefExpressionStore {
public:
    // The one triple equal to E, made on first request; valid as long as the store.
    const TRefExpressions* Intern(const TRefExpressions& E) { return &*FTriples.insert(E).first; }
    std::size_t Count() const { return FTriples.size(); }

private:
    struct TLess {
        bool operator()(const TRefExpressions& l, const TRefExpressions& r) const {
            if (l.Expression1 != r.Expression1) return std::less<>{}(l.Expression1, r.Expression1);
            if (l.Expression2 != r.Expression2) return std::less<>{}(l.Expression2, r.Expression2);
            return std::less<>{}(l.Expression3, r.Expression3);
        }
    };
    std::set<TRefExpressions, TLess> FTriples; // nodes never move
};

} // namespace rux
