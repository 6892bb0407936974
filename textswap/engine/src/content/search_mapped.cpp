// The mapping engine searches a file's stored bytes in place. The byte form runs a narrow
// expression over the mapped bytes; the UTF-16 form widens each window's units, one unit per
// wchar_t, and runs a wide expression over them. Hits are kept as offsets during the search
// and turned into lines afterwards with a LineStartIndex, so the search itself allocates
// nothing per byte. A replace streams the rewritten bytes into a temporary file beside the
// file and commits it with one rename.
#include "textswap/search_impl.h"

#include "content_scan.h"
#include "line_breaks.h"
#include "mapped_text.h"
#include "textswap/backup_files.h"
#include "textswap/content_limits.h"
#include "textswap/encoding.h"
#include "textswap/mapped_file.h"
#include "textswap/sequence_template.h"
#include "textswap/text_functions.h"
#include "textswap/write_failures.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/mapping.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <iterator>
#include <limits>

namespace textswap {

namespace {

// Buffered binary output of a temporary file; wide units are written as little-endian pairs.
template <class CharT>
class StreamOut {
public:
    struct Sink {
        using value_type = CharT;
        StreamOut* owner;
        void push_back(CharT c) { owner->Put(c); }
    };

    explicit StreamOut(const std::wstring& path) : path_(path) {
        file_ = std::fopen(platform::NativePath(path).c_str(), "wb");
        if (!file_) cause_ = platform::LastFailureCause();
    }
    ~StreamOut() {
        Close();
        if (discard_) platform::DeleteFileAt(path_);
    }
    StreamOut(const StreamOut&) = delete;
    StreamOut& operator=(const StreamOut&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    std::back_insert_iterator<Sink> Inserter() { return std::back_inserter(sink_); }
    void Put(CharT c) {
        if constexpr (sizeof(CharT) == 1) {
            buffer_.push_back(c);
        } else {
            const auto unit = static_cast<std::uint32_t>(c);
            buffer_.push_back(static_cast<char>(unit & 0xFF));
            buffer_.push_back(static_cast<char>((unit >> 8) & 0xFF));
        }
        if (buffer_.size() >= kFlushSize) Flush();
    }
    void Append(const CharT* first, const CharT* last) {
        if constexpr (sizeof(CharT) == 1) {
            Flush();
            WriteRaw(first, static_cast<std::size_t>(last - first));
        } else {
            for (; first != last; ++first) Put(*first);
        }
    }
    void WriteRaw(const char* bytes, std::size_t count) {
        Flush();
        if (file_ && count > 0 && std::fwrite(bytes, 1, count, file_) != count) Fail();
    }
    // Closes the file; false when any write failed.
    bool Close() {
        if (!file_) return !failed_;
        Flush();
        if (std::fclose(file_) != 0) Fail();
        file_ = nullptr;
        return !failed_;
    }
    // Why the file could not be created or written.
    platform::FailureCause Cause() const { return cause_; }
    // The file is deleted when this object goes, unless Keep() was called.
    void Keep() { discard_ = false; }

private:
    static constexpr std::size_t kFlushSize = 1 << 20;
    void Flush() {
        if (file_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            Fail();
        buffer_.clear();
    }
    void Fail() {
        if (!failed_) cause_ = platform::LastFailureCause();
        failed_ = true;
    }

    std::wstring path_;
    std::FILE* file_ = nullptr;
    std::string buffer_;
    Sink sink_{this};
    bool failed_ = false;
    platform::FailureCause cause_ = platform::FailureCause::kOther;
    bool discard_ = true;
};

// Regex syntax characters that a CP936 trail byte can be equal to.
bool IsRegexSpecial(unsigned char c) {
    return c == '\\' || c == '^' || c == '$' || c == '.' || c == '|' || c == '?' || c == '*' || c == '+' || c == '(' ||
           c == ')' || c == '[' || c == ']' || c == '{' || c == '}';
}

// The expression (or format text) in a file's bytes. CP936 trail bytes can equal ASCII
// punctuation; inside a multi-byte character such a byte is written as a \xHH escape so that
// it stays a literal byte instead of becoming syntax.
std::string ToFileEncodingEscaped(const std::wstring& text, std::int32_t code, bool formatText) {
    if (code != ENC_ANSI) return ToFileEncoding(text, code);
    std::string out;
    for (const wchar_t c : text) {
        if (c == L'\0') break;
        const std::string bytes = platform::EncodeAnsi(&c, 1);
        if (bytes.size() <= 1) {
            out += bytes;
            continue;
        }
        for (const char b : bytes) {
            const auto u = static_cast<unsigned char>(b);
            if (formatText ? (u == '\\' || u == '$') : IsRegexSpecial(u)) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", u);
                out += escape;
            } else {
                out.push_back(b);
            }
        }
    }
    return out;
}

void AppendEscapedBytes(const std::string& bytes, std::string& out) {
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Bytes from 0x80 up are never syntax; an escape of them would not match a signed char.
        if (u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            out.push_back(b);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", u);
            out += escape;
        }
    }
}

// Text mode: the expression built from the text as typed, every byte of it literal, so that
// it holds in every encoding (escape sequences of the wide expression would turn into
// UTF-16 bytes that mean something else). A typed line break matches any line break, as the
// wide expression does, and the first is captured for the replacement.
std::string LiteralBytePattern(const std::wstring& raw, std::int32_t code) {
    std::string out;
    std::size_t copied = 0;
    bool first = true;
    line_breaks::EachLineBreak(raw, [&](std::size_t at, std::size_t length) {
        for (std::size_t i = copied; i < at; ++i)
            AppendEscapedBytes(ToFileEncoding(std::wstring(1, raw[i]), code), out);
        out += first ? "(" : "(?:";
        first = false;
        AppendEscapedBytes(ToFileEncoding(L"\r\n", code), out);
        out += "|";
        AppendEscapedBytes(ToFileEncoding(L"\n", code), out);
        out += "|";
        AppendEscapedBytes(ToFileEncoding(L"\r", code), out);
        out += ")";
        copied = at + length;
    });
    for (std::size_t i = copied; i < raw.size(); ++i)
        AppendEscapedBytes(ToFileEncoding(std::wstring(1, raw[i]), code), out);
    return out;
}

// Text mode: a Perl format text whose output is the replacement as typed, in the file's bytes,
// but for its line breaks: each hit's own when `lineBreak` is the captured one, else
// `lineBreak` itself (as typed when it is empty).
std::string LiteralByteFormat(const std::wstring& raw, std::int32_t code, const std::wstring& lineBreak) {
    auto appendLiteral = [&](const std::wstring& text, std::string& out) {
        for (const char b : ToFileEncoding(text, code)) {
            if (b == '\\' || b == '$') out.push_back(b);
            out.push_back(b);
        }
    };
    std::string out;
    std::size_t copied = 0;
    line_breaks::EachLineBreak(raw, [&](std::size_t at, std::size_t length) {
        appendLiteral(raw.substr(copied, at - copied), out);
        if (lineBreak == line_breaks::kCapturedBreak)
            out += "${1}";
        else
            appendLiteral(lineBreak.empty() ? raw.substr(at, length) : lineBreak, out);
        copied = at + length;
    });
    appendLiteral(raw.substr(copied), out);
    return out;
}

std::int32_t ToInt32(std::size_t value) {
    return value > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

// Turns the (offset, length) pairs of the search into lines, 0-based columns, clipped
// lengths and line texts. `lineBytes(start, end)` decodes a line given in index units.
template <class DecodeLine>
void PostPass(CSearchFileItem& item, const LineStartIndex& index, DecodeLine decodeLine) {
    const std::size_t count = item.hitLines.size();
    item.hitLengths.clear();
    for (std::size_t h = 0; h < count; ++h) {
        const auto offset = static_cast<std::size_t>(static_cast<std::uint32_t>(item.hitLines[h]));
        const auto length = static_cast<std::int64_t>(item.hitColumns[h]);
        const std::uint32_t line = index.LineOf(offset);
        const std::size_t lineStart = line >= 2 && line - 2 < index.entries.size() ? index.entries[line - 2] : 0;
        const auto column = static_cast<std::int64_t>(offset) - static_cast<std::int64_t>(lineStart);
        item.hitLines[h] = static_cast<std::int32_t>(line);
        item.hitColumns[h] = static_cast<std::int32_t>(column);
        std::int64_t lineLength = 0;
        if (line >= 1 && line <= index.entries.size())
            lineLength = static_cast<std::int64_t>(index.entries[line - 1]) - static_cast<std::int64_t>(lineStart);
        if (lineLength >= 1 && lineLength <= 4095) {
            const auto key = static_cast<std::int32_t>(line);
            if (item.lineTexts.find(key) == item.lineTexts.end())
                item.lineTexts.emplace(key, decodeLine(lineStart, lineStart + static_cast<std::size_t>(lineLength)));
            item.hitLengths.push_back(
                static_cast<std::int32_t>(length >= lineLength - column ? lineLength - column : length));
        } else {
            item.lineTexts[static_cast<std::int32_t>(line)] = std::wstring();
            item.hitLengths.push_back(0);
        }
    }
}

// The outcome of a replace that did not rewrite the file: with hits that only a stop kept
// from being written, the file is listed as left unchanged.
int StoppedBeforeRewrite(CSearchFileItem& item, bool stopped, int hits) {
    if (!stopped) return hits;
    item.errorText = kStoppedBeforeRewrite;
    return -1;
}

// Runs `pass` over fresh mappings while the file is cut short under it, a few times at most,
// each time from the hits the item had before. A file still cut short on the last pass is
// settled with its reason, unsearched and unchanged.
template <class Pass>
int WhileCutShort(CSearchFileItem& item, bool replace, Pass pass) {
    const std::vector<std::int32_t> hitLines = item.hitLines;
    const std::vector<std::int32_t> hitColumns = item.hitColumns;
    const std::vector<std::int32_t> hitLengths = item.hitLengths;
    const auto lineTexts = item.lineTexts;
    const auto hitCount = item.hitCount;
    for (int attempt = 0; attempt < platform::kMappingAttempts; ++attempt) {
        bool cutShort = false;
        const int outcome = pass(cutShort);
        if (!cutShort) return outcome;
        item.hitLines = hitLines;
        item.hitColumns = hitColumns;
        item.hitLengths = hitLengths;
        item.lineTexts = lineTexts;
        item.hitCount = hitCount;
    }
    item.errorText = replace ? kChangedWhileReplaced : kChangedWhileSearched;
    return -1;
}

// Creates the temporary file of a replace; when it cannot be created, `out` stays empty and
// `unopened` says why: the file is still searched, and only a file with hits is listed as
// left unchanged.
template <class CharT>
void OpenOutput(const std::wstring& temp, std::unique_ptr<StreamOut<CharT>>& out,
                std::optional<platform::FailureCause>& unopened) {
    out = std::make_unique<StreamOut<CharT>>(temp);
    if (out->IsOpen()) return;
    unopened = out->Cause();
    out.reset();
}

// The outcome of a replace whose temporary file could not be written; the stream removes
// what it wrote when it goes.
template <class CharT>
int Unwritten(CSearchFileItem& item, const StreamOut<CharT>& out) {
    item.errorText = WriteFailureText(out.Cause());
    return -1;
}

}  // namespace

int CSearchImpl::SearchMappedPass(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                                  boost::regex_constants::syntax_option_type syntaxFlags,
                                  boost::regex_constants::match_flag_type matchFlags, bool& cutShort) {
    const CSearchParam& w = work;
    const std::int32_t code = item.encoding;
    CMappedFile mapping;
    mapping.Open(item.path);
    if (mapping.size() == 0) return 0;
    item.readIdentity = mapping.identity();

    const bool textMode = w.searchType != 2 && !w.regexMode;
    std::string expressionText =
        textMode ? LiteralBytePattern(w.rawSearchText, code) : ToFileEncodingEscaped(pattern, code, false);
    if (!w.regexMode && w.wholeWords) expressionText = WholeWordExpression(expressionText);
    const boost::regex expression(expressionText, syntaxFlags);

    // A replacement (or a path it inserts) with a character the file's encoding cannot hold
    // would be written as "?": such a file is only searched, and listed as left unchanged.
    const std::wstring& newText = textMode ? w.rawReplacementText : replacement;
    const bool unencodable =
        w.replaceMode && (!HasFileEncodingForm(newText, code) ||
                          (newText.find(L"${file") != std::wstring::npos && !HasFileEncodingForm(item.path, code)));
    const bool replace = w.replaceMode && !unencodable;

    const std::wstring temp = TempPathFor(item);
    std::wstring lineBreak;
    if (textMode && replace && line_breaks::HasLineBreak(w.rawReplacementText))
        lineBreak = line_breaks::HasLineBreak(w.rawSearchText) ? line_breaks::kCapturedBreak
                                                               : line_breaks::FirstLineBreakInFile(item.path, code);
    CSequenceTemplate<char> sequence(ToFileEncoding(w.rawReplacementText, code),
                                     textMode ? LiteralByteFormat(w.rawReplacementText, code, lineBreak)
                                              : ToFileEncodingEscaped(replacement, code, true));
    std::unique_ptr<StreamOut<char>> out;
    std::optional<platform::FailureCause> unopened;
    if (replace) OpenOutput(temp, out, unopened);
    if (out) sequence.SetPathPlaceholders(ToFileEncoding(item.path, code), static_cast<char>(platform::kSeparator));

    const char* start = mapping.view();
    const std::size_t length = mapping.size();
    const std::size_t window = CurrentContentLimits().mappedBytes;
    const content_scan::Options options = content_scan::JobOptions(w, out != nullptr, &running);
    content_scan::State state;
    state.flags = matchFlags;
    auto onHit = [&](const char* hitBegin, const char* hitEnd, const boost::cmatch*,
                     boost::regex_constants::match_flag_type) {
        item.hitLines.push_back(ToInt32(static_cast<std::size_t>(hitBegin - start)));
        item.hitColumns.push_back(ToInt32(static_cast<std::size_t>(hitEnd - hitBegin)));
        item.hitCount += 1;
    };

    std::string literalBytes;
    if (content_scan::PlainLiteralText(w)) literalBytes = ToFileEncoding(w.rawSearchText, code);
    const std::string* literal = literalBytes.empty() ? nullptr : &literalBytes;
    std::size_t windowBegin = 0;
    std::size_t windowEnd = length % window;
    while (content_scan::IsRunning(options)) {
        content_scan::ScanWindow(start, start + windowBegin, start + windowEnd, expression, &sequence, out.get(), onHit,
                                 options, state, literal);
        if (windowEnd >= length || state.stop) break;
        windowBegin = windowEnd;
        windowEnd += window;
    }
    const bool rewrite = out && state.hits > 0 && !options.invert && content_scan::IsRunning(options);
    if (rewrite && state.leftEarly) out->Append(start + windowEnd, start + length);
    const bool written = out ? out->Close() : true;

    if (state.hits > 0 && code != ENC_BINARY && !w.invertMatch) {
        LineStartIndex index;
        index.Build(start, start + length, &running);
        PostPass(item, index,
                 [&](std::size_t first, std::size_t last) { return DecodeBytes(start + first, last - first, code); });
    }
    // Zeros read in place of the file's bytes: nothing found is kept and nothing written.
    cutShort = mapping.CutShort();
    if (cutShort) return -1;
    mapping.Close();

    const int hits = static_cast<int>(std::min<std::int64_t>(state.hits, std::numeric_limits<int>::max()));
    if (unencodable && hits > 0 && !options.invert && content_scan::IsRunning(options)) {
        item.errorText = kUnencodableReplacementText;
        return -1;
    }
    if (unopened && hits > 0 && !w.invertMatch && content_scan::IsRunning(options)) {
        item.errorText = WriteFailureText(*unopened);
        return -1;
    }
    if (!rewrite) return StoppedBeforeRewrite(item, (out || unopened) && hits > 0 && !options.invert, hits);
    if (!written) return Unwritten(item, *out);
    out->Keep();
    return CommitTemp(item, temp) ? hits : -1;
}

int CSearchImpl::SearchMappedPass(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                                  boost::regex_constants::syntax_option_type syntaxFlags,
                                  boost::regex_constants::match_flag_type matchFlags, bool oddStart, bool& cutShort) {
    const CSearchParam& w = work;
    const std::int32_t code = item.encoding;
    const bool swap = code == ENC_UTF16BE;
    CMappedFile mapping;
    mapping.Open(item.path);
    item.readIdentity = mapping.identity();
    const std::size_t fileSize = mapping.size();
    const std::size_t startByte = oddStart && fileSize > 0 ? 1 : 0;
    const std::size_t units = (fileSize - startByte) / 2;
    const bool lastByteLeftOut = (fileSize - startByte) % 2 != 0;
    if (units == 0) return 0;

    std::wstring expressionText = ToUtf16Units(pattern, swap);
    if (!w.regexMode && w.wholeWords) expressionText = WholeWordExpression(expressionText);
    const boost::wregex expression(expressionText, syntaxFlags);

    const std::wstring temp = TempPathFor(item);
    CSequenceTemplate<wchar_t> sequence(ToUtf16Units(w.rawReplacementText, swap), ToUtf16Units(replacement, swap));
    std::unique_ptr<StreamOut<wchar_t>> out;
    std::optional<platform::FailureCause> unopened;
    if (w.replaceMode) OpenOutput(temp, out, unopened);
    if (out) {
        if (startByte == 1) out->WriteRaw(mapping.view(), 1);
        sequence.SetPathPlaceholders(item.path, platform::kSeparator);
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(mapping.view() + startByte);
    auto unitAt = [bytes](std::size_t i) { return static_cast<wchar_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    const std::size_t window = CurrentContentLimits().mappedUnits;
    const content_scan::Options options = content_scan::JobOptions(w, out != nullptr, &running);
    content_scan::State state;
    state.flags = matchFlags;

    // Each window is widened with the unit before it, so that anchors, word boundaries and the
    // whole-word look-behind may look back across the window's start.
    std::wstring widened;
    std::size_t widenedBegin = 0;  // unit index of widened[0]
    auto onHit = [&](const wchar_t* hitBegin, const wchar_t* hitEnd, const boost::wcmatch*,
                     boost::regex_constants::match_flag_type) {
        const std::size_t unit = widenedBegin + static_cast<std::size_t>(hitBegin - widened.data());
        item.hitLines.push_back(ToInt32((startByte + 2 * unit) / 2));
        item.hitColumns.push_back(ToInt32(static_cast<std::size_t>(hitEnd - hitBegin)));
        item.hitCount += 1;
    };

    std::size_t windowBegin = 0;
    std::size_t windowEnd = units % window;
    while (content_scan::IsRunning(options)) {
        widenedBegin = windowBegin > 0 ? windowBegin - 1 : 0;
        widened.resize(windowEnd - widenedBegin);
        for (std::size_t i = widenedBegin; i < windowEnd; ++i) widened[i - widenedBegin] = unitAt(i);
        const wchar_t* base = widened.data();
        content_scan::ScanWindow(base, base + (windowBegin - widenedBegin), base + widened.size(), expression,
                                 &sequence, out.get(), onHit, options, state);
        if (windowEnd >= units || state.stop) break;
        windowBegin = windowEnd;
        windowEnd += window;
    }
    std::wstring().swap(widened);

    const bool rewrite = out && state.hits > 0 && !options.invert && content_scan::IsRunning(options);
    if (rewrite && state.leftEarly)
        out->WriteRaw(reinterpret_cast<const char*>(bytes) + 2 * windowEnd, 2 * (units - windowEnd));
    if (rewrite && lastByteLeftOut) out->WriteRaw(mapping.view() + fileSize - 1, 1);
    const bool written = out ? out->Close() : true;

    if (state.hits > 0 && code != ENC_BINARY && !w.invertMatch) {
        LineStartIndex index;
        index.BuildUnits(reinterpret_cast<const char*>(bytes), units, &running);
        PostPass(item, index, [&](std::size_t first, std::size_t last) {
            return DecodeBytes(reinterpret_cast<const char*>(bytes) + 2 * first, 2 * (last - first), code);
        });
    }
    cutShort = mapping.CutShort();
    if (cutShort) return -1;
    mapping.Close();

    const int hits = static_cast<int>(std::min<std::int64_t>(state.hits, std::numeric_limits<int>::max()));
    if (unopened && hits > 0 && !w.invertMatch && content_scan::IsRunning(options)) {
        item.errorText = WriteFailureText(*unopened);
        return -1;
    }
    if (!rewrite) return StoppedBeforeRewrite(item, (out || unopened) && hits > 0 && !options.invert, hits);
    if (!written) return Unwritten(item, *out);
    out->Keep();
    return CommitTemp(item, temp) ? hits : -1;
}

int CSearchImpl::SearchMapped(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                              boost::regex_constants::syntax_option_type syntaxFlags,
                              boost::regex_constants::match_flag_type matchFlags) {
    return WhileCutShort(item, work.replaceMode, [&](bool& cutShort) {
        return SearchMappedPass(item, pattern, replacement, syntaxFlags, matchFlags, cutShort);
    });
}

int CSearchImpl::SearchMapped(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                              boost::regex_constants::syntax_option_type syntaxFlags,
                              boost::regex_constants::match_flag_type matchFlags, bool oddStart) {
    return WhileCutShort(item, work.replaceMode, [&](bool& cutShort) {
        return SearchMappedPass(item, pattern, replacement, syntaxFlags, matchFlags, oddStart, cutShort);
    });
}

}  // namespace textswap
