// The textswap engine: search and replace across folder trees in every encoding, with
// backups and restore. CSearchImpl is one object; its sources sit in src/ by role:
//   job/      a job's start and passes (search_impl.cpp); the worker side, which takes queued
//             files and ends the job once over foundation's WorkQueue and JobTracker
//             (search_workers.cpp); taking up one file and recording its outcome
//             (file_outcome.cpp); the retry of an open short of descriptors once the
//             files under way are done (ShortageGate, shortage_gate.cpp); the pause of
//             10 ms per 800 units (JobThrottle, job_throttle.cpp); the parameters, the last
//             error and the holder CSearch.
//   walk/     the walk over the roots and the filter of each entry (search_walk.cpp,
//             CFileEnumerator).
//   content/  one text file: read and detect, then search in memory (search_text.cpp) or over
//             a mapping (search_mapped.cpp), plain text searched and replaced straight on
//             the bytes (literal_*); the text buffer, the encodings and the replacement
//             template.
//   plugins/  office documents through the document plug-ins (plugin_files.cpp).
//   names/    the folder-name and file-name passes of a replace job.
//   backups/  backups and commits, the backup record file, and restore.
//   results/  results, counters and progress, read by the window (CSearchInfoImpl).
//   text/ and settings/: the text and path functions, and the tool's settings file.
//
// How a file travels: Search / Replace -> Start on the task-queue thread prepares the working
// parameters (a replace job first runs the name passes) and walks the roots; the walk filters
// each entry and queues an accepted file (QueueFile). A worker's Run(1) takes it from the
// queue and routes it by extension to the content path (TextFileOutcome) or the plug-in path
// (PluginFileOutcome), which search it and, in a replace job, commit the new file through the
// backups piece (CommitFile); each returns the file's outcome to ProcessTextFile /
// ProcessPluginFile, where RecordOutcome counts it and keeps it as a result. The job ends
// exactly once (SEARCH_FINISHED), when the walk is over and every queued file has been
// settled. A list-only job (empty search text) lists entries straight from the walk. Restore
// runs on the task-queue thread alone.
//
// Threads: Search, Replace, Restore and the name passes on the task-queue thread; Run on the
// group's threads; the UI thread only clears `running` and reads results and progress through
// the try-lock readers of CSearchInfoImpl. The live parameters (the CSearchParam base) are
// written by the UI thread only while no job runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/regex.hpp>

#include "foundation/job_tracker.h"
#include "foundation/plugin_registry.h"
#include "foundation/thread_group.h"
#include "foundation/work_queue.h"
#include "platform/files.h"
#include "textswap/backup_record.h"
#include "textswap/file_enumerator.h"
#include "textswap/job_throttle.h"
#include "textswap/search_error.h"
#include "textswap/search_file_item.h"
#include "textswap/search_info.h"
#include "textswap/search_param.h"
#include "textswap/shortage_gate.h"
#include "textswap/text_file_buffer.h"

namespace textswap {

// One candidate of the file-name pass, taken from its directory entry.
struct RenameFileEntry {
    std::wstring path;
    std::wstring fileName;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t size = 0;
};

class CSearchImpl : public CSearchParam, public CSearchError, public CSearchInfoImpl, public foundation::PlThreadImpl {
public:
    CSearchImpl() = default;
    // Stops the worker group if it still runs, so that no thread calls into a dead engine.
    ~CSearchImpl() override;
    CSearchImpl(const CSearchImpl&) = delete;
    CSearchImpl& operator=(const CSearchImpl&) = delete;

    // ---- job control and walking ----

    // Start a search or replace job on the calling thread. False (and CSearchError set, no
    // callback sent) without roots or while the previous job still has work.
    bool Search();
    bool Replace();
    // The job body; always true.
    bool Start(bool replace);
    // Empties the results and the walk's position before a job (search, replace or restore).
    void ResetJobState();
    // One unit of work for the job's pause (`throttle`): for every `throttleEvery` ticks of
    // all threads together, the ticking thread sleeps 10 ms.
    void ThrottleTick() { throttle.Tick(); }
    // The content walk over all roots.
    bool WalkContents(const std::vector<std::wstring>& include, const std::vector<std::wstring>& exclude);
    // Filters the enumerator's current entry, queues or lists it; returns whether to descend.
    bool FilterEntry(CFileEnumerator& enumerator, CSearchParam& params, const std::vector<std::wstring>& include,
                     const std::vector<std::wstring>& exclude);
    // phase 1: settle one queued file; phase 0: finish the job when it is over.
    bool Run(int phase, void* arg) override;
    // Ends the job when the walk is over and no queued file is left unsettled; only the
    // first caller that finds it so sends SEARCH_FINISHED.
    void FinishJob();

    // ---- taking up a queued file and recording its outcome ----

    // The start of every file a worker takes up, searched or not: counted as examined (first,
    // so that nothing thrown afterwards leaves it uncounted), shown as the progress texts, and
    // SEARCH_FILE 1 when each file is reported.
    void BeginFile(const CSearchFileItem& item);
    // Settles one file taken up by a worker: counts it (first, as BeginFile) and keeps it as
    // a result when (hits >= 1) differs from `invertMatch`. hits -1: not processed. A result
    // takes over the item's contents: the caller must not read `item` afterwards.
    void RecordOutcome(CSearchFileItem& item, std::int32_t hits);
    // BeginFile, the details the walk left, `outcomeOf`, then RecordOutcome: the file is begun,
    // numbered and settled exactly once. A want of memory on the way (std::bad_alloc) is not
    // let out: the file is settled by SettleShortOfMemory instead, unless it was settled.
    void SettleFile(CSearchFileItem& item, const std::function<std::int32_t()>& outcomeOf);
    // Settles a file whose processing ran out of memory: its partial hits are dropped and it
    // is listed with kOutOfMemoryUnread (a replace: kOutOfMemoryUnchanged), counted as not
    // searched (not changed). `begun`: BeginFile ran for it already.
    void SettleShortOfMemory(CSearchFileItem& item, bool begun) noexcept;
    // SettleFile over the content path (TextFileOutcomeRetried). Worker thread; always true.
    bool ProcessTextFile(CSearchFileItem& item);
    // SettleFile over the plug-in path (PluginFileOutcome). Worker thread; always true.
    bool ProcessPluginFile(CSearchFileItem& item);

    // ---- content path (processing one text file) ----

    // Reads, searches (and in a replace job rewrites) one queued file and returns its
    // outcome: the number of hits (for a replace: the file rewritten), 0 searched without a
    // hit, negative not searched, unreadable or refused. Counts and lists nothing itself.
    // Memory that runs out is let out as std::bad_alloc, unless a pass had found hits (and
    // rewritten the file) already.
    std::int32_t TextFileOutcome(CSearchFileItem& item);
    // TextFileOutcome, tried once more alone (ShortageGate) when the read or the write was
    // short of descriptors or room; a file short again is listed with the reason.
    std::int32_t TextFileOutcomeRetried(CSearchFileItem& item);
    // Gives the item the job's next number (fileCounter), unless it has one already.
    void NumberItem(CSearchFileItem& item);
    // In-memory search and rewrite of a decoded file; the number of hits, or -1.
    int SearchText(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                   boost::regex_constants::syntax_option_type syntaxFlags,
                   boost::regex_constants::match_flag_type matchFlags, CTextFileBuffer& buffer);
    // Writes new contents of the item's file to a temporary file beside it and commits that
    // over the file. False on failure: the file is unchanged, no temporary file is left and
    // the item's `errorText` says why.
    bool WriteAndCommit(CSearchFileItem& item, const char* bytes, std::size_t size);
    // The temporary file a rewrite of the item's file is written to, beside the file.
    std::wstring TempPathFor(const CSearchFileItem& item) const;
    // Commits a written temporary file over the item's file; on failure the temporary file
    // is removed, the file is unchanged and the item's `errorText` says why.
    bool CommitTemp(CSearchFileItem& item, const std::wstring& temp);
    // Byte form over a file mapping, in the item's `encoding`.
    int SearchMapped(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                     boost::regex_constants::syntax_option_type syntaxFlags,
                     boost::regex_constants::match_flag_type matchFlags);
    // UTF-16 form over a file mapping; `oddStart` searches the units that begin at byte 1.
    int SearchMapped(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                     boost::regex_constants::syntax_option_type syntaxFlags,
                     boost::regex_constants::match_flag_type matchFlags, bool oddStart);
    // One pass of either form over one mapping. With `cutShort` set the file was shortened
    // while it was read: the pass wrote nothing and the caller drops what it found.
    int SearchMappedPass(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                         boost::regex_constants::syntax_option_type syntaxFlags,
                         boost::regex_constants::match_flag_type matchFlags, bool& cutShort);
    int SearchMappedPass(CSearchFileItem& item, std::wstring& pattern, std::wstring& replacement,
                         boost::regex_constants::syntax_option_type syntaxFlags,
                         boost::regex_constants::match_flag_type matchFlags, bool oddStart, bool& cutShort);

    // ---- backups and restore ----

    // Records, then moves `path` to its backup name (the first free one: a backup never
    // replaces another); the backup's path, or "" on failure (nothing moved; `cause`, when
    // given, says what the failing call ran short of).
    std::wstring MakeBackup(const std::wstring& root, const std::wstring& path,
                            platform::FailureCause* cause = nullptr);
    // Writes the record line of a change about to be made. False when the job keeps a record
    // and the line could not go into it: the change must not be made then.
    bool RecordChange(std::int32_t type, const std::wstring& a, const std::wstring& b);
    // mode 0: `other` (a temporary file) replaces the item's file; mode 1: the item's file
    // moves to `other`. 1 on success; -1 on failure, when the file is left unchanged and the
    // item's `errorText` says why (no room for the backup, a record that cannot hold the
    // path, a rename that failed, a file no longer as its `readIdentity` says it was read:
    // changed or replaced since). A backup made for a refused mode 0 is withdrawn. The caller
    // removes `other` of a failed mode 0.
    // REQUIRES for mode 0: the item's `readIdentity` is the file as the read that `other`
    // was made from found it (a commit without one is refused).
    std::int32_t CommitFile(CSearchFileItem& item, const std::wstring& root, const std::wstring& other,
                            std::int32_t mode);
    // For tests: `hook` runs with the file's path as a commit of new contents (mode 0)
    // begins, after the read they were made from; null takes it away. Set it while no job runs.
    using BeforeCommitHook = void (*)(const std::wstring& path);
    static void SetBeforeCommitForTests(BeforeCommitHook hook);
    // The backup dialog's job over `recordFilePath`: undoes the record's lines last first.
    bool Restore();

    // ---- document plug-ins ----

    // Loads every library of dataFolder/"plugsearch" into `plugins`. UI thread, once, before
    // the first job; always true.
    bool LoadPlugins(const std::wstring& dataFolder);
    // The plug-in serving a file's extension (compared lower-cased); null when none.
    const foundation::PluginEntry* PluginFor(const std::wstring& extension) const;
    // Searches or rewrites one queued document through its plug-in, commits a rewritten one
    // and returns its outcome as TextFileOutcome does (a document left unchanged is listed
    // with its reason).
    std::int32_t PluginFileOutcome(CSearchFileItem& item);
    // One Initialize / Search / Display round; false when no plug-in serves the extension,
    // Initialize fails or Search returns false. *hits is untouched when no round was made.
    bool PluginSearch(const std::wstring& extension, const PackedPath* packet, const std::wstring& searchText,
                      int flags, int* hits);
    // As PluginSearch with Replace; the rewritten document is written to outputPath only.
    bool PluginReplace(const std::wstring& extension, const PackedPath* packet, const std::wstring& searchText,
                       const std::wstring& outputPath, const std::wstring& replaceText, int flags, int* hits);
    // Frees every loaded library once and clears both tables. REQUIRES: workers awaited.
    void ReleasePlugins();

    // ---- name passes ----

    bool RenameFolders();
    bool RenameFiles(const std::vector<std::wstring>& include, const std::vector<std::wstring>& exclude);
    bool RenameFileBatch(const std::wstring& root, const std::vector<RenameFileEntry>& entries);
    // With `unopened`, the folders the walk could not open follow the renames, so that they
    // are listed under the names they have afterwards.
    bool RenameFolderBatch(const std::vector<std::wstring>& paths, std::vector<UnopenedFolder>* unopened = nullptr);
    // Lists a folder a walk could not open, with the reason, as a folder result; a folder
    // already listed in this job (by another pass) is not listed again.
    void ListUnopenedFolder(const UnopenedFolder& folder, const std::wstring& root);

    // ---- members ----

    foundation::PlThreadGroup workers;          // task and argument are the engine itself
    std::atomic<std::int32_t> running{0};       // cleared by the stop button and at shutdown
    std::atomic<std::int32_t> jobActive{0};     // 1 from job start until finished once
    std::atomic<std::int32_t> walkerActive{0};  // 1 while Start walks
    // Items are created once by the walk and passed on as pointers, never moved or copied.
    foundation::WorkQueue<std::unique_ptr<CSearchFileItem>> workQueue;
    // Settled items, reused by the walk (and freed at the job's end) rather than freed by the
    // workers, so that workers do not contend for the walking thread's allocator and the walk
    // allocates little.
    std::vector<std::unique_ptr<CSearchFileItem>> spentItems;
    std::mutex spentItemsMutex;
    // Settled items the walk has taken over for reuse; the walk's own.
    std::vector<std::unique_ptr<CSearchFileItem>> spareItems;
    CSearchParam work;  // the working copy of the parameters
    CBackupRecordWriter recordWriter;
    CBackupRecordReader recordReader;
    // The pause of 10 ms per `throttleEvery` units of the whole job.
    JobThrottle throttle{running, work.throttleEvery};
    // pluginsByName / pluginsByExt; filled before the first job, then only read until
    // ReleasePlugins.
    foundation::CPluginRegistry plugins{foundation::PluginKind::TextSearch};
    // Files queued in this job and not yet settled. The job ends only when it is 0, so a
    // file claimed by a worker is never settled after SEARCH_FINISHED.
    std::atomic<std::int32_t> unsettled{0};
    // The start of a job, the end of its walk and its end, decided under one lock, so that
    // an idle call left over from the last job never ends a job that is just starting.
    foundation::JobTracker job{jobActive, walkerActive, unsettled};
    // Every queued file is worked on inside it; an open short of descriptors (a worker's file,
    // a folder of the walk) is tried again alone through it before it counts as failed.
    ShortageGate shortageGate;
    // Opens a folder again that was short of descriptors, once the files under way are done.
    CFileEnumerator::ShortageRetry FolderRetry() {
        return [this](const std::function<bool()>& attempt) { return shortageGate.Alone(attempt); };
    }
    // The folders listed as unopened in this job; the job's thread only.
    std::set<std::wstring> listedUnopenedFolders;

private:
    bool BeginJob(bool replace);
    void QueueFile(std::unique_ptr<CSearchFileItem> item);
    // Frees the items the workers have settled since the last call.
    void FreeSpentItems();
    // An item for `path`: a settled one reused when there is one, else a new one. Walk only.
    std::unique_ptr<CSearchFileItem> ItemFor(const std::wstring& path);
    void ListEntry(CSearchFileItem&& item, const std::wstring& entryName);
    void RejectFile(const std::wstring& entryName);
    // Lists a folder the walk could not open, with the reason, as a folder result.
    void ListUnopenedFolders(CFileEnumerator& enumerator);
    // Hands one file to its processing path; never throws.
    void ProcessQueuedFile(CSearchFileItem& item);
    // Size and last-write time of a file the walk queued without them.
    static void ReadPendingDetails(CSearchFileItem& item);
    // One queued file fewer; ends the job when it was the last and the walk is over.
    void FileSettled();
    // Drops the files of a stopped group, which will never run them.
    void DropQueuedFiles();
    // The group is bound to this engine (all its threads started) and runs this job.
    bool GroupCanRun() const;
};

}  // namespace textswap
