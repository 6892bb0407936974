// One queued file through the content path: read and detect, pick the engine (in memory
// when decoded, else the mapping engine over one or more candidate encodings), apply the
// file-name fallback of a search and return the outcome for the job to record.
#include "textswap/search_impl.h"

#include <cerrno>

#include "binary_probe.h"
#include "content_scan.h"
#include "line_breaks.h"
#include "expression_traits.h"
#include "literal_byte_replace.h"
#include "literal_byte_search.h"
#include "literal_prefilter.h"

#include "textswap/content_limits.h"
#include "textswap/encoding.h"
#include "textswap/text_functions.h"
#include "textswap/write_failures.h"

#include "platform/files.h"

#include <climits>
#include <exception>
#include <new>
#include <vector>

namespace textswap {

namespace {

constexpr std::int32_t kByteCandidatesAll[] = {ENC_ANSI, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE};
constexpr std::int32_t kByteCandidatesRegex[] = {ENC_ANSI, ENC_UTF8};
constexpr std::int32_t kUnitCandidates[] = {ENC_UTF16LE, ENC_UTF16BE};

// Why a file could not be read, as its row says.
const wchar_t* UnreadableText(int failure, bool replace) {
    switch (failure) {
        case kReadCutShort: return replace ? kChangedWhileReplaced : kChangedWhileSearched;
        case ENOENT:
        case ENOTDIR: return kFileNotFoundToRead;
        case EACCES:
        case EPERM: return kFileReadNotPermitted;
        case ENOMEM: return replace ? kOutOfMemoryUnchanged : kOutOfMemoryUnread;
        default: return kFileUnreadable;
    }
}

// A search lists a file whose name holds the text even when its contents do not.
void ApplyNameFallback(const CSearchParam& w, CSearchFileItem& item, int& outcome) {
    // A file listed with the reason it was not searched keeps that row.
    if (!w.includeFileName || outcome >= 1 || w.replaceMode || !item.errorText.empty() ||
        !StemMatches(w.rawSearchText, item.name, w.regexMode, w.wholeWords, w.caseSensitive))
        return;
    outcome += 1;
    item.hitCount = 1;
    item.nameHitPos = 0;
    std::size_t units = 0;
    for (const wchar_t c : w.rawSearchText) units += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
    item.nameHitLen = static_cast<std::int16_t>(static_cast<std::uint16_t>(units));
}

// The prefilter of the job's text, made once per thread and text.
const LiteralPrefilter& PrefilterFor(const std::wstring& text, bool caseSensitive) {
    thread_local std::wstring cachedText;
    thread_local bool cachedCase = false;
    thread_local LiteralPrefilter cached(L"", false);
    if (text != cachedText || caseSensitive != cachedCase) {
        cached = LiteralPrefilter(text, caseSensitive);
        cachedText = text;
        cachedCase = caseSensitive;
    }
    return cached;
}

}  // namespace

void CSearchImpl::NumberItem(CSearchFileItem& item) {
    // A file read again keeps its number.
    if (item.index == 0) item.index = fileCounter.fetch_add(1) + 1;
}

std::int32_t CSearchImpl::TextFileOutcome(CSearchFileItem& item) {
    const CSearchParam& w = work;

    std::int32_t binaryThreshold = 2;
    if (w.nulFactor >= 1)
        binaryThreshold =
            static_cast<std::int32_t>((item.size / 1048576 + 1) * static_cast<std::uint64_t>(w.nulFactor));
    const ContentLimits limits = CurrentContentLimits();
    // A job that does not search binary files leaves a file as soon as the bytes read make it
    // binary; it would skip it after reading it whole.
    const bool stopAtBinary = limits.stopAtBinary && !w.searchBinary && !w.tryAllEncodings;

    // A plain text that occurs in none of the file's possible byte forms cannot be found in
    // it: settle the file without reading and decoding it. A search or replace of plain text
    // in a small file is done on its bytes, in either letter case where the prefilter's forms
    // allow it. (Options under which the result would differ keep the full path, and so does
    // a job with the byte search off, which tests take as the reference.)
    if (!w.regexMode && w.searchType != 2 && !w.invertMatch && !w.includeFileName && !w.searchBinary &&
        !w.tryAllEncodings && !w.forceUtf8 && limits.byteSearch) {
        const LiteralPrefilter& prefilter = PrefilterFor(w.rawSearchText, w.caseSensitive);
        const char* bytes = nullptr;
        std::size_t size = 0;
        const LiteralPrefilter::Reading reading{stopAtBinary ? binaryThreshold : INT32_MAX, limits.memoryCap};
        platform::FileIdentity read;
        const LiteralPrefilter::Verdict verdict = prefilter.Check(item.path, reading, &bytes, &size, &read);
        if (verdict == LiteralPrefilter::Verdict::Absent) {
            NumberItem(item);
            return running.load() == 0 ? -1 : 0;
        }
        if (verdict == LiteralPrefilter::Verdict::Binary) {
            item.encoding = ENC_BINARY;
            NumberItem(item);
            return -1;
        }
        const WordCharacters words = w.wholeWords ? ExpressionWordCharacters() : WordCharacters{};
        if (verdict == LiteralPrefilter::Verdict::Present && bytes && content_scan::PlainText(w) &&
            !(w.replaceMode && line_breaks::HasLineBreak(w.rawReplacementText)) && (!w.wholeWords || words.asciiOnly) &&
            size <= limits.textUnits && size <= ReaderMemoryCap(limits.memoryCap)) {
            const LiteralForms forms{
                prefilter.ExactAnsiBytes(),    prefilter.ExactUtf8Bytes(), prefilter.ExactUtf16LeBytes(),
                prefilter.ExactUtf16BeBytes(), prefilter.AnsiFold(),       prefilter.Utf8Fold(),
                prefilter.Utf16LeFold(),       prefilter.Utf16BeFold(),    w.wholeWords ? &words.ascii : nullptr};
            const bool live = running.load() != 0;
            int outcome = -1;
            if (live && w.replaceMode) {
                CSequenceTemplate<wchar_t> replacement(w.rawReplacementText, w.replacementText);
                replacement.SetPathPlaceholders(item.path, platform::kSeparator);
                item.readIdentity = read;
                outcome = ReplaceLiteralInBytes(
                    item, bytes, size, w.rawSearchText, forms, binaryThreshold, w.firstMatchOnly, replacement, running,
                    [&](const char* data, std::size_t count) { return WriteAndCommit(item, data, count); });
            } else if (live) {
                outcome =
                    SearchLiteralInBytes(item, bytes, size, w.rawSearchText, forms, binaryThreshold, w.firstMatchOnly);
            }
            if (outcome != kByteSearchNotHandled) {
                NumberItem(item);
                return outcome;
            }
        }
    }

    CTextFileBuffer buffer;
    buffer.binaryThreshold = binaryThreshold;
    buffer.memoryCap = limits.memoryCap;
    buffer.stopAtBinary = stopAtBinary;

    std::int32_t detected = ENC_BINARY;
    bool decoded = false;
    if (!w.tryAllEncodings) decoded = buffer.Read(item.path, detected, w.forceUtf8, &running);
    item.encoding = detected;
    item.readIdentity = buffer.identity;
    NumberItem(item);

    if (running.load() == 0) return -1;

    std::wstring pattern = w.searchText;
    std::wstring replacement = w.replacementText;
    if (w.regexMode) {
        ExpandPathPlaceholders(pattern, item.path);
        if (w.replaceMode) ExpandPathPlaceholders(replacement, item.path);
    } else if (decoded && w.replaceMode && w.searchType != 2 && !line_breaks::HasLineBreak(w.rawSearchText) &&
               line_breaks::HasLineBreak(w.rawReplacementText)) {
        // A hit holds no line break to copy: the replacement's breaks become the file's first
        // one (as typed when the file has none), so a CR LF file gets no bare LF. (The mapping
        // engine makes the same choice over the stored bytes.)
        const std::wstring lineBreak = line_breaks::FirstLineBreak(buffer.text);
        if (!lineBreak.empty()) line_breaks::UseLineBreak(replacement, lineBreak);
    }
    boost::regex_constants::syntax_option_type syntaxFlags = boost::regex_constants::perl;
    if (!w.caseSensitive) syntaxFlags |= boost::regex_constants::icase;
    boost::regex_constants::match_flag_type matchFlags = boost::regex_constants::format_all;
    if (!w.dotMatchesNewline) matchFlags |= boost::regex_constants::match_not_dot_newline;

    int outcome = -1;
    if (detected == ENC_UNKNOWN) {
        item.unreadable = true;
        item.shortOfDescriptors = buffer.ShortOfDescriptors();
        // A want of descriptors is tried again by the caller; any other failure is listed, so
        // that a file left unsearched is not taken for one without the text.
        if (!item.shortOfDescriptors) item.errorText = UnreadableText(buffer.readFailure, w.replaceMode);
    } else if (decoded) {
        if (detected != ENC_BINARY || w.searchBinary) {
            try {
                outcome = SearchText(item, pattern, replacement, syntaxFlags, matchFlags, buffer);
            } catch (const std::bad_alloc&) {
                throw;  // the job lists the file as short of memory
            } catch (const std::exception& e) {
                item.errorText = MessageToWide(e.what());
                outcome = 1;
            }
        }
    } else if (detected != ENC_BINARY || w.searchBinary || w.tryAllEncodings) {
        // Mapping step A: the byte engine over its candidates; the first with hits wins.
        if (!w.regexMode || detected == ENC_BINARY) {
            std::vector<std::int32_t> candidates;
            if (detected == ENC_BINARY)
                candidates.assign(w.regexMode ? std::begin(kByteCandidatesRegex) : std::begin(kByteCandidatesAll),
                                  w.regexMode ? std::end(kByteCandidatesRegex) : std::end(kByteCandidatesAll));
            else
                candidates.push_back(detected);
            for (const std::int32_t code : candidates) {
                item.encoding = code;
                try {
                    outcome = SearchMapped(item, pattern, replacement, syntaxFlags, matchFlags);
                } catch (const std::bad_alloc&) {
                    throw;  // no candidate before it found a hit, so nothing was rewritten
                } catch (const std::exception&) {
                }
                // A refused change ends the list too: another candidate would rewrite the
                // file in an encoding it is not in.
                if (outcome >= 1 || !item.errorText.empty()) break;
            }
        }
        // Mapping step B (regex mode): the UTF-16 engine, both alignments for a binary file.
        if (w.regexMode && outcome < 1 &&
            (detected == ENC_BINARY || detected == ENC_UTF16LE || detected == ENC_UTF16BE)) {
            if (outcome < 0) outcome = 0;
            std::vector<std::int32_t> candidates;
            if (detected == ENC_BINARY)
                candidates.assign(std::begin(kUnitCandidates), std::end(kUnitCandidates));
            else
                candidates.push_back(detected);
            // Short of memory after a pass found hits (and in a replace rewrote the file), the
            // file keeps what that pass did; before, the job lists it as short of memory.
            auto addPass = [&](bool oddStart) {
                try {
                    outcome += SearchMapped(item, pattern, replacement, syntaxFlags, matchFlags, oddStart);
                } catch (const std::bad_alloc&) {
                    if (outcome <= 0) throw;
                } catch (const std::exception&) {
                }
            };
            for (const std::int32_t code : candidates) {
                item.encoding = code;
                addPass(false);
                if (detected == ENC_BINARY) addPass(true);
                if (outcome > 0 || !item.errorText.empty()) break;
            }
        }
    }

    ApplyNameFallback(w, item, outcome);
    return outcome;
}

}  // namespace textswap
