/*
 * Wraps libgsf to read and rewrite OLE compound files. InitGsfOnce registers libgsf once per
 * process and silences its log output. Each CompoundFile keeps its input and the parsed compound
 * file in Handles, which opening and close replace. Reading finds a top-level stream by name
 * without regard to case and reads it in chunks. Writing creates a new compound file on a file or
 * memory sink; CopyTree and CopyChild recurse through every storage and stream, copying class ids
 * and swapping in new contents for the one named stream.
 */
#include "compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <filesystem>
#include <mutex>
#include <strings.h>

namespace xlsbook {
namespace {

// A log handler that drops every message it is given.
void Discard(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// libgsf's types are registered once for the process; after that separate GsfInput and
// GsfOutfile objects share no mutable state. Its complaints about damaged files (including the
// failed internal checks that a damaged block table triggers) are dropped: the caller learns of
// damage from the result.
void InitGsfOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    const auto levels =
        static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                    G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
    // Both log domains get the handler for every level listed above.
    for (const char* domain : {"libgsf:msole", "libgsf"})
      g_log_set_handler(domain, levels, Discard, nullptr);
  });
}

// Owns one reference to a GObject: reset releases the old reference and takes over `ptr` without
// adding one, so it must be given a reference the caller already holds.
template <typename T>
struct GObjectRef {
  T* p = nullptr;
  GObjectRef() = default;
  explicit GObjectRef(T* ptr) : p(ptr) {}
  ~GObjectRef() { reset(); }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  void reset(T* ptr = nullptr) {
    if (p) g_object_unref(p);
    p = ptr;
  }
};

bool CopyTree(GsfInfile* in, GsfOutfile* out, const std::string* replacedName,
              std::span<const uint8_t> contents);

// A class id is copied only between msole objects; if either side is not msole or the input has no
// class id, nothing is copied and the result is true.
bool CopyClassId(GsfInput* in, GsfOutput* out) {
  guint8 clsid[16];
  if (GSF_IS_INFILE_MSOLE(in) && GSF_IS_OUTFILE_MSOLE(out) &&
      gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(in), clsid)) {
    return gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(out), clsid);
  }
  return true;
}

bool CopyChild(GsfInfile* parent, int index, GsfOutfile* out, const std::string* replacedName,
               std::span<const uint8_t> contents) {
  const char* name = gsf_infile_name_by_index(parent, index);
  GObjectRef<GsfInput> child(gsf_infile_child_by_index(parent, index));
  if (!name || !child.p) return false;
  // Only an infile that reports a child count of zero or more is copied as a storage; anything
  // else is copied as a stream.
  const bool isStorage =
      GSF_IS_INFILE(child.p) && gsf_infile_num_children(GSF_INFILE(child.p)) >= 0;
  GObjectRef<GsfOutput> target(gsf_outfile_new_child(out, name, isStorage));
  if (!target.p) return false;
  bool ok = true;
  if (isStorage) {
    ok = CopyClassId(child.p, target.p) &&
         CopyTree(GSF_INFILE(child.p), GSF_OUTFILE(target.p), nullptr, {});
  } else if (replacedName && *replacedName == name) {
    ok = contents.empty() || gsf_output_write(target.p, contents.size(), contents.data());
  } else {
    ok = gsf_input_copy(child.p, target.p);
  }
  // The target is closed even after a failed copy, and a failed close also fails the child.
  return gsf_output_close(target.p) && ok;
}

bool CopyTree(GsfInfile* in, GsfOutfile* out, const std::string* replacedName,
              std::span<const uint8_t> contents) {
  const int count = gsf_infile_num_children(in);
  for (int i = 0; i < count; ++i) {
    if (!CopyChild(in, i, out, replacedName, contents)) return false;
  }
  return true;
}

}  // namespace

struct CompoundFile::Handles {
  GObjectRef<GsfInput> input;
  GObjectRef<GsfInfile> infile;
};

// libgsf is initialised here, before any open can use it.
CompoundFile::CompoundFile() : handles_(std::make_unique<Handles>()) { InitGsfOnce(); }

CompoundFile::~CompoundFile() { close(); }

void CompoundFile::close() {
  handles_->infile.reset();
  handles_->input.reset();
}

static bool OpenOle(GsfInput* input, GObjectRef<GsfInput>* inputRef,
                    GObjectRef<GsfInfile>* infile) {
  // The handle is stored before the null check, so a failed open leaves the wrapper empty rather
  // than stale.
  inputRef->reset(input);
  if (!input) return false;
  GError* error = nullptr;
  // Any GError is only freed; success is judged solely by whether an infile was made.
  infile->reset(gsf_infile_msole_new(input, &error));
  if (error) g_error_free(error);
  return infile->p != nullptr;
}

bool CompoundFile::openFile(const std::string& path) {
  close();
  GError* error = nullptr;
  GsfInput* input = gsf_input_stdio_new(path.c_str(), &error);
  if (error) g_error_free(error);
  return OpenOle(input, &handles_->input, &handles_->infile);
}

bool CompoundFile::openMemory(std::span<const uint8_t> bytes) {
  close();
  // FALSE tells libgsf not to take ownership of the bytes, which is why the caller must keep them
  // alive.
  GsfInput* input = gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
  return OpenOle(input, &handles_->input, &handles_->infile);
}

std::string CompoundFile::findStream(std::initializer_list<const char*> names) {
  GsfInfile* root = handles_->infile.p;
  if (!root) return {};
  const int count = gsf_infile_num_children(root);
  // The outer loop runs over the wanted names, so priority follows the list order, and the name is
  // returned as stored.
  for (const char* wanted : names) {
    for (int i = 0; i < count; ++i) {
      const char* name = gsf_infile_name_by_index(root, i);
      if (name && strcasecmp(name, wanted) == 0) return name;
    }
  }
  return {};
}

bool CompoundFile::readStream(const std::string& name, StreamBytes* out) {
  GsfInfile* root = handles_->infile.p;
  if (!root) return false;
  GObjectRef<GsfInput> stream(gsf_infile_child_by_name(root, name.c_str()));
  // A storage with the wanted name is rejected, since only a stream's bytes can be read.
  if (!stream.p ||
      (GSF_IS_INFILE(stream.p) && gsf_infile_num_children(GSF_INFILE(stream.p)) >= 0)) {
    return false;
  }
  const gsf_off_t size = gsf_input_size(stream.p);
  // Every sector of a stream is a distinct part of the file, so a larger size is a lie.
  if (size < 0 || size > gsf_input_size(handles_->input.p) || size > UINT32_MAX / 2) return false;
  out->resize(static_cast<size_t>(size));
  constexpr size_t kChunk = 1 << 16;
  // Reads 64 KiB at a time; any failed read fails the whole stream, and `out` keeps its size.
  for (size_t done = 0; done < out->size();) {
    const size_t n = std::min(kChunk, out->size() - done);
    if (!gsf_input_read(stream.p, n, out->data() + done)) return false;
    done += n;
  }
  return true;
}

// Closing the compound file closes the sink too, which puts a file sink's output in place; a
// failed copy therefore marks the sink first, and a marked file sink removes its output on close.
static bool WriteOle(GsfOutput* sink, GsfInfile* root, const std::string& name,
                     std::span<const uint8_t> contents) {
  GObjectRef<GsfOutfile> ole(gsf_outfile_msole_new(sink));
  if (!ole.p) return false;
  bool ok =
      CopyClassId(GSF_INPUT(root), GSF_OUTPUT(ole.p)) && CopyTree(root, ole.p, &name, contents);
  // This marks the sink when CopyClassId or CopyTree fail, before closing the outfile closes the
  // sink.
  if (!ok && !gsf_output_is_closed(sink)) gsf_output_set_error(sink, 0, "copy failed");
  ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
  return ok;
}

bool CompoundFile::writeCopy(const std::string& path, const std::string& name,
                             std::span<const uint8_t> contents) {
  if (!handles_->infile.p) return false;
  std::error_code code;
  // Recorded before the sink is created, so that on failure only a file this call created is
  // removed.
  const bool existed = std::filesystem::exists(path, code);
  GError* error = nullptr;
  GObjectRef<GsfOutput> sink(gsf_output_stdio_new(path.c_str(), &error));
  if (error) g_error_free(error);
  if (!sink.p) return false;
  bool ok = WriteOle(sink.p, handles_->infile.p, name, contents);
  // Covers a failure before any outfile existed, when the sink is still open.
  if (!ok && !gsf_output_is_closed(sink.p)) gsf_output_set_error(sink.p, 0, "copy failed");
  // The sink is closed here only if closing the outfile has not already closed it.
  ok = (gsf_output_is_closed(sink.p) || gsf_output_close(sink.p)) && ok;
  // A failed save never leaves a file behind that a caller could take for the copy.
  if (!ok && !existed) std::filesystem::remove(path, code);
  return ok;
}

bool CompoundFile::writeCopyToMemory(const std::string& name, std::span<const uint8_t> contents,
                                     std::vector<uint8_t>* out) {
  if (!handles_->infile.p) return false;
  GObjectRef<GsfOutput> sink(gsf_output_memory_new());
  if (!sink.p) return false;
  bool ok = WriteOle(sink.p, handles_->infile.p, name, contents);
  ok = (gsf_output_is_closed(sink.p) || gsf_output_close(sink.p)) && ok;
  // `out` is assigned only on success and is left untouched otherwise.
  if (ok) {
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink.p));
    const gsf_off_t size = gsf_output_size(sink.p);
    out->assign(bytes, bytes + size);
  }
  return ok;
}

}  // namespace xlsbook
