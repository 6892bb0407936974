/*
 * Reads a zip archive held in memory through minizip, lists its items and unpacks them below a
 * base folder. ResZipOpen wraps the block in stream callbacks and counts the items. ResZipGetItem
 * and ResZipExtractItem move the reader to an item; the first also caches the converted entry.
 * Every public call records its code in one process-wide value that ResZipLastResult reads back.
 * The streams read the caller's block in place, so it has to outlive the handle.
 */
#include "foundation/res_zip.h"

#include <unzip.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/path_utils.h"
#include "platform/codepage.h"

namespace foundation {

namespace {

// There is one value for all handles, so a call on one archive overwrites the code left by
// another.
unsigned g_lastResult = RZ_OK;

// Stores the code as the last result and returns it, so each exit can be written as return
// Result(...).
unsigned Result(unsigned code) {
    g_lastResult = code;
    return code;
}

// minizip reads the archive through these callbacks, from the memory block.
struct MemoryBlock {
    const unsigned char* data;
    std::size_t size;
};
// Each open stream has its own read position over the shared block; the bytes themselves are not
// copied.
struct MemoryStream {
    const MemoryBlock* block;
    std::size_t position;
};

// Each open creates a new stream at position 0 over the block passed as opaque, and MemoryClose
// deletes it. The name and mode are ignored.
voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int) {
    return new MemoryStream{static_cast<const MemoryBlock*>(opaque), 0};
}
uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* s = static_cast<MemoryStream*>(stream);
    // Nothing is left once the position reaches the end, so a read there returns 0 instead of
    // copying from outside the block.
    std::size_t left = s->position < s->block->size ? s->block->size - s->position : 0;
    std::size_t n = size < left ? size : left;
    std::memcpy(buf, s->block->data + s->position, n);
    s->position += n;
    return static_cast<uLong>(n);
}
// The archive is only read, so writes report zero bytes written.
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }
// A target past the end fails with -1 and keeps the old position; SEEK_END with offset 0 lands
// exactly on size.
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<MemoryStream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = s->block->size; break;
        default: return -1;
    }
    ZPOS64_T target = base + offset;
    if (target > s->block->size) return -1;
    s->position = static_cast<std::size_t>(target);
    return 0;
}
int ZCALLBACK MemoryClose(voidpf, voidpf stream) {
    delete static_cast<MemoryStream*>(stream);
    return 0;
}
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// Unpacks the DOS date and time. Bits 25 to 31 hold years since 1980, 21 to 24 the month, 16 to 20
// the day, 11 to 15 the hour and 5 to 10 the minute, while 0 to 4 hold seconds divided by two. For
// example, a seconds field of 10 gives second 20.
platform::FileTime DosToFileTime(uLong dosDate) {
    std::tm tm{};
    tm.tm_year = static_cast<int>(((dosDate >> 25) & 0x7F) + 80);
    tm.tm_mon = static_cast<int>(((dosDate >> 21) & 0x0F)) - 1;
    tm.tm_mday = static_cast<int>((dosDate >> 16) & 0x1F);
    tm.tm_hour = static_cast<int>((dosDate >> 11) & 0x1F);
    tm.tm_min = static_cast<int>((dosDate >> 5) & 0x3F);
    tm.tm_sec = static_cast<int>((dosDate & 0x1F) * 2);
    // DOS times are local times, as DosDateTimeToFileTime takes them (it does not convert).
    return platform::FileTimeFromUnix(static_cast<std::int64_t>(timegm(&tm)), 0);
}

// Maps zip external attributes to FILE_ATTRIBUTE flags. The low byte holds the DOS bits (1
// read-only, 2 hidden, 4 system, 0x10 folder, 0x20 archive). The high word holds the Unix mode,
// where bit 30 is the folder type bit and bit 23 the owner-write bit.
std::uint32_t AttributesFrom(uLong external) {
    std::uint32_t a = FILE_ATTRIBUTE_NORMAL;
    if (external & (1u << 30) || external & (1u << 4)) a |= FILE_ATTRIBUTE_DIRECTORY;
    if (external & (1u << 5)) a |= FILE_ATTRIBUTE_ARCHIVE;
    if (external & (1u << 1)) a |= FILE_ATTRIBUTE_HIDDEN;
    // Read-only when the owner-write bit is clear or the DOS read-only bit is set; an item stored
    // with no Unix mode has bit 23 clear, so it comes out read-only.
    if (!(external & (1u << 23)) || (external & 1u)) a |= FILE_ATTRIBUTE_READONLY;
    if (external & (1u << 2)) a |= FILE_ATTRIBUTE_SYSTEM;
    return a;
}

// A name that stays below the base folder: relative, no drive, no ".." step.
bool IsSafeItemName(const std::wstring& name) {
    if (name.empty() || name[0] == L'/' || name[0] == L'\\') return false;
    // A second character ':' marks a drive name such as "C:x".
    if (name.size() > 1 && name[1] == L':') return false;
    std::size_t start = 0;
    // Each piece between separators is compared with ".." exactly, so "a/../b" is refused while
    // "a/..b" passes. The loop also visits the empty piece after a trailing separator.
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(L"/\\", start);
        if (end == std::wstring::npos) end = name.size();
        if (name.compare(start, end - start, L"..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// Turns backslashes into the platform separator, so names written with either separator map to the
// same path below the base folder.
std::wstring Native(std::wstring name) {
    for (auto& c : name)
        if (c == L'\\') c = platform::kSeparator;
    return name;
}

}  // namespace

// Holds the state of one open archive, allocated on the heap so that block keeps the address the
// callbacks were given.
struct ResZip {
    // Every item call requires 1 here and answers RZ_WRONG_MODE otherwise.
    int kind = 1;
    std::wstring baseFolder;
    MemoryBlock block{};
    unzFile reader = nullptr;
    // The item opened in the reader, or -1, so CloseOpenItem knows whether a close is owed.
    int openItem = -1;
    int current = -1;  // item the reader stands on
    // The index of the entry kept in cached; -2 means none, since -1 is the count query.
    int cachedIndex = -2;
    ResZipEntry cached;
    // The number of items in the central directory, which bounds every index.
    int count = 0;
};

unsigned ResZipLastResult() { return g_lastResult; }

// Lets tests switch a handle to another kind, after which item calls answer RZ_WRONG_MODE.
void ResZipSetKindForTests(ResZip* zip, int kind) {
    if (zip) zip->kind = kind;
}

// Null data or zero size fails with RZ_BAD_ARGS. The base folder gets a trailing separator, so
// item paths are formed by plain concatenation.
ResZip* ResZipOpen(const std::wstring& baseFolder, const void* data, std::size_t size) {
    if (!data || size == 0) {
        Result(RZ_BAD_ARGS);
        return nullptr;
    }
    auto* zip = new ResZip;
    zip->baseFolder = baseFolder;
    if (zip->baseFolder.empty() || zip->baseFolder.back() != platform::kSeparator)
        zip->baseFolder += platform::kSeparator;
    zip->block = {static_cast<const unsigned char*>(data), size};
    // The address of block is the opaque pointer every callback receives.
    zlib_filefunc64_def functions{MemoryOpen, MemoryRead,  MemoryWrite, MemoryTell,
                                  MemorySeek, MemoryClose, MemoryError, &zip->block};
    // The name is only a label, and MemoryOpen ignores it.
    zip->reader = unzOpen2_64("memory", &functions);
    if (!zip->reader) {
        delete zip;
        Result(RZ_CORRUPT);
        return nullptr;
    }
    unz_global_info64 info{};
    unzGetGlobalInfo64(zip->reader, &info);
    zip->count = static_cast<int>(info.number_entry);
    Result(RZ_OK);
    return zip;
}

// Closes the item opened in the reader, if any, so each later move or open starts with no item
// open.
static void CloseOpenItem(ResZip* zip) {
    if (zip->openItem >= 0) {
        unzCloseCurrentFile(zip->reader);
        zip->openItem = -1;
    }
}

// minizip only steps forward, so a target behind the current item restarts at the first one. For
// example, standing on 5, index 3 rewinds to 0 and takes three steps, while index 7 takes two. A
// failed step returns false with current on the last item reached.
static bool MoveTo(ResZip* zip, int index) {
    if (zip->current < 0 || index < zip->current) {
        if (unzGoToFirstFile(zip->reader) != UNZ_OK) return false;
        zip->current = 0;
    }
    while (zip->current < index) {
        if (unzGoToNextFile(zip->reader) != UNZ_OK) return false;
        ++zip->current;
    }
    return true;
}

// Index -1 only reports the item count in entry.index. Any other index is answered from the cache,
// or built from the directory entry and the local extra field and then cached.
unsigned ResZipGetItem(ResZip* zip, int index, ResZipEntry& entry) {
    if (!zip) return Result(RZ_BAD_ARGS);
    if (zip->kind != 1) return Result(RZ_WRONG_MODE);
    CloseOpenItem(zip);
    if (index == -1) {
        entry.index = zip->count;
        return Result(RZ_OK);
    }
    if (index < -1 || index >= zip->count) return Result(RZ_BAD_ARGS);
    if (index == zip->cachedIndex) {
        entry = zip->cached;
        return Result(RZ_OK);
    }
    if (!MoveTo(zip, index)) return Result(RZ_CORRUPT);

    unz_file_info64 info{};
    char nameBuffer[1024];
    if (unzGetCurrentFileInfo64(zip->reader, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Result(RZ_CORRUPT);
    // Opening the item checks its local header against the directory entry.
    if (unzOpenCurrentFile(zip->reader) != UNZ_OK) return Result(RZ_CORRUPT);
    zip->openItem = index;
    // With no buffer the call returns the size of the local extra field; a negative size is a read
    // failure.
    int extraSize = unzGetLocalExtrafield(zip->reader, nullptr, 0);
    std::vector<unsigned char> extra(extraSize > 0 ? static_cast<std::size_t>(extraSize) : 0);
    if (extraSize < 0 || (extraSize > 0 && unzGetLocalExtrafield(zip->reader, extra.data(),
                                                                 static_cast<unsigned>(extraSize)) != extraSize)) {
        CloseOpenItem(zip);
        return Result(RZ_READ_FAILED);
    }
    // Only the header and extra field are needed here, so the item is closed without reading its
    // data.
    CloseOpenItem(zip);

    ResZipEntry e;
    e.index = index;
    // The name is decoded from the ANSI code page and cut to 259 characters.
    std::wstring name = AnsiToWide(nameBuffer);
    if (name.size() > 259) name.resize(259);
    e.name = name;
    e.attributes = AttributesFrom(info.external_fa);
    // All three times start as the DOS time; an extended timestamp block found below replaces the
    // ones it carries.
    e.accessTime = e.creationTime = e.modificationTime = DosToFileTime(info.dosDate);
    // Walks the extra field's blocks, each with two ID bytes, a little-endian 16-bit length and
    // that many data bytes. Only a "UT" block holding at least its flags byte is read, and the
    // walk stops there. For example, 'U','T',5,0,1 followed by four bytes sets only the
    // modification time.
    for (std::size_t p = 0; p + 4 <= extra.size();) {
        unsigned length = extra[p + 2] | (extra[p + 3] << 8);
        if (extra[p] == 'U' && extra[p + 1] == 'T' && length >= 1 && p + 4 + length <= extra.size()) {
            unsigned flags = extra[p + 4];
            std::size_t q = p + 5;
            auto next = [&](platform::FileTime& target) {
                // A time that does not fit in the block is skipped, leaving the DOS time; times
                // present follow flag order: modification, access, creation.
                if (q + 4 > p + 4 + length) return;
                std::uint32_t seconds = extra[q] | (extra[q + 1] << 8) | (extra[q + 2] << 16) |
                                        (static_cast<std::uint32_t>(extra[q + 3]) << 24);
                // The four bytes are Unix seconds, low byte first.
                target = platform::FileTimeFromUnix(static_cast<std::int32_t>(seconds), 0);
                q += 4;
            };
            if (flags & 1) next(e.modificationTime);
            if (flags & 2) next(e.accessTime);
            if (flags & 4) next(e.creationTime);
            break;
        }
        p += 4 + length;
    }
    e.compressedSize = static_cast<std::int32_t>(info.compressed_size);
    e.uncompressedSize = static_cast<std::int32_t>(info.uncompressed_size);
    // The cache is set only after every step succeeded, so a failed call leaves the previous entry
    // in place.
    zip->cached = e;
    zip->cachedIndex = index;
    entry = e;
    return Result(RZ_OK);
}

// Unpacks one item to baseFolder plus the caller's name, not the name stored in the archive.
// ResZipGetItem runs first and also checks the item. A folder item only creates the folder. A file
// item creates its parent folders, is read fully into memory and is written in one step with its
// access and modification times.
unsigned ResZipExtractItem(ResZip* zip, int index, const std::wstring& name) {
    if (!zip) return Result(RZ_BAD_ARGS);
    if (zip->kind != 1) return Result(RZ_WRONG_MODE);
    CloseOpenItem(zip);
    // Unlike ResZipGetItem, -1 is no valid index here.
    if (index < 0 || index >= zip->count) return Result(RZ_BAD_ARGS);
    ResZipEntry entry;
    unsigned r = ResZipGetItem(zip, index, entry);
    if (r != RZ_OK) return r;
    if (!IsSafeItemName(name)) return Result(RZ_CANNOT_CREATE);

    const std::wstring relative = Native(name);
    std::wstring target = zip->baseFolder + relative;
    // Unpacked files never keep the read-only attribute, so a later unpack can replace them.
    entry.attributes &= ~FILE_ATTRIBUTE_READONLY;
    // An existing read-only target is made writable first, so writing over it is not refused.
    if (platform::PathExists(target)) platform::SetReadOnly(target, false);

    if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
        while (!target.empty() && target.back() == platform::kSeparator) target.pop_back();
        EnsureFolder(target);
        return Result(RZ_OK);
    }
    std::size_t slash = relative.rfind(platform::kSeparator);
    // Parent folders named in the item path are created before the file is written.
    if (slash != std::wstring::npos) EnsureFolder(zip->baseFolder + relative.substr(0, slash));

    // After a fresh ResZipGetItem the reader already stands on index and MoveTo takes no step; an
    // entry served from the cache may need a rewind.
    if (!MoveTo(zip, index) || unzOpenCurrentFile(zip->reader) != UNZ_OK) return Result(RZ_WRITE_FAILED);
    zip->openItem = index;
    std::vector<char> bytes;
    bytes.reserve(entry.uncompressedSize > 0 ? static_cast<std::size_t>(entry.uncompressedSize) : 0);
    char piece[16384];
    bool ok = true;
    for (;;) {
        // Returns the number of bytes read, 0 at the end of the item and a negative value on a
        // read error.
        int n = unzReadCurrentFile(zip->reader, piece, sizeof piece);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), piece, piece + n);
    }
    // The CRC is checked when the item is closed.
    if (unzCloseCurrentFile(zip->reader) != UNZ_OK) ok = false;
    zip->openItem = -1;
    if (!ok) return Result(RZ_WRITE_FAILED);
    // Written beside the target and renamed over it: a reader never sees half a file.
    if (!platform::WriteFileAtomically(target, bytes.data(), bytes.size())) return Result(RZ_CANNOT_CREATE);
    platform::SetFileTimes(target, entry.accessTime, entry.modificationTime);
    return Result(RZ_OK);
}

// Searches linearly from item 0, comparing the ANSI-encoded name byte for byte with each stored
// name, so case and separators must match exactly. It returns the first match or -1, also when the
// encoded name is 256 bytes or more. The reader is left on the last item looked at.
int ResZipFindItem(ResZip* zip, const std::wstring& name) {
    if (!zip || zip->kind != 1) return -1;
    std::string ansi = platform::EncodeAnsi(name);
    if (ansi.size() >= 256) return -1;
    CloseOpenItem(zip);
    for (int i = 0; i < zip->count; ++i) {
        if (!MoveTo(zip, i)) return -1;
        char nameBuffer[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip->reader, &info, nameBuffer, sizeof nameBuffer, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return -1;
        if (ansi == nameBuffer) return i;
    }
    return -1;
}

// A null handle fails with RZ_BAD_ARGS. Otherwise any open item is closed, the reader is released
// and the handle is deleted.
unsigned ResZipClose(ResZip* zip) {
    if (!zip) return Result(RZ_BAD_ARGS);
    CloseOpenItem(zip);
    if (zip->reader) unzClose(zip->reader);
    delete zip;
    return Result(RZ_OK);
}

}  // namespace foundation
