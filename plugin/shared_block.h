// TSharedBlock: one named POSIX shared-memory object of a fixed size, mapped whole for reading and
// writing. A POSIX object outlives its last close, so the process that creates a block removes its name
// again when it closes it; a process that only opens a block never does.
#pragma once

#include <cstddef>
#include <string>

#include "foundation/exceptions.h"

namespace rux {

// Creating, opening or mapping a block failed. The message names the block and the system's reason.
class ESharedMemoryError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

class TSharedBlock {
public:
    TSharedBlock() = default;
    TSharedBlock(TSharedBlock&& Other) noexcept;
    TSharedBlock& operator=(TSharedBlock&& Other) noexcept;
    TSharedBlock(const TSharedBlock&) = delete;
    TSharedBlock& operator=(const TSharedBlock&) = delete;
    ~TSharedBlock() { Close(); }

    // Creates the block Name ("/" and up to 250 further characters, no other "/") with mode 0600, or
    // opens the one of that name that this user already owns, gives it Size bytes and fills them with
    // zeros. An object of another user, or one that others may open, is refused.
    static TSharedBlock Create(const std::string& Name, std::size_t Size);
    // Opens the existing block Name, which must belong to this user, be closed to others and have
    // exactly Size bytes.
    static TSharedBlock Open(const std::string& Name, std::size_t Size);

    // Unmaps the block; the creator also removes its name. Nothing on a block that is not open.
    void Close() noexcept;

    bool IsOpen() const { return FData != nullptr; }
    void* Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    const std::string& Name() const { return FName; }

private:
    TSharedBlock(std::string Name, void* Data, std::size_t Size, bool Created)
        : FName(std::move(Name)), FData(Data), FSize(Size), FCreated(Created) {}

    std::string FName;
    void* FData = nullptr;
    std::size_t FSize = 0;
    bool FCreated = false;
};

// Removes the name of a block, as its creator does on closing; false when there was none.
bool RemoveSharedBlockName(const std::string& Name) noexcept;

} // namespace rux
