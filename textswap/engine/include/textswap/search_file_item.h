// One file of a textswap job: the work-queue entry, the record the processing step fills in,
// and the result the window reads, all in one plain value. A worker owns the item it took from
// the queue until it hands it to CSearchImpl::RecordOutcome; results are copies.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_identity.h"

namespace textswap {

// The errorText of a file listed with its hits but left unchanged by a replace, because the
// new text holds a character that the file's encoding cannot store.
inline constexpr const wchar_t* kUnencodableReplacementText = L"替换后的文本含有文件编码无法保存的字符,文件未改动";
// The errorText of a file a replace found hits in but did not rewrite, because a stop came
// before the new file was written.
inline constexpr const wchar_t* kStoppedBeforeRewrite = L"替换已停止,文件未改动";
// The errorText of a file that another program kept shortening while it was read, so that
// what was read is not its contents: a search lists it unsearched, a replace leaves it as it is.
inline constexpr const wchar_t* kChangedWhileSearched = L"文件在读取时被改动,未能检索";
inline constexpr const wchar_t* kChangedWhileReplaced = L"文件在读取时被改动,文件未改动";
// The errorText of a file that could not be read for another reason: it was not searched.
inline constexpr const wchar_t* kFileNotFoundToRead = L"文件不存在,未能读取此文件";
inline constexpr const wchar_t* kFileReadNotPermitted = L"没有读取权限,未能读取此文件";
inline constexpr const wchar_t* kFileUnreadable = L"无法读取此文件";
// The errorText of a file a search ran out of memory on (a replace lists such a file with
// kOutOfMemoryUnchanged): it was not searched.
inline constexpr const wchar_t* kOutOfMemoryUnread = L"内存不足,未能读取此文件";
// The errorText of a file that could not be opened, even alone, for want of descriptors.
inline constexpr const wchar_t* kFileShortOfDescriptors = L"打开的文件过多,未能读取此文件";
// The errorText of a folder the walk could not list: nothing in it was searched.
inline constexpr const wchar_t* kFolderNotOpened = L"无法打开此文件夹,未搜索其中的文件";
inline constexpr const wchar_t* kFolderShortOfDescriptors = L"打开的文件过多,未能打开此文件夹,未搜索其中的文件";

class CSearchFileItem {
public:
    CSearchFileItem() = default;
    explicit CSearchFileItem(std::wstring filePath) : path(std::move(filePath)) {}
    CSearchFileItem(const CSearchFileItem&) = default;
    CSearchFileItem& operator=(const CSearchFileItem&) = default;
    // Moved, not copied, when the result list grows.
    CSearchFileItem(CSearchFileItem&&) noexcept = default;
    CSearchFileItem& operator=(CSearchFileItem&&) noexcept = default;

    // Every field as in a new item, for `filePath`; the text buffers are kept, so that a
    // walk that reuses settled items allocates nothing for most files.
    void ResetFor(const std::wstring& filePath) {
        std::wstring keptRoot = std::move(root), keptPath = std::move(path), keptName = std::move(name),
                     keptExt = std::move(ext);
        *this = CSearchFileItem{};
        root = std::move(keptRoot);
        root.clear();
        name = std::move(keptName);
        name.clear();
        ext = std::move(keptExt);
        ext.clear();
        path = std::move(keptPath);
        path.assign(filePath);
    }

    // Forgets what processing the file found (hits, encoding, flags, error), keeping which file
    // it is (paths, names, size, time, number), so the file can be processed again.
    void ClearOutcome() {
        hitLines.clear();
        hitColumns.clear();
        hitLengths.clear();
        lineTexts.clear();
        hitCount = 0;
        encoding = 0;
        backedUp = false;
        unreadable = false;
        shortOfDescriptors = false;
        errorText.clear();
        nameHitPos = -1;
        nameHitLen = 0;
        readIdentity.reset();
    }

    // `name`, ".", `ext` (a name without extension ends in ".").
    std::wstring DisplayName() const { return name + L"." + ext; }

    std::wstring root;
    std::wstring path;
    std::wstring name;
    std::wstring ext;
    std::uint64_t size = 0;
    // Vectors: an empty one allocates nothing, and most items never get a hit.
    std::vector<std::int32_t> hitLines;
    std::vector<std::int32_t> hitColumns;
    std::vector<std::int32_t> hitLengths;
    std::map<std::int32_t, std::wstring> lineTexts;
    std::uint64_t hitCount = 0;
    std::uint64_t lastWriteTime = 0;  // 100 ns ticks since 1601
    std::int32_t encoding = 0;        // EncodingCode
    bool backedUp = false;
    bool unreadable = false;
    bool isFolder = false;
    // The walk left `size` and `lastWriteTime` to the worker that takes the file.
    bool detailsPending = false;
    // Reading the file failed for want of descriptors (it may succeed once others are freed).
    bool shortOfDescriptors = false;
    std::wstring errorText;
    std::int16_t nameHitPos = -1;
    std::int16_t nameHitLen = 0;
    std::int32_t index = 0;
    // The file as the read that a replace's new contents come from found it: the new contents
    // take its place only while it is still so.
    std::optional<platform::FileIdentity> readIdentity;
};

}  // namespace textswap
