#include "foundation/platform/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "foundation/platform/drive_map.h"
#include "foundation/platform/unicode_case.h"
#include "foundation/platform/windows_path.h"

namespace rux {

namespace {

// One name in a folder: upper-cased, as written, and what the listing said it is (DT_REG, DT_DIR, ...;
// DT_UNKNOWN where the file system does not tell, and for a link, which only a look at its target tells).
struct TFolderEntry {
    std::string Upper;
    std::string Actual;
    unsigned char Type = DT_UNKNOWN;

    bool operator<(const TFolderEntry& other) const {
        return Upper != other.Upper ? Upper < other.Upper : Actual < other.Actual;
    }
};

// The names in a folder, sorted.
struct TFolderNames {
    bool Complete = false; // the whole folder was read
    std::vector<TFolderEntry> Names;

    // The first entry whose upper-cased name is not below Upper.
    auto LowerBound(std::string_view upper) const {
        return std::lower_bound(
            Names.begin(), Names.end(), upper,
            [](const TFolderEntry& entry, std::string_view key) { return entry.Upper < key; });
    }
};

// What a look-up learnt of a file from its folder's listing (DT_UNKNOWN when it did not answer).
using TEntryType = unsigned char;

// The folder snapshot scope of this thread (0: none); scopes that nest share the outermost one's.
thread_local std::uint64_t tSnapshotScope = 0;
std::atomic<std::uint64_t> gNextSnapshotScope{1};

// Keys of names (FNV-1a, folded so that the low bits, which place a key in a probe's table, see every
// byte); never 0, the free slot of a table.
constexpr std::uint64_t kKeyStart = 14695981039346656037ull;
constexpr std::uint64_t kKeyPrime = 1099511628211ull;

std::uint64_t FinishKey(std::uint64_t key) {
    return (key ^ (key >> 29)) | 1;
}

// The key of an upper-cased name.
std::uint64_t KeyOfUpper(std::string_view upper) {
    std::uint64_t key = kKeyStart;
    for (const char c : upper)
        key = (key ^ static_cast<unsigned char>(c)) * kKeyPrime;
    return FinishKey(key);
}

// The names in Folder but "." and "..", each upper-cased beside it as written. Complete stays false when
// the folder cannot be opened or read to its end. Plain directory reads: a directory iterator builds and
// parses a path for every entry, which cost several times the read itself.
void ReadFolderNames(const char* Folder, TFolderNames& Names) {
    DIR* const dir = ::opendir(Folder);
    if (dir == nullptr) return;
    for (;;) {
        errno = 0;
        const dirent* const entry = ::readdir(dir);
        if (entry == nullptr) {
            Names.Complete = errno == 0;
            break;
        }
        const char* const name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        std::string actual(name);
        const unsigned char type =
            entry->d_type == DT_LNK ? static_cast<unsigned char>(DT_UNKNOWN) : entry->d_type;
        Names.Names.push_back({UpperCaseText(actual), std::move(actual), type});
    }
    ::closedir(dir);
}

// Folder listings keyed by host folder, reused while the folder's change time stays the same; inside a
// folder snapshot scope, a listing checked once in the scope is reused without looking at the folder.
class TListingCache {
public:
    // Where an answer of Find comes from.
    enum class TSource {
        soListing, // a listing of the folder
        soMissing, // nothing: the folder does not exist
        soNone,    // nothing: the folder is not a folder, or cannot be listed
    };

    // The actual name in Folder that equals Name ignoring case (the name as written when Folder has
    // it); nullopt when none does.
    std::optional<std::string> Find(const std::string& folder, std::string_view name) {
        TSource source = TSource::soNone;
        TEntryType type = DT_UNKNOWN;
        return Find(folder, name, source, type);
    }
    // The same, telling where the answer comes from and what the listing says the name is.
    std::optional<std::string> Find(const std::string& folder, std::string_view name, TSource& source,
                                    TEntryType& type) {
        type = DT_UNKNOWN;
        const std::string upper = UpperCaseText(name);
        const std::shared_ptr<const TFolderNames> names = Listing(folder, source);
        if (!names) return std::nullopt;
        source = names->Complete ? TSource::soListing : TSource::soNone;
        const TFolderEntry* entry = Lookup(*names, upper, name);
        if (!entry) return std::nullopt;
        type = entry->Type;
        return entry->Actual;
    }

    // The listing of Folder as Find takes it (null when the folder does not exist or is no folder).
    std::shared_ptr<const TFolderNames> Listing(const std::string& folder, TSource& source) {
        source = TSource::soNone;
        const std::uint64_t scope = tSnapshotScope;
        if (scope != 0) {
            std::lock_guard lock(FLock);
            if (auto it = FListings.find(folder); it != FListings.end() && it->second.Scope == scope) {
                if (!it->second.Missing) return it->second.Names;
                source = TSource::soMissing;
                return nullptr;
            }
        }
        struct stat st {};
        if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) {
            source = TSource::soMissing;
            if (scope != 0) {
                // Remembered for the scope: a search folder that does not exist is probed for every
                // unit that the search looks for.
                TListing missing;
                missing.Missing = true;
                missing.Scope = scope;
                std::lock_guard lock(FLock);
                Store(folder, std::move(missing));
            }
            return nullptr;
        }
        if (!S_ISDIR(st.st_mode)) return nullptr;
        std::lock_guard lock(FLock);
        auto it = FListings.find(folder);
        if (it == FListings.end() || it->second.Missing || it->second.Sec != st.st_mtim.tv_sec ||
            it->second.NSec != st.st_mtim.tv_nsec) {
            TListing listing;
            listing.Sec = st.st_mtim.tv_sec;
            listing.NSec = st.st_mtim.tv_nsec;
            auto names = std::make_shared<TFolderNames>();
            ReadFolderNames(folder.empty() ? "." : folder.c_str(), *names);
            std::sort(names->Names.begin(), names->Names.end());
            listing.Names = std::move(names);
            it = Store(folder, std::move(listing));
        }
        it->second.Scope = scope;
        return it->second.Names;
    }

    void Clear() {
        std::lock_guard lock(FLock);
        FListings.clear();
    }

private:
    static constexpr std::size_t kMaxFolders = 4096;
    struct TListing {
        long long Sec = 0;
        long long NSec = 0;
        std::uint64_t Scope = 0; // the snapshot scope that last checked it against the folder
        bool Missing = false;    // the folder did not exist (kept within a scope only)
        std::shared_ptr<const TFolderNames> Names; // shared with the readers that let go of the lock
    };

    using TListings = std::map<std::string, TListing, std::less<>>;

    TListings::iterator Store(const std::string& folder, TListing listing) {
        if (FListings.size() >= kMaxFolders) FListings.clear();
        return FListings.insert_or_assign(folder, std::move(listing)).first;
    }

    static const TFolderEntry* Lookup(const TFolderNames& listing, const std::string& upper,
                                      std::string_view name) {
        const auto& names = listing.Names;
        const auto hit = listing.LowerBound(upper);
        if (hit == names.end() || hit->Upper != upper) return nullptr;
        // The name as written when the folder has it, as opening it would find it.
        for (auto same = hit; same != names.end() && same->Upper == upper; ++same)
            if (same->Actual == name) return &*same;
        return &*hit;
    }
    std::mutex FLock;
    TListings FListings;
};

// What folder listings answered for whole host paths on this thread in its current snapshot scope: the
// parse of a project resolves the same files again and again (a unit's own path, its include files),
// and within the scope a listing's answer stands.
class TResolvedPaths {
public:
    struct TResolved {
        std::optional<std::string> Path;
        TEntryType Type = DT_UNKNOWN;
    };

    const TResolved* Find(const std::string& host) {
        if (tSnapshotScope != FScope) {
            FPaths.clear();
            FScope = tSnapshotScope;
        }
        const auto it = FPaths.find(host);
        return it == FPaths.end() ? nullptr : &it->second;
    }
    void Remember(const std::string& host, const std::optional<std::string>& resolved, TEntryType type) {
        if (FScope == 0) return;
        if (FPaths.size() >= kMaxPaths) FPaths.clear();
        FPaths.try_emplace(host, TResolved{resolved, type});
    }

private:
    static constexpr std::size_t kMaxPaths = 16384;
    std::uint64_t FScope = 0;
    std::unordered_map<std::string, TResolved> FPaths;
};

thread_local TResolvedPaths tResolvedPaths;

TListingCache& Cache() {
    static TListingCache cache;
    return cache;
}

bool Exists(const std::string& hostPath) {
    struct stat st {};
    return ::stat(hostPath.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, std::string_view part) {
    if (folder.empty()) return std::string(part);
    std::string out = folder;
    if (out.back() != '/') out.push_back('/');
    out += part;
    return out;
}

// Whether a folder path is spelled as the walk below keeps it: no empty part and no "." part, so that
// an existing folder of this spelling is exactly what the walk arrives at.
bool IsPlainFolder(std::string_view folder) {
    if (folder.empty()) return false;
    std::size_t i = folder.front() == '/' ? 1 : 0;
    if (i == folder.size()) return true; // the root
    while (i <= folder.size()) {
        std::size_t j = folder.find('/', i);
        if (j == std::string_view::npos) j = folder.size();
        const std::string_view part = folder.substr(i, j - i);
        if (part.empty() || part == ".") return false;
        i = j + 1;
    }
    return true;
}

// Resolves the parts of a host path ignoring case. With AllowMissingTail, the parts from the first
// missing one on are kept as written (for folders about to be created). Type tells what the folder's
// listing said the resolved path is, when a listing answered (DT_UNKNOWN otherwise).
std::optional<std::string> Resolve(const std::string& host, bool allowMissingTail, TEntryType& type) {
    type = DT_UNKNOWN;
    // Most paths are candidates in a folder (a unit looked for along a search path, many of them
    // missing): the folder's cached listing answers for the last part, exact spelling first, with one
    // look at the folder instead of one at every part from the root. A folder missing as written is
    // resolved the same way first. The walk below gives the same answers for all other paths.
    if (!allowMissingTail)
        if (const auto* known = tResolvedPaths.Find(host)) {
            type = known->Type;
            return known->Path;
        }
    if (const std::size_t slash = host.rfind('/');
        !allowMissingTail && slash != std::string::npos && slash + 1 < host.size()) {
        const std::string_view last = std::string_view(host).substr(slash + 1);
        const std::string folder = slash == 0 ? std::string("/") : host.substr(0, slash);
        if (last != "." && last != ".." && IsPlainFolder(folder)) {
            using TSource = TListingCache::TSource;
            TSource source = TSource::soNone;
            TEntryType found = DT_UNKNOWN;
            if (auto actual = Cache().Find(folder, last, source, found); source == TSource::soListing) {
                std::optional<std::string> resolved;
                if (actual) resolved = Join(folder, *actual);
                tResolvedPaths.Remember(host, resolved, found);
                type = found;
                return resolved;
            }
            if (source == TSource::soMissing) {
                TEntryType folderType = DT_UNKNOWN;
                const auto resolvedFolder = Resolve(folder, false, folderType);
                if (!resolvedFolder) return std::nullopt;
                if (auto actual = Cache().Find(*resolvedFolder, last, source, found);
                    source == TSource::soListing) {
                    type = found;
                    return actual ? std::optional(Join(*resolvedFolder, *actual)) : std::nullopt;
                }
            }
        }
    }
    if (Exists(host)) return host;
    std::string current = (!host.empty() && host.front() == '/') ? "/" : "";
    std::size_t i = current.size();
    bool missing = false;
    while (i < host.size()) {
        std::size_t j = host.find('/', i);
        if (j == std::string::npos) j = host.size();
        const std::string_view part(host.data() + i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (missing || part == "..") {
            current = Join(current, part);
            continue;
        }
        std::string exact = Join(current, part);
        if (Exists(exact)) {
            current = std::move(exact);
            continue;
        }
        if (auto actual = Cache().Find(current, part)) {
            current = Join(current, *actual);
            continue;
        }
        if (!allowMissingTail) return std::nullopt;
        missing = true;
        current = std::move(exact);
    }
    if (current.empty()) current.assign(1, '.');
    return current;
}

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string TooLargeText() {
    return "It is larger than " + std::to_string(kMaxReadFileBytes >> 20) +
           " MiB, the most that is read of one file";
}

} // namespace

std::optional<std::string> HostPathOf(std::string_view path) {
    std::string out;
    std::string_view rest = path;
    if (HasDriveLetter(path)) {
        const auto folder = ActiveDriveMap()->HostFolderOf(path[0]);
        if (!folder) return std::nullopt;
        out = *folder;
        rest = path.substr(2);
        if (!rest.empty() && !IsPathDelimiter(rest.front()) && (out.empty() || out.back() != '/'))
            out.push_back('/');
    } else if (path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1])) {
        return std::nullopt;
    }
    const std::size_t at = out.size();
    out += rest;
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), '\\', '/');
    return out;
}

namespace {

std::optional<std::string> ResolveHostPath(std::string_view path, TEntryType& type) {
    type = DT_UNKNOWN;
    const auto host = HostPathOf(path);
    if (!host || host->empty()) return std::nullopt;
    return Resolve(*host, false, type);
}

// Whether the host path is a file or folder of the given stat kind. A listing that told the kind of
// its name answers without a look at the file; a link is followed, as its listing does not tell.
bool IsOfKind(const std::string& host, TEntryType listed, bool folder) {
    if (listed != DT_UNKNOWN) return (listed == DT_DIR) == folder;
    struct stat st {};
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode) == folder;
}

} // namespace

std::optional<std::string> ResolveHostPath(std::string_view path) {
    TEntryType type = DT_UNKNOWN;
    return ResolveHostPath(path, type);
}

namespace {

// The parts of a path between separators, without empty parts and ".".
std::vector<std::string_view> PathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i <= path.size()) {
        std::size_t j = i;
        while (j < path.size() && !IsPathDelimiter(path[j]))
            ++j;
        const std::string_view part = path.substr(i, j - i);
        if (!part.empty() && part != ".") parts.push_back(part);
        i = j + 1;
    }
    return parts;
}

} // namespace

std::string PathAsOnHost(std::string_view path) {
    const auto host = ResolveHostPath(path);
    if (!host) return std::string(path);
    const std::vector<std::string_view> written = PathParts(path);
    const std::vector<std::string_view> actual = PathParts(*host);
    // The host's parts answer to the written ones from the end on; the drive (or the folder a drive
    // maps to) stands before them.
    std::string out(path);
    std::size_t w = written.size();
    std::size_t a = actual.size();
    while (w > 0 && a > 0) {
        const std::string_view mine = written[--w];
        const std::string_view theirs = actual[--a];
        if (mine == theirs) continue;
        if (mine == ".." || (w == 0 && HasDriveLetter(mine)) || !SameTextIgnoringCase(mine, theirs)) break;
        out.replace(static_cast<std::size_t>(mine.data() - path.data()), mine.size(), theirs);
    }
    return out;
}

bool FileExists(std::string_view path) {
    TEntryType type = DT_UNKNOWN;
    const auto host = ResolveHostPath(path, type);
    return host && IsOfKind(*host, type, false);
}

bool DirectoryExists(std::string_view path) {
    TEntryType type = DT_UNKNOWN;
    const auto host = ResolveHostPath(path, type);
    return host && IsOfKind(*host, type, true);
}

namespace {

// What a file of this mode is when it is not a regular file; empty for a regular file.
std::string_view NonRegularKind(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISREG(mode)) return {};
    return "a special file";
}

} // namespace

std::optional<std::string> NotARegularFile(std::string_view path) {
    const auto host = ResolveHostPath(path);
    if (!host) return std::nullopt;
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0) return std::nullopt;
    const std::string_view kind = NonRegularKind(st.st_mode);
    if (kind.empty()) return std::nullopt;
    return std::string(kind);
}

std::string ReadFileBytes(std::string_view path) {
    const std::string shown(path);
    const auto failWith = [&](const std::string& reason) {
        return EFileError("Cannot open file \"" + shown + "\". " + reason);
    };
    const auto fail = [&](int err) { return failWith(ErrnoText(err)); };
    // Only a regular file is read: a named pipe would block the open or the read for ever, and a
    // device such as /dev/zero never ends. The kind is looked at before the open, since opening some
    // devices does something, and again on what was opened.
    const auto refuseKind = [&](const struct stat& st) {
        if (S_ISDIR(st.st_mode)) throw fail(EISDIR);
        if (const std::string_view kind = NonRegularKind(st.st_mode); !kind.empty())
            throw failWith("It is " + std::string(kind) + ", not a regular file");
        if (st.st_size > static_cast<off_t>(kMaxReadFileBytes)) throw failWith(TooLargeText());
    };
    const auto host = ResolveHostPath(path);
    if (!host) throw fail(ENOENT);
    struct stat st {};
    if (::stat(host->c_str(), &st) != 0) throw fail(errno);
    refuseKind(st);
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw fail(errno);
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) throw fail(errno);
    refuseKind(st);
    std::string bytes;
    bytes.resize(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0);
    std::size_t got = 0;
    auto readSome = [&](char* into, std::size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd, into, room);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) throw EFileError("Cannot read file \"" + shown + "\". " + ErrnoText(errno));
        }
    };
    for (;;) {
        std::size_t n = 0;
        if (got < bytes.size()) {
            n = readSome(bytes.data() + got, bytes.size() - got);
            got += n;
        } else {
            // All the size said is read: the end is confirmed through a small buffer, so that the usual
            // case does not clear room that is never used. More bytes mean the file grew.
            char more[4096];
            n = readSome(more, sizeof more);
            bytes.append(more, n);
            got += n;
            if (got > kMaxReadFileBytes) throw failWith(TooLargeText());
        }
        if (n == 0) break;
    }
    bytes.resize(got);
    return bytes;
}

void ForceDirectories(std::string_view path) {
    const std::string shown(path);
    const auto host = HostPathOf(path);
    if (!host || host->empty()) throw EFileError("Cannot create folder \"" + shown + "\"");
    TEntryType type = DT_UNKNOWN;
    const auto resolved = Resolve(*host, true, type);
    std::error_code ec;
    std::filesystem::create_directories(*resolved, ec);
    if (ec || !std::filesystem::is_directory(*resolved, ec))
        throw EFileError("Cannot create folder \"" + shown + "\". " +
                         (ec ? ec.message() : ErrnoText(ENOTDIR)));
}

TFolderSnapshotScope::TFolderSnapshotScope() : FNested(tSnapshotScope != 0) {
    if (!FNested) tSnapshotScope = gNextSnapshotScope.fetch_add(1, std::memory_order_relaxed);
}

TFolderSnapshotScope::~TFolderSnapshotScope() {
    if (!FNested) tSnapshotScope = 0;
}

std::uint64_t ActiveFolderSnapshotScope() {
    return tSnapshotScope;
}

TFolderProbe::TFolderProbe(std::string_view prefix) {
    // Only a scope keeps the listings still; outside one every look-up checks the folder again.
    if (tSnapshotScope == 0) return;
    // The host path of a name in the folder ends in "/" and the name, as for any plain name; Resolve
    // then answers from the listing of the folder before it, or of its other spelling when it is
    // missing as written.
    std::string sample(prefix);
    sample.push_back('x');
    const auto host = HostPathOf(sample);
    if (!host) {
        FNoFolder = true; // a drive that the host does not map: nothing is found there
        return;
    }
    if (host->size() < 2 || host->compare(host->size() - 2, 2, "/x") != 0) return;
    const std::string folder = host->size() == 2 ? std::string("/") : host->substr(0, host->size() - 2);
    if (!IsPlainFolder(folder)) return;
    using TSource = TListingCache::TSource;
    TSource source = TSource::soNone;
    std::shared_ptr<const TFolderNames> names = Cache().Listing(folder, source);
    if (source == TSource::soMissing) {
        TEntryType type = DT_UNKNOWN;
        const auto resolvedFolder = Resolve(folder, false, type);
        if (!resolvedFolder) {
            FNoFolder = true;
            return;
        }
        names = Cache().Listing(*resolvedFolder, source);
    }
    if (!names || !names->Complete) return;
    std::size_t size = 8;
    while (size < 2 * names->Names.size())
        size *= 2;
    FKeys.assign(size, 0);
    for (const auto& entry : names->Names) {
        const std::uint64_t key = KeyOfUpper(entry.Upper);
        std::size_t i = key & (size - 1);
        while (FKeys[i] != 0 && FKeys[i] != key)
            i = (i + 1) & (size - 1);
        FKeys[i] = key;
    }
}

std::uint64_t TFolderProbe::KeyOf(std::string_view name) {
    // An ASCII name, as nearly every unit's, is upper-cased on the way as UpperCaseText would.
    std::uint64_t key = kKeyStart;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) return KeyOfUpper(UpperCaseText(name));
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        key = (key ^ static_cast<unsigned char>(upper)) * kKeyPrime;
    }
    return FinishKey(key);
}

void ClearHostPathCache() {
    Cache().Clear();
    // What this thread learnt in its scope goes too: the scope goes on under a number of its own.
    if (tSnapshotScope != 0) tSnapshotScope = gNextSnapshotScope.fetch_add(1, std::memory_order_relaxed);
}

} // namespace rux
