// Reading every file of a 2,000-entry ".zga" archive through the archive manager, against
// reading the same files loose from disk through the disk manager.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "files/ArchiveWriter.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"

namespace {

constexpr int kEntries = 2000;

// The same 2,000 files (256 bytes to 8 KB, in 20 folders) once in an archive and once loose.
struct Corpus {
  Corpus() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvent-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root = pattern + "/";
    std::vector<ZGArchiveInput> entries;
    for (int i = 0; i < kEntries; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "data/folder%02d/file%04d.bin", i % 20, i);
      const size_t size = 256 + static_cast<size_t>(i * 7919) % (8192 - 256);
      std::string bytes(size, static_cast<char>(i));
      names.push_back(name);
      totalBytes += size;
      const std::filesystem::path loose = std::filesystem::path(root + "loose") / name;
      std::filesystem::create_directories(loose.parent_path());
      std::ofstream(loose, std::ios::binary) << bytes;
      entries.push_back({name, std::move(bytes)});
    }
    if (!WriteArchive(root + "data.zga", entries)) std::abort();
  }
  ~Corpus() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string root;
  std::vector<std::string> names;
  int64_t totalBytes = 0;
};

Corpus& TheCorpus() {
  static Corpus corpus;
  return corpus;
}

int64_t ReadEvery(ZGFileSystem& fs, const std::vector<std::string>& names) {
  std::vector<char> block;
  int64_t read = 0;
  for (const std::string& name : names) {
    ZGFile* file = fs.Open(name, kZGOpenRead | kZGOpenBinary);
    if (!file) std::abort();
    block.resize(static_cast<size_t>(file->GetSize()));
    read += static_cast<int64_t>(file->ReadBytes(block.size(), block.data()));
    fs.Close(file);
  }
  return read;
}

void BM_FilesArchiveReadAll(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  ZGFileSystem disk;
  disk.AddManager(std::make_unique<ZGDiskFileManager>(), corpus.root);
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGArchiveManager>(&disk, "data.zga"), "");
  for (auto _ : state) benchmark::DoNotOptimize(ReadEvery(fs, corpus.names));
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
}
BENCHMARK(BM_FilesArchiveReadAll)->Unit(benchmark::kMillisecond);

// As the game mounts it: a disk manager first, so every name is looked for loose (and
// not found) before the archive serves it.
void BM_FilesArchiveBehindDiskReadAll(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), corpus.root);
  fs.AddManager(std::make_unique<ZGArchiveManager>(&fs, "data.zga"), "");
  for (auto _ : state) benchmark::DoNotOptimize(ReadEvery(fs, corpus.names));
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
}
BENCHMARK(BM_FilesArchiveBehindDiskReadAll)->Unit(benchmark::kMillisecond);

void BM_FilesLooseReadAll(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), corpus.root + "loose/");
  for (auto _ : state) benchmark::DoNotOptimize(ReadEvery(fs, corpus.names));
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
}
BENCHMARK(BM_FilesLooseReadAll)->Unit(benchmark::kMillisecond);

// The same loose files asked for in the wrong case with backslashes, as Windows-made data
// spells them: every name is resolved folder by folder.
void BM_FilesLooseReadAllOtherCase(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  std::vector<std::string> names;
  for (std::string name : corpus.names) {
    for (char& c : name) {
      if (c == '/') c = '\\';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    names.push_back(name);
  }
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), corpus.root + "loose/");
  for (auto _ : state) benchmark::DoNotOptimize(ReadEvery(fs, names));
  state.SetItemsProcessed(state.iterations() * kEntries);
  state.SetBytesProcessed(state.iterations() * corpus.totalBytes);
}
BENCHMARK(BM_FilesLooseReadAllOtherCase)->Unit(benchmark::kMillisecond);

// Mounting: reading the 2,000-entry directory into the index.
void BM_FilesArchiveMount(benchmark::State& state) {
  Corpus& corpus = TheCorpus();
  ZGFileSystem fs;
  fs.AddManager(std::make_unique<ZGDiskFileManager>(), corpus.root);
  for (auto _ : state) {
    ZGArchiveManager archive(&fs, "data.zga");
    benchmark::DoNotOptimize(archive.EntryCount());
  }
}
BENCHMARK(BM_FilesArchiveMount)->Unit(benchmark::kMicrosecond);

}  // namespace
