/*
 * Creates, opens, maps and releases named shared-memory objects. Create and Open both check the
 * name, get a descriptor, check owner and mode, and map the object; the descriptor is closed on
 * return while the mapping lives on in the TSharedBlock. FCreated records which side must remove
 * the name, and Close acts on it. Failures on the way are thrown as ESharedMemoryError.
 */
#include "plugin/shared_block.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rux {

namespace {

// NAME_MAX of the folder that holds the objects, less the leading "/".
constexpr std::size_t kMaxNameLength = 251;

// The error code is passed by value, so building the message here cannot change it, as it could
// change errno.
[[noreturn]] void Fail(const std::string& What, const std::string& Name, int Error) {
    throw ESharedMemoryError(What + " the shared-memory block " + Name + ": " + std::strerror(Error) +
                             " (error " + std::to_string(Error) + ")");
}

// The shortest valid name is "/" and one character. An embedded null is refused because c_str()
// would end there and name a different object.
void CheckName(const std::string& Name) {
    if (Name.size() < 2 || Name.size() > kMaxNameLength || Name[0] != '/' ||
        Name.find('/', 1) != std::string::npos || Name.find('\0') != std::string::npos)
        throw ESharedMemoryError("Invalid shared-memory block name \"" + Name + "\"");
}

// Owns a descriptor until the block is mapped; the mapping does not need it.
class TDescriptor {
public:
    explicit TDescriptor(int Fd) : FFd(Fd) {}
    ~TDescriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The messages of a run must reach no other user: the object must be ours and closed to everyone else,
// whoever made it.
void CheckOwner(const std::string& Name, const struct stat& St) {
    if (St.st_uid != ::geteuid())
        throw ESharedMemoryError("The shared-memory block " + Name + " belongs to another user");
    // Mode 0600 leaves no bit under this mask; 0640 leaves 0040 and is refused.
    if ((St.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw ESharedMemoryError("The shared-memory block " + Name + " is open to other users");
}

// MAP_SHARED makes writes visible to the other process; a private mapping would keep them here.
// mmap reports failure with MAP_FAILED, which is not null.
void* MapWhole(const std::string& Name, int Fd, std::size_t Size) {
    void* data = ::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
    if (data == MAP_FAILED) Fail("Cannot map", Name, errno);
    return data;
}

} // namespace

// The source is left with null data, so its destructor does nothing and the block is neither
// unmapped nor unlinked twice.
TSharedBlock::TSharedBlock(TSharedBlock&& Other) noexcept
    : FName(std::move(Other.FName)), FData(std::exchange(Other.FData, nullptr)),
      FSize(std::exchange(Other.FSize, 0)), FCreated(std::exchange(Other.FCreated, false)) {}

TSharedBlock& TSharedBlock::operator=(TSharedBlock&& Other) noexcept {
    if (this != &Other) {
        // Releases the block held so far, name included if it was created here. The
        // self-assignment test keeps this from closing the very block being assigned.
        Close();
        FName = std::move(Other.FName);
        FData = std::exchange(Other.FData, nullptr);
        FSize = std::exchange(Other.FSize, 0);
        FCreated = std::exchange(Other.FCreated, false);
    }
    return *this;
}

TSharedBlock TSharedBlock::Create(const std::string& Name, std::size_t Size) {
    CheckName(Name);
    bool made = true;
    // O_EXCL tells a new object from an existing one. The flag made then limits the later cleanup:
    // a failure unlinks only an object that this call made.
    int fd = ::shm_open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0 && errno == EEXIST) {
        made = false;
        fd = ::shm_open(Name.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd < 0) Fail("Cannot create", Name, errno);
    const TDescriptor descriptor(fd);
    try {
        // The umask may have taken the owner's rights away; the runner needs them.
        if (made && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) Fail("Cannot create", Name, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) Fail("Cannot create", Name, errno);
        CheckOwner(Name, st);
        if (static_cast<std::size_t>(st.st_size) != Size && ::ftruncate(fd, static_cast<off_t>(Size)) != 0)
            Fail("Cannot size", Name, errno);
    } catch (...) {
        if (made) ::shm_unlink(Name.c_str());
        throw;
    }
    void* data = nullptr;
    try {
        data = MapWhole(Name, fd, Size);
    } catch (...) {
        if (made) ::shm_unlink(Name.c_str());
        throw;
    }
    // Also empties a block that an earlier run left behind.
    std::memset(data, 0, Size);
    // A reused block counts as created too, so closing it removes its name.
    return TSharedBlock(Name, data, Size, true);
}

TSharedBlock TSharedBlock::Open(const std::string& Name, std::size_t Size) {
    CheckName(Name);
    const int fd = ::shm_open(Name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) Fail("Cannot open", Name, errno);
    const TDescriptor descriptor(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) Fail("Cannot open", Name, errno);
    CheckOwner(Name, st);
    // The sign is tested before the cast, which would turn a negative size into a huge one. The
    // size must match because touching mapped pages beyond the object's end raises SIGBUS.
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) != Size)
        throw ESharedMemoryError("The shared-memory block " + Name + " has " + std::to_string(st.st_size) +
                                 " bytes, not " + std::to_string(Size));
    return TSharedBlock(Name, MapWhole(Name, fd, Size), Size, false);
}

// Can be called repeatedly, since null data marks a closed block. FName is kept, so Name() still
// answers. Removing the name leaves mappings in other processes intact.
void TSharedBlock::Close() noexcept {
    if (FData == nullptr) return;
    ::munmap(FData, FSize);
    FData = nullptr;
    FSize = 0;
    if (FCreated) RemoveSharedBlockName(FName);
    FCreated = false;
}

bool RemoveSharedBlockName(const std::string& Name) noexcept {
    return ::shm_unlink(Name.c_str()) == 0;
}

} // namespace rux
