/*
 * Implements the shared test helpers: a temporary directory made with mkdtemp and removed
 * recursively, whole-file reads and writes that throw on failure, sorted directory listings, a
 * little-endian integer reader, and a runner for salvor-cli. RunCli builds on the others: it
 * writes the input into its own TTempDir before forking, and reads the output files only after
 * waitpid has returned.
 */
#include "tests/support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace salvor::test {

TTempDir::TTempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp rewrites the six X's in place, so the template is
  // copied into a writable, null-terminated buffer.
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/salvor-test-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // Make everything removable again (tests may leave read-only files and directories).
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Adding owner permissions lets remove_all empty read-only directories. Links are skipped
    // because permissions would follow them to their targets. Errors only end the walk, so the
    // destructor never throws.
    if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

std::string TTempDir::operator/(const std::string& relative) const {
  return path_ + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) {
  std::error_code ec;
  // symlink_status makes a dangling link count as existing.
  return fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  // A missing or unreadable directory gives an empty list, because the error code absorbs the
  // failure.
  for (const auto& e : fs::directory_iterator(path, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> FilesBelow(const std::string& root) {
  std::vector<std::string> files;
  // Unlike ListDir, this throws when root cannot be walked.
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

int32_t ReadInt32At(const std::string& bytes, size_t offset) {
  if (offset + 4 > bytes.size()) throw std::out_of_range("ReadInt32At");
  uint32_t v = 0;
  // The loop runs from the high byte down; for example, bytes 01 02 00 00 give 0x201 = 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
  return static_cast<int32_t>(v);
}

TRunResult RunCli(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::string>& env) {
  TTempDir io;
  const std::string in_path = io / "in", out_path = io / "out", err_path = io / "err";
  WriteFile(in_path, input);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    FILE* fin = freopen(in_path.c_str(), "rb", stdin);
    FILE* fout = freopen(out_path.c_str(), "wb", stdout);
    FILE* ferr = freopen(err_path.c_str(), "wb", stderr);
    if (!fin || !fout || !ferr) _exit(127);
    // The strings in env stay alive in the child until execv, so the pointers that putenv keeps
    // remain valid.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    std::string prog = SALVOR_CLI_PATH;
    argv.push_back(prog.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(prog.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  TRunResult r;
  // A child ended by a signal reports 128 plus the signal number, so SIGKILL gives 137.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

}  // namespace salvor::test
