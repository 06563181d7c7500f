// TStringLocArray (unit PStrLoc): captions, each with one source location: literal strings and numbers,
// resource strings, raised exceptions, symbols defined twice. It lives with the code model because the
// code-structures record owns five of them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/source_location.h"

namespace rux {

struct TStringLoc {
    std::string Caption;
    TLoc Location;
};

class TStringLocArray {
public:
    // Sorted: kept in caption order (ASCII case ignored), duplicates accepted after their equals;
    // otherwise in insertion order.
    explicit TStringLocArray(bool sortStrings = false) : FSorted(sortStrings) {}

    void AddLocation(std::string caption, TLoc location);
    // The caption at module 0, line Line.
    void AddLocationByLine(std::string caption, TExpandedLine line) {
        AddLocation(std::move(caption), BuildLoc(0, line));
    }
    void Clear() { FStrings.clear(); }
    void Delete(int index);
    int Count() const { return static_cast<int>(FStrings.size()); }
    const std::string& GetCaption(int index) const {
        return FStrings[static_cast<std::size_t>(index)].Caption;
    }
    // The caption of the first entry on that line; empty when none.
    std::string GetCaptionByLine(TExpandedLine line) const;
    TLoc GetLocation(int index) const { return FStrings[static_cast<std::size_t>(index)].Location; }
    // The first entry with the caption (ASCII case ignored) on the same line of the same file: module
    // names and real lines are compared, so two expansions of one include file match.
    int IndexOf(std::string_view caption, TLoc location) const;
    void SetCaption(int index, std::string caption) {
        FStrings[static_cast<std::size_t>(index)].Caption = std::move(caption);
    }
    void SetLocation(int index, TLoc location) {
        FStrings[static_cast<std::size_t>(index)].Location = location;
    }
    const std::vector<TStringLoc>& Strings() const { return FStrings; }
    std::vector<TStringLoc>& Strings() { return FStrings; }

private:
    std::vector<TStringLoc> FStrings;
    bool FSorted;
};
using IStringLocArray = std::shared_ptr<TStringLocArray>;

} // namespace rux
