// Bytes that this process keeps for itself: they lie in mappings that a fork does not pass on, so that
// what the corpus runner gathers while its jobs run (their results) never counts in the resident memory
// of the workers it forks later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rux {

class TUninheritedBytes {
public:
    TUninheritedBytes() = default;
    ~TUninheritedBytes();
    TUninheritedBytes(const TUninheritedBytes&) = delete;
    TUninheritedBytes& operator=(const TUninheritedBytes&) = delete;

    // Keeps a copy of Bytes and returns its number (0 for the first, then counting up); throws
    // std::bad_alloc when the system has no memory for it.
    std::size_t Add(std::string_view Bytes);
    // The copy kept under Number; valid as long as this object lives.
    std::string_view View(std::size_t Number) const;
    std::size_t Count() const { return FPlaces.size(); }

private:
    struct TChunk {
        char* Base;
        std::size_t Size;
        std::size_t Used;
    };
    struct TPlace {
        std::size_t Chunk;
        std::size_t Offset;
        std::size_t Size;
    };
    std::vector<TChunk> FChunks;
    std::vector<TPlace> FPlaces;
};

} // namespace rux
