// Office documents through the document plug-ins: loading the libraries, the plug-in that
// serves an extension, one plug-in round per file, the commit of a rewritten document, and
// the outcome of a document for the job to record.
//
// Every round is Initialize, exactly one operation, Display, on the worker's own context, so
// workers never share plug-in state. A rewritten document replaces the original only when the
// plug-in said so (true, a positive count) and its output exists.
#include "textswap/search_impl.h"

#include "foundation/file_names.h"
#include "foundation/plugin_calls.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "textswap/backup_record.h"
#include "textswap/encoding.h"
#include "textswap/text_functions.h"

namespace textswap {

using foundation::AsPackedPath;
using foundation::BuildPackedPath;
using foundation::PluginEntry;
using foundation::ToPluginText;
using foundation::kPluginFolderName;

namespace {

// Marks a listed document whose rewrite the plug-in reported but that was left unchanged.
const wchar_t kDocumentUnchanged[] = L"插件未能写入,文件未改动";

std::wstring WithLfBreaks(const std::wstring& text) {
    std::wstring out = text;
    ReplaceAllText(out, L"\r\n", L"\n");
    return out;
}

// The length of a text in UTF-16 units, cut to 16 bits as the result fields hold it.
std::int16_t Utf16Length16(const std::wstring& text) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(platform::EncodeUtf16(text).size()));
}

// Ends a plug-in context however the operation left, so a context is never leaked.
class PluginContext {
public:
    explicit PluginContext(const PluginEntry& entry) : entry_(entry) {}
    ~PluginContext() {
        if (open_) entry_.display(handle_);
    }
    PluginContext(const PluginContext&) = delete;
    PluginContext& operator=(const PluginContext&) = delete;

    bool Open() {
        open_ = entry_.initialize(&handle_);
        return open_;
    }
    void* handle() const { return handle_; }

private:
    const PluginEntry& entry_;
    void* handle_ = nullptr;
    bool open_ = false;
};

}  // namespace

bool CSearchImpl::LoadPlugins(const std::wstring& dataFolder) {
    plugins.LoadFolder(platform::JoinPath(dataFolder, kPluginFolderName));
    return true;
}

const PluginEntry* CSearchImpl::PluginFor(const std::wstring& extension) const {
    if (plugins.pluginsByExt.empty()) return nullptr;
    return plugins.FindByExtension(LowerText(extension));
}

void CSearchImpl::ReleasePlugins() { plugins.ReleaseAll(); }

bool CSearchImpl::PluginSearch(const std::wstring& extension, const PackedPath* packet, const std::wstring& searchText,
                               int flags, int* hits) {
    const PluginEntry* entry = plugins.FindByExtension(extension);
    if (entry == nullptr) return false;
    PluginContext context(*entry);
    if (!context.Open()) return false;
    const std::u16string text = ToPluginText(searchText);
    return entry->search(context.handle(), entry->docType, packet, text.c_str(), flags, hits);
}

bool CSearchImpl::PluginReplace(const std::wstring& extension, const PackedPath* packet, const std::wstring& searchText,
                                const std::wstring& outputPath, const std::wstring& replaceText, int flags, int* hits) {
    const PluginEntry* entry = plugins.FindByExtension(extension);
    if (entry == nullptr) return false;
    PluginContext context(*entry);
    if (!context.Open()) return false;
    const std::u16string text = ToPluginText(searchText);
    const std::u16string output = platform::Utf16Path(outputPath);
    const std::u16string replacement = ToPluginText(replaceText);
    return entry->replace(context.handle(), entry->docType, packet, text.c_str(), output.c_str(), replacement.c_str(),
                          flags, hits);
}

std::int32_t CSearchImpl::PluginFileOutcome(CSearchFileItem& item) {
    const CSearchParam& w = work;
    item.encoding = ENC_UTF8;
    item.index = fileCounter.fetch_add(1) + 1;

    int hits = -1;
    if (running.load() == 0) return -1;
    // The plug-in opens the document itself and would wait on a pipe for a writer.
    if (!platform::IsRegularFile(item.path)) return -1;
    const std::string packet = BuildPackedPath(item.path);
    if (packet.empty()) return -1;

    int flags = 0;
    if (w.caseSensitive) flags |= PLUGIN_FLAG_CASE_SENSITIVE;
    if (w.wholeWords) flags |= PLUGIN_FLAG_WHOLE_TEXT;
    const std::wstring extension = LowerText(item.ext);
    // Documents break their lines with LF (a cell, a paragraph's text): the edits' CR LF is one.
    const std::wstring searchText = WithLfBreaks(w.rawSearchText);

    if (w.replaceMode) {
        // The plug-in reads the document itself: the look just before it stands for its read.
        platform::FileIdentity before;
        if (!platform::LookUpFileIdentity(item.path, before)) return -1;
        item.readIdentity = before;
        const std::wstring outputPath = item.path + L"_" + MakeTimestamp(w.processId, true) + w.tempExtension;
        const bool ok = PluginReplace(extension, AsPackedPath(packet), searchText, outputPath,
                                      WithLfBreaks(w.rawReplacementText), flags, &hits);
        if (ok && hits > 0 && IsExistingFile(outputPath)) {
            if (CommitFile(item, item.root, outputPath, 0) < 1) {
                // Nothing changed: the output is only a stray copy now. The document is
                // listed with the reason the commit gave.
                platform::DeleteFileAt(outputPath);
                return -1;
            }
        } else if (hits > 0) {
            // Listed by the replacements the plug-in reported, though the document was kept.
            item.errorText = kDocumentUnchanged;
        }
    } else {
        PluginSearch(extension, AsPackedPath(packet), searchText, flags, &hits);
    }

    if (hits > 0) {
        item.hitCount = static_cast<std::uint64_t>(hits);
        item.nameHitPos = 0;
        item.nameHitLen = Utf16Length16(w.rawSearchText);
    }
    if (w.includeFileName && hits <= 0 && !w.replaceMode &&
        StemMatches(w.rawSearchText, item.name, w.regexMode, w.wholeWords, w.caseSensitive)) {
        hits += 1;
        item.hitCount = 1;
        item.nameHitPos = 0;
        item.nameHitLen = Utf16Length16(w.rawSearchText);
    }
    return hits;
}

}  // namespace textswap
