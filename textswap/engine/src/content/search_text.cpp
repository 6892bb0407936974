// The in-memory engine searches the decoded text window by window with a wide expression,
// records each hit as one segment per line it touches, and in a replace job builds the whole
// new text, encodes it back into the file's encoding and commits it over the file.
#include "textswap/search_impl.h"

#include "content_scan.h"
#include "literal_byte_replace.h"
#include "textswap/backup_files.h"
#include "textswap/content_limits.h"
#include "textswap/sequence_template.h"
#include "textswap/text_functions.h"
#include "textswap/write_failures.h"

#include "platform/files.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace textswap {

namespace {

struct WideOut {
    std::wstring text;
    std::back_insert_iterator<std::wstring> Inserter() { return std::back_inserter(text); }
    void Append(const wchar_t* first, const wchar_t* last) { text.append(first, last); }
};

// Text of line n (1-based) with its terminator, except on the last line, which stops before
// its index entry (a final line feed is left out); "" outside the index.
std::wstring LineText(const std::wstring& text, const std::vector<std::int32_t>& ends, std::size_t n) {
    if (n < 1 || n > ends.size()) return std::wstring();
    const std::size_t begin = n == 1 ? 0 : static_cast<std::uint32_t>(ends[n - 2]) + std::size_t{1};
    const std::size_t last = static_cast<std::uint32_t>(ends[n - 1]) + std::size_t{n == ends.size() ? 0u : 1u};
    const std::size_t end = std::min<std::size_t>(last, text.size());
    return begin < end ? text.substr(begin, end - begin) : std::wstring();
}

// 1 + the index of the first entry not less than pos (entries compared unsigned).
std::size_t LineOfPosition(const std::vector<std::int32_t>& ends, std::size_t pos) {
    const auto it = std::lower_bound(ends.begin(), ends.end(), pos, [](std::int32_t entry, std::size_t value) {
        return static_cast<std::uint32_t>(entry) < value;
    });
    return 1 + static_cast<std::size_t>(it - ends.begin());
}

std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void RecordSegments(CSearchFileItem& item, const std::wstring& text, const std::vector<std::int32_t>& ends,
                    std::size_t p, std::size_t length) {
    const std::size_t q = length > 0 ? p + length - 1 : p;
    const std::size_t s = LineOfPosition(ends, p);
    const std::size_t e = LineOfPosition(ends, q);
    std::int64_t column = s == 1 ? static_cast<std::int64_t>(p) + 1
                                 : static_cast<std::int64_t>(p) - static_cast<std::uint32_t>(ends[s - 2]);
    std::int64_t remaining = static_cast<std::int64_t>(length);
    for (std::size_t n = s; n <= e; ++n) {
        const auto line = static_cast<std::int32_t>(n);
        auto it = item.lineTexts.find(line);
        if (it == item.lineTexts.end()) it = item.lineTexts.emplace(line, LineText(text, ends, n)).first;
        const std::int64_t room = static_cast<std::int64_t>(it->second.size()) - column + 1;
        const std::int64_t segment = std::max<std::int64_t>(0, std::min(remaining, room));
        item.hitLines.push_back(line);
        item.hitColumns.push_back(ToInt32(column));
        item.hitLengths.push_back(ToInt32(segment));
        if (remaining > segment) {
            column = 1;
            remaining -= segment;
        }
    }
}

// True when writing the decoded text back gives the file's bytes again. It does not for
// bytes that do not decode (they came back as "?" or U+FFFD), a NUL in UTF-8 text, an odd
// last byte of UTF-16: rewriting such a file from its text would change it outside the hits.
bool EncodesBackExactly(const CTextFileBuffer& buffer) {
    // The reader keeps big-endian units swapped; binary text is written back as ANSI.
    const std::int32_t form = buffer.encoding == ENC_UTF16BE  ? ENC_UTF16LE
                              : buffer.encoding == ENC_BINARY ? ENC_ANSI
                                                              : buffer.encoding;
    if (BytesRoundTrip(buffer.data.data(), buffer.size, form)) return true;
    std::string bytes;
    bool exact = true;
    buffer.EncodeInto(buffer.text, &bytes, exact);
    if (bytes.size() != buffer.size) return false;
    if (buffer.encoding == ENC_UTF16BE)  // the reader keeps big-endian units swapped
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return std::equal(bytes.begin(), bytes.end(), buffer.data.begin());
}

}  // namespace

int CSearchImpl::SearchText(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                            boost::regex_constants::syntax_option_type syntaxFlags,
                            boost::regex_constants::match_flag_type matchFlags, CTextFileBuffer& buffer) {
    const CSearchParam& w = work;
    const boost::wregex expression(!w.regexMode && w.wholeWords ? WholeWordExpression(pattern) : pattern, syntaxFlags);

    CSequenceTemplate<wchar_t> sequence(w.rawReplacementText, replacement);
    if (w.replaceMode) sequence.SetPathPlaceholders(item.path, platform::kSeparator);

    const std::wstring& text = buffer.text;
    const wchar_t* start = text.data();
    const std::size_t length = text.size();
    const std::size_t window = CurrentContentLimits().textUnits;

    const content_scan::Options options = content_scan::JobOptions(w, w.replaceMode, &running);
    content_scan::State state;
    state.flags = matchFlags;

    WideOut out;
    if (options.replace) out.text.reserve(length + length / 16);
    auto onHit = [&](const wchar_t* hitBegin, const wchar_t* hitEnd, const boost::wcmatch* m,
                     boost::regex_constants::match_flag_type flags) {
        const std::size_t p = static_cast<std::size_t>(hitBegin - start);
        const std::size_t matchLength = static_cast<std::size_t>(hitEnd - hitBegin);
        if (w.previewReplacement && m) {
            const auto line = static_cast<std::int32_t>(LineOfPosition(buffer.lineEnds, p));
            auto it = item.lineTexts.find(line);
            if (it == item.lineTexts.end()) it = item.lineTexts.emplace(line, m->format(replacement, flags)).first;
            const std::int64_t column =
                line == 1 ? static_cast<std::int64_t>(p) + 1
                          : static_cast<std::int64_t>(p) -
                                static_cast<std::uint32_t>(buffer.lineEnds[static_cast<std::size_t>(line) - 2]);
            item.hitLines.push_back(line);
            item.hitColumns.push_back(ToInt32(column));
            item.hitLengths.push_back(ToInt32(static_cast<std::int64_t>(it->second.size())));
        } else {
            RecordSegments(item, text, buffer.lineEnds, p, matchLength);
        }
        item.hitCount += 1;
    };

    const std::wstring* literal = content_scan::PlainLiteralText(w) ? &w.rawSearchText : nullptr;
    std::size_t windowBegin = 0;
    std::size_t windowEnd = length % window;
    while (content_scan::IsRunning(options)) {
        content_scan::ScanWindow(start, start + windowBegin, start + windowEnd, expression, &sequence,
                                 options.replace ? &out : nullptr, onHit, options, state, literal);
        if (windowEnd >= length || state.stop) break;
        windowBegin = windowEnd;
        windowEnd += window;
    }

    const int hits = static_cast<int>(std::min<std::int64_t>(state.hits, std::numeric_limits<int>::max()));
    // Under invert one hit decides the file and the rest of it was never replaced: such a
    // file is not rewritten.
    if (!options.replace || hits == 0 || options.invert) return hits;
    if (!content_scan::IsRunning(options)) {
        item.errorText = kStoppedBeforeRewrite;
        return -1;
    }
    if (state.leftEarly) out.Append(start + windowEnd, start + length);

    if (!w.forceUtf8 && !EncodesBackExactly(buffer)) {
        // Rewrite the stored bytes instead, where the text outside the hits stays untouched.
        item.hitLines.clear();
        item.hitColumns.clear();
        item.hitLengths.clear();
        item.lineTexts.clear();
        item.hitCount -= static_cast<std::uint64_t>(state.hits);
        const std::int32_t code = buffer.encoding == ENC_BINARY ? ENC_ANSI : buffer.encoding;
        item.encoding = code;
        const bool unitForm = w.regexMode && (code == ENC_UTF16LE || code == ENC_UTF16BE);
        return unitForm ? SearchMapped(item, pattern, replacement, syntaxFlags, matchFlags, false)
                        : SearchMapped(item, pattern, replacement, syntaxFlags, matchFlags);
    }

    if (!buffer.Encode(std::move(out.text))) {
        // Writing would put "?" where the replacement has a character the file cannot hold.
        item.errorText = kUnencodableReplacementText;
        return -1;
    }
    if (!buffer.hasData) {
        item.errorText = kOutOfMemoryUnchanged;
        return -1;
    }
    if (!WriteAndCommit(item, buffer.data.data(), buffer.size)) return -1;
    return hits;
}

bool CSearchImpl::WriteAndCommit(CSearchFileItem& item, const char* bytes, std::size_t size) {
    const std::wstring temp = TempPathFor(item);
    if (!WriteNewFile(temp, bytes, size)) {
        item.errorText = WriteFailureText(platform::LastFailureCause());
        platform::DeleteFileAt(temp);
        return false;
    }
    return CommitTemp(item, temp);
}

std::wstring CSearchImpl::TempPathFor(const CSearchFileItem& item) const {
    return item.path + L"_" + MakeTimestamp(work.processId, false) + work.tempExtension;
}

bool CSearchImpl::CommitTemp(CSearchFileItem& item, const std::wstring& temp) {
    if (CommitFile(item, item.root, temp, 0) < 1) {
        platform::DeleteFileAt(temp);
        return false;
    }
    return true;
}

}  // namespace textswap
