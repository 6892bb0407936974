// Placeholder bodies for the engine steps that are built in their own files: per-file
// content processing, backups and restore, document plug-ins and the name passes. Each body
// here does the least that keeps a job consistent; the real ones replace this file.
#include "textswap/backup_record.h"
#include "textswap/search_impl.h"

bool CSearchImpl::ProcessTextFile(CSearchFileItem& item) {
    SetProgressText(1, item.path, item.DisplayName());
    item.index = fileCounter.fetch_add(1) + 1;
    // Not read yet: a searched file without a hit, or not processed when the job is stopped.
    RecordOutcome(item, running.load() ? 0 : -1);
    return true;
}

int CSearchImpl::SearchText(CSearchFileItem&, std::wstring&, std::wstring&,
                            boost::regex_constants::syntax_option_type,
                            boost::regex_constants::match_flag_type, CTextFileBuffer&) {
    return -1;
}

int CSearchImpl::SearchMapped(CSearchFileItem&, std::wstring&, std::wstring&,
                              boost::regex_constants::syntax_option_type,
                              boost::regex_constants::match_flag_type) {
    return -1;
}

int CSearchImpl::SearchMapped(CSearchFileItem&, std::wstring&, std::wstring&,
                              boost::regex_constants::syntax_option_type,
                              boost::regex_constants::match_flag_type, bool) {
    return -1;
}

std::wstring CSearchImpl::MakeBackup(const std::wstring&, const std::wstring&) { return {}; }

std::int32_t CSearchImpl::CommitFile(CSearchFileItem&, const std::wstring&, const std::wstring&,
                                     std::int32_t) {
    return -1;
}

bool CSearchImpl::Restore() { return false; }

bool CSearchImpl::LoadPlugins(const std::wstring&) { return true; }

bool CSearchImpl::ProcessPluginFile(CSearchFileItem& item) {
    item.index = fileCounter.fetch_add(1) + 1;
    RecordOutcome(item, -1);
    return true;
}

bool CSearchImpl::PluginSearch(const std::wstring&, const void*, const std::wstring&, int, int*) {
    return false;
}

bool CSearchImpl::PluginReplace(const std::wstring&, const void*, const std::wstring&,
                                const std::wstring&, const std::wstring&, int, int*) {
    return false;
}

void CSearchImpl::ReleasePlugins() {
    pluginsByName.clear();
    pluginsByExt.clear();
}

std::wstring CSearchParam::BuildHeaderLine() const { return {}; }

bool CBackupRecordWriter::Create(const std::wstring&) { return false; }
bool CBackupRecordWriter::WriteText(const std::wstring&) { return false; }
bool CBackupRecordWriter::WriteLine(std::int32_t, const std::wstring&, const std::wstring&) {
    return false;
}
void CBackupRecordWriter::Close() { lineCount = 0; }
bool CBackupRecordWriter::IsOpen() { return false; }

bool CBackupRecordReader::Open(const std::wstring&) { return false; }
bool CBackupRecordReader::ReadLine(std::wstring&) { return false; }
void CBackupRecordReader::Close() {}

std::wstring MakeTimestamp(std::uint32_t, bool) { return {}; }
