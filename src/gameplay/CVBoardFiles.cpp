#include "gameplay/CVBoardFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (suffix.size() > text.size()) return false;
  return std::equal(suffix.begin(), suffix.end(),
                    text.end() - static_cast<std::ptrdiff_t>(suffix.size()), [](char a, char b) {
                      return Lower(a) == Lower(b) ||
                             ((a == '/' || a == '\\') && (b == '/' || b == '\\'));
                    });
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && EndsWithNoCase(a, b);
}

}  // namespace

void SplitPathName(const std::string& path, std::string& folder, std::string& name) {
  const size_t cut = path.find_last_of("/\\:");
  if (cut == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = path.substr(0, cut + 1);
    name = path.substr(cut + 1);
  }
}

std::string PickLiteralMatch(const std::vector<std::string>& results, const std::string& name) {
  if (name.empty()) return {};
  for (const std::string& r : results) {
    std::string folder, last;
    SplitPathName(r, folder, last);
    if (EqualNoCase(last, name)) return r;
  }
  for (const std::string& r : results) {
    if (EndsWithNoCase(r, name)) return r;
  }
  return {};
}

bool CVFolderBoardFiles::ReadWhole(const std::string& name, std::vector<uint8_t>& out) {
  if (name.empty()) return false;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::path(root_) / name;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void CVFolderBoardFiles::FindFiles(const std::string& pattern, std::vector<std::string>& out) {
  std::string folder, namePattern;
  SplitPathName(pattern, folder, namePattern);
  const std::string suffix =
      namePattern.size() && namePattern[0] == '*' ? namePattern.substr(1) : namePattern;
  const bool whole = namePattern.empty() || namePattern[0] != '*';
  std::error_code ec;
  std::vector<std::string> found;
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    if (whole ? !EqualNoCase(file, namePattern) : !EndsWithNoCase(file, suffix)) continue;
    found.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
  }
  // Directory order differs between machines; sorted names keep every run the same.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
}
