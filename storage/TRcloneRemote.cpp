// The rclone commands behind each operation, and what their results mean:
//   list      lsjson --files-only FOLDER        (exit 3: the folder is not there yet: empty)
//   stat      lsjson --stat [--hash-type T] OBJ (exit 3: no such object)
//   hashes    backend features FOLDER            ("Hashes" of its JSON)
//   read      cat --offset O --count C OBJ      (past the end some remotes give fewer bytes and
//                                               succeed, WebDAV fails with 416: both are checked
//                                               against the object's size)
//   upload    copyto --ignore-times FILE OBJ   (with a stats line every few seconds, so that a
//                                               long upload is never taken for a silent one)
//   local     hashsum T FILE                   (the local file's hash of the remote's type)
//   rename    moveto OBJ OBJ;  delete  deletefile OBJ
#include "storage/TRcloneRemote.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/ChildProcess.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/Translate.h"
#include "storage/RemoteError.h"

namespace salvor {

namespace {

// Cap on any rclone output collected in memory: 64 MiB.
constexpr size_t kMaxJson = 64 << 20;
// rclone's exit codes for a directory, and for a file, that is not found.
constexpr int kExitDirectoryNotFound = 3;
constexpr int kExitFileNotFound = 4;

// RCLONE_CONFIG is forwarded as --config only when it is set. Durations get an "s" suffix, so
// RetriesSleepSeconds 10 becomes "--retries-sleep 10s".
std::vector<std::string> CommonArgs(const TRcloneOptions& o) {
  std::vector<std::string> args;
  const std::string config = EnvironmentValue("RCLONE_CONFIG");
  if (!config.empty()) {
    args.push_back("--config");
    args.push_back(config);
  }
  // An encrypted configuration without its password in the environment fails, never prompts.
  args.push_back("--ask-password=false");
  for (const auto& [flag, value] :
       {std::pair<const char*, std::string>{"--retries", std::to_string(o.Retries)},
        {"--retries-sleep", std::to_string(o.RetriesSleepSeconds) + "s"},
        {"--low-level-retries", std::to_string(o.LowLevelRetries)},
        {"--contimeout", std::to_string(o.ConnectTimeoutSeconds) + "s"},
        {"--timeout", std::to_string(o.IoTimeoutSeconds) + "s"}}) {
    args.push_back(flag);
    args.push_back(value);
  }
  return args;
}

// Runs `rclone COMMAND [flags] [common flags] -- OPERANDS`.
TStreamResult RunRclone(const TRcloneOptions& options, const std::string& command,
                        const std::vector<std::string>& flags,
                        const std::vector<std::string>& operands, const TStreamSink& out) {
  // The order is command, its flags, common flags, then "--", so an operand that begins with '-'
  // is never read as a flag.
  std::vector<std::string> args = {command};
  args.insert(args.end(), flags.begin(), flags.end());
  const std::vector<std::string> common = CommonArgs(options);
  args.insert(args.end(), common.begin(), common.end());
  args.push_back("--");
  args.insert(args.end(), operands.begin(), operands.end());
  // The options' IdleTimeoutMs goes to RunProgramStreaming, and Reason turns a resulting timeout
  // into whole seconds.
  return RunProgramStreaming("rclone", args, out, {}, options.IdleTimeoutMs);
}

// A sink that keeps what comes in text, up to kMaxJson bytes.
TStreamSink Collect(std::string& text) {
  // The size is checked before appending, so text never grows past kMaxJson; the throw ends the
  // collection.
  return [&text](const char* data, size_t size) {
    if (text.size() + size > kMaxJson) throw TSalvorError(Tr("TRcloneRemote", "O rclone deu uma resposta grande demais."));
    text.append(data, size);
  };
}

// rclone's line without its "YYYY/MM/DD HH:MM:SS " prefix.
std::string WithoutTimestamp(std::string line) {
  // Only the separator positions are checked (4 and 7 '/', 10 ' ', 13 and 16 ':', 19 ' '), and
  // then 20 characters are dropped. A line no longer than the prefix is kept as it is.
  if (line.size() > 20 && line[4] == '/' && line[7] == '/' && line[10] == ' ' && line[13] == ':' &&
      line[16] == ':' && line[19] == ' ') {
    line.erase(0, 20);
  }
  return line;
}

// The line of rclone's error text that says what went wrong: the last error line, else the last
// line (stats lines are never error lines).
std::string RcloneMessage(const std::string& err) {
  // Each line is scanned and a later marked line replaces an earlier one, so the last error wins.
  std::string last_error;
  size_t start = 0;
  while (start < err.size()) {
    size_t end = err.find('\n', start);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(start, end - start);
    if (line.find("Failed to") != std::string::npos || line.find("ERROR") != std::string::npos ||
        line.find("CRITICAL") != std::string::npos ||
        line.find("Fatal error") != std::string::npos) {
      last_error = line;
    }
    start = end + 1;
  }
  // With no marked line, the last non-empty line stands in; the timestamp is stripped in both
  // cases.
  return WithoutTimestamp(last_error.empty() ? LastNonEmptyLine(err) : last_error);
}

// ASCII lowering for hash type names and hex digests, so comparisons ignore their case.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A relative local file is joined to the current directory, giving rclone a path that begins with
// '/'. Otherwise a relative name holding ':' could be taken by rclone for REMOTE:path.
std::string Absolute(const std::string& file) {
  return !file.empty() && file.front() == '/' ? file : JoinPath(CurrentDirectory(), file);
}

}  // namespace

TRcloneRemote::TRcloneRemote(TRcloneDestination destination, TRcloneOptions options)
    : destination_(std::move(destination)), options_(options) {}

bool TRcloneRemote::Present() { return !FindProgram("rclone").empty(); }

// Not tied to a destination, so it uses only the options given.
std::vector<std::string> TRcloneRemote::ListRemotes(const TRcloneOptions& options) {
  std::string out;
  const TStreamResult result = RunRclone(options, "listremotes", {}, {}, Collect(out));
  if (!result.Started) {
    throw TSalvorError(Tr("TRcloneRemote", "O rclone não está instalado (pacote rclone)."));
  }
  if (!result.Succeeded()) {
    throw TSalvorError(
        Fill(Tr("TRcloneRemote", "O rclone não deu a lista dos remotos: %1"),
             result.TimedOut ? Tr("TRcloneRemote", "não respondeu") : RcloneMessage(result.Err)));
  }
  // Each line like "casa:" becomes "casa": a trailing CR is dropped before the colon, and empty
  // lines are skipped.
  std::vector<std::string> names;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.back() == ':') line.pop_back();
    if (!line.empty()) names.push_back(line);
    start = end + 1;
  }
  return names;
}

// The command is split at the first "--". {"cat","--offset","0","--","casa:x"} gives command
// "cat", flags {"--offset","0"} and operands {"casa:x"}. Without "--" every argument after the
// command is a flag. args must not be empty.
TStreamResult TRcloneRemote::Run(const std::vector<std::string>& args,
                                 const TStreamSink& out) const {
  // args: the command, its flags, then "--" and the operands.
  const auto operands = std::find(args.begin(), args.end(), "--");
  return RunRclone(options_, args.front(), {args.begin() + 1, operands},
                   {operands == args.end() ? operands : operands + 1, args.end()}, out);
}

// Checks go in order: not started, timed out, rclone's own message, signal, exit code. The timeout
// is rounded up, so 1500 ms reads as 2 seconds.
std::string TRcloneRemote::Reason(const TStreamResult& result) const {
  if (!result.Started) return Tr("TRcloneRemote", "o rclone não está instalado (pacote rclone)");
  if (result.TimedOut) {
    return Fill(Tr("TRcloneRemote", "não respondeu durante %1 segundos"),
                (options_.IdleTimeoutMs + 999) / 1000);
  }
  const std::string message = RcloneMessage(result.Err);
  if (!message.empty()) return message;
  if (result.Signal != 0)
    return Fill(Tr("TRcloneRemote", "o rclone terminou pelo sinal %1"), result.Signal);
  return Fill(Tr("TRcloneRemote", "o rclone terminou com o código %1"), result.ExitCode);
}

// The pattern is marked with TrNoop at the caller and translated here. %1 is the destination and
// %2 the name; %3 is the reason, or %3 is other and %4 the reason. This always throws.
void TRcloneRemote::Fail(const char* pattern, const std::string& name, const TStreamResult& result,
                         const std::string& other) const {
  const std::string reason = Reason(result);
  const std::string text =
      other.empty() ? Fill(Tr("TRcloneRemote", pattern), destination_.Text(), name, reason)
                    : Fill(Tr("TRcloneRemote", pattern), destination_.Text(), name, other, reason);
  throw TRemoteError(text, destination_.Text(), name);
}

// The name must be one path component with no control characters, so ObjectPath stays inside the
// destination's folder.
void TRcloneRemote::CheckName(const std::string& name) const {
  bool valid = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f) valid = false;
  }
  if (!valid) {
    throw TRemoteError(Fill(Tr("TRcloneRemote", "Nome de objecto inválido no remoto %1: \"%2\"."),
                            destination_.Text(), name),
                       destination_.Text(), name);
  }
}

std::vector<TRemoteObject> TRcloneRemote::List() const {
  std::string out;
  const TStreamResult result = Run(
      {"lsjson", "--files-only", "--no-mimetype", "--no-modtime", "--", destination_.FolderPath()},
      Collect(out));
  // Exit 3 counts only when rclone really ran to the end: a folder not made yet lists as empty.
  if (result.Started && !result.TimedOut && result.ExitCode == kExitDirectoryNotFound) return {};
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível listar o remoto %1: %3"), "", result);
  }
  std::vector<TRemoteObject> objects;
  try {
    const nlohmann::json listed = nlohmann::json::parse(out);
    for (const auto& entry : listed) {
      // rclone gives a negative Size when it does not know it; that is refused rather than cast to
      // a huge unsigned value.
      if (entry.value("IsDir", false)) continue;
      const int64_t size = entry.at("Size").get<int64_t>();
      const std::string name = entry.at("Name").get<std::string>();
      if (size < 0) {
        throw TRemoteError(Fill(Tr("TRcloneRemote", "O remoto %1 não dá o tamanho de %2."),
                                destination_.Text(), name),
                           destination_.Text(), name);
      }
      objects.push_back({name, static_cast<uint64_t>(size)});
    }
  } catch (const nlohmann::json::exception&) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "O rclone deu uma resposta que não se entende ao listar o "
                               "remoto %1."),
                            destination_.Text()),
                       destination_.Text());
  }
  return objects;
}

std::optional<TRemoteObject> TRcloneRemote::StatWithHash(const std::string& name,
                                                         const std::string& hash_type,
                                                         std::string* hash) const {
  CheckName(name);
  std::vector<std::string> args = {"lsjson", "--stat", "--no-mimetype", "--no-modtime"};
  // Hashes are asked for only when a type is given, as Stat and CheckUpload with no hash type do
  // not.
  if (!hash_type.empty()) {
    args.insert(args.end(), {"--hash", "--hash-type", hash_type});
  }
  args.insert(args.end(), {"--", destination_.ObjectPath(name)});
  std::string out;
  const TStreamResult result = Run(args, Collect(out));
  // Exit 3 or 4 both mean no such object and give nullopt rather than an error.
  if (result.Started && !result.TimedOut &&
      (result.ExitCode == kExitDirectoryNotFound || result.ExitCode == kExitFileNotFound)) {
    return std::nullopt;
  }
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível consultar %2 no remoto %1: %3"), name, result);
  }
  try {
    const nlohmann::json entry = nlohmann::json::parse(out);
    if (entry.value("IsDir", false)) {
      throw TRemoteError(Fill(Tr("TRcloneRemote", "%2 no remoto %1 é uma pasta, não um ficheiro."),
                              destination_.Text(), name),
                         destination_.Text(), name);
    }
    const int64_t size = entry.at("Size").get<int64_t>();
    if (size < 0) {
      throw TRemoteError(Fill(Tr("TRcloneRemote", "O remoto %1 não dá o tamanho de %2."),
                              destination_.Text(), name),
                         destination_.Text(), name);
    }
    if (hash != nullptr) {
      // Cleared first, so "" afterwards means the remote gave no hash of this type.
      hash->clear();
      const auto hashes = entry.find("Hashes");
      if (hashes != entry.end() && hashes->is_object()) {
        const auto found = hashes->find(hash_type);
        if (found != hashes->end() && found->is_string()) *hash = Lower(found->get<std::string>());
      }
    }
    return TRemoteObject{name, static_cast<uint64_t>(size)};
  } catch (const nlohmann::json::exception&) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "O rclone deu uma resposta que não se entende sobre %2 "
                               "no remoto %1."),
                            destination_.Text(), name),
                       destination_.Text(), name);
  }
}

std::optional<TRemoteObject> TRcloneRemote::Stat(const std::string& name) const {
  return StatWithHash(name, "", nullptr);
}

// The cache is read under the mutex, but the lock is not held while rclone runs. Two callers may
// both ask; the last to finish stores its list. An empty list is cached too.
std::vector<std::string> TRcloneRemote::Hashes() const {
  {
    std::lock_guard<std::mutex> lock(hashes_mutex_);
    if (hashes_) return *hashes_;
  }
  std::string out;
  const TStreamResult result =
      Run({"backend", "features", "--", destination_.FolderPath()}, Collect(out));
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível saber o que o remoto %1 oferece: %3"), "",
         result);
  }
  std::vector<std::string> types;
  try {
    const nlohmann::json features = nlohmann::json::parse(out);
    const auto hashes = features.find("Hashes");
    if (hashes != features.end() && hashes->is_array()) {
      for (const auto& type : *hashes) {
        if (type.is_string()) types.push_back(Lower(type.get<std::string>()));
      }
    }
  } catch (const nlohmann::json::exception&) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "O rclone deu uma resposta que não se entende sobre o "
                               "remoto %1."),
                            destination_.Text()),
                       destination_.Text());
  }
  std::lock_guard<std::mutex> lock(hashes_mutex_);
  hashes_ = types;
  return types;
}

// A missing object throws; a remote without this hash type gives "".
std::string TRcloneRemote::HashOf(const std::string& name, const std::string& type) const {
  std::string hash;
  if (!StatWithHash(name, type, &hash)) {
    throw TRemoteError(Fill(Tr("TRcloneRemote", "O objecto %2 não existe no remoto %1."),
                            destination_.Text(), name),
                       destination_.Text(), name);
  }
  return hash;
}

void TRcloneRemote::ReadRange(const std::string& name, uint64_t offset, uint64_t count,
                              const TStreamSink& sink) const {
  CheckName(name);
  // A zero count returns before any name check reaches rclone.
  if (count == 0) return;
  const std::string remote = destination_.Text();
  // offset + count must fit in int64, and it is tested as count ≤ INT64_MAX - offset so the sum
  // itself cannot overflow.
  if (offset > static_cast<uint64_t>(INT64_MAX) ||
      count > static_cast<uint64_t>(INT64_MAX) - offset) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "Não foi possível ler %2 do remoto %1: posição fora do "
                               "alcance."),
                            remote, name),
                       remote, name);
  }
  uint64_t received = 0;
  const TStreamResult result =
      Run({"cat", "--offset", std::to_string(offset), "--count", std::to_string(count), "--",
           destination_.ObjectPath(name)},
          [&](const char* data, size_t size) {
            // received never exceeds count, so count - received cannot wrap; a remote giving extra
            // bytes is refused before the sink sees them.
            if (size > count - received) {
              throw TRemoteError(Fill(Tr("TRcloneRemote",
                                         "O remoto %1 deu mais bytes do que os pedidos "
                                         "ao ler %2."),
                                      remote, name),
                                 remote, name);
            }
            received += size;
            if (sink) sink(data, size);
          });
  // Success needs the exact count; a timeout is reported at once, without asking for the size.
  if (result.Succeeded() && received == count) return;
  if (result.TimedOut) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível ler %2 do remoto %1: %3"), name, result);
  }
  // Why fewer bytes came: the object's size tells a missing or short object from a failure.
  const std::optional<TRemoteObject> object = Stat(name);
  if (!object) {
    throw TRemoteError(
        Fill(Tr("TRcloneRemote", "O objecto %2 não existe no remoto %1."), remote, name), remote,
        name);
  }
  // For example, size 100 with offset 90 and count 20 gives 100 < 110, so the object is short. A
  // long enough object means rclone failed or stopped early, which the checks below tell apart.
  if (object->Size < offset + count) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "O objecto %2 do remoto %1 é mais curto do que devia: tem "
                               "%3 bytes, e foram pedidos %4 a partir de %5."),
                            remote, name, std::to_string(object->Size), std::to_string(count),
                            std::to_string(offset)),
                       remote, name);
  }
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível ler %2 do remoto %1: %3"), name, result);
  }
  throw TRemoteError(Fill(Tr("TRcloneRemote",
                             "A leitura de %2 do remoto %1 ficou incompleta: vieram %3 "
                             "de %4 bytes."),
                          remote, name, std::to_string(received), std::to_string(count)),
                     remote, name);
}

void TRcloneRemote::Upload(const std::string& local_file, const std::string& name) const {
  CheckName(name);
  const std::string local = Absolute(local_file);
  // The size is taken before sending, to compare with what the remote reports afterwards.
  const uint64_t size = static_cast<uint64_t>(FileSizeOf(local));
  const TStreamResult result =
      Run({"copyto", "--ignore-times", "--stats", "5s", "--stats-log-level", "NOTICE",
           "--stats-one-line", "--", local, destination_.ObjectPath(name)});
  if (!result.Succeeded()) {
    // Fail never returns, so the partly sent object is removed before it throws.
    DeleteQuietly(name);
    Fail(TrNoop("TRcloneRemote", "Não foi possível enviar %2 para o remoto %1: %3"), name, result);
  }
  try {
    CheckUpload(local, size, name);
  } catch (...) {
    DeleteQuietly(name);
    throw;
  }
}

void TRcloneRemote::CheckUpload(const std::string& local_file, uint64_t size,
                                const std::string& name) const {
  const std::string remote = destination_.Text();
  // A hash the local file can be given too: any of rclone's, the common ones first.
  const std::vector<std::string> types = Hashes();
  std::string type;
  // The first of md5, sha1, sha256 and crc32 that the remote offers is taken, else the remote's
  // first type, else none. With {"sha1","quickxor"} the choice is sha1.
  for (const char* preferred : {"md5", "sha1", "sha256", "crc32"}) {
    if (type.empty() && std::find(types.begin(), types.end(), preferred) != types.end()) {
      type = preferred;
    }
  }
  if (type.empty() && !types.empty()) type = types.front();

  std::string remote_hash;
  // With no type, StatWithHash asks for no hash and remote_hash stays "".
  const std::optional<TRemoteObject> object = StatWithHash(name, type, &remote_hash);
  if (!object) {
    throw TRemoteError(
        Fill(Tr("TRcloneRemote", "Depois de enviado, %2 não está no remoto %1."), remote, name),
        remote, name);
  }
  if (object->Size != size) {
    throw TRemoteError(Fill(Tr("TRcloneRemote",
                               "O envio de %2 para o remoto %1 não confere: o remoto tem "
                               "%3 bytes, o ficheiro local %4."),
                            remote, name, std::to_string(object->Size), std::to_string(size)),
                       remote, name);
  }
  if (!remote_hash.empty()) {
    std::string out;
    const TStreamResult result = Run({"hashsum", type, "--", local_file}, Collect(out));
    // hashsum prints the digest first, so the text up to the first blank is kept and lowered.
    const std::string local_hash = Lower(out.substr(0, out.find_first_of(" \t\n")));
    // If hashsum fails or prints nothing, the check falls through to reading the object back.
    if (result.Succeeded() && !local_hash.empty()) {
      if (local_hash != remote_hash) {
        throw TRemoteError(Fill(Tr("TRcloneRemote",
                                   "O envio de %2 para o remoto %1 não confere: o resumo "
                                   "%3 do remoto difere do do ficheiro local."),
                                remote, name, type),
                           remote, name);
      }
      return;
    }
  }
  // No hash to compare: the object read back and compared with the file.
  TByteFile file(local_file, TOpenMode::Read);
  std::vector<char> local(64 << 10);
  try {
    ReadBack(name, size, file, local);
  } catch (const TRemoteError& e) {
    // A TRemoteError about this object is reworded as a mismatched upload; any other error is
    // rethrown unchanged.
    if (e.Object() != name) throw;
    throw TRemoteError(Fill(Tr("TRcloneRemote", "O envio de %2 para o remoto %1 não confere: %3"),
                            remote, name, e.what()),
                       remote, name);
  }
}

void TRcloneRemote::ReadBack(const std::string& name, uint64_t size, TByteFile& file,
                             std::vector<char>& local) const {
  const std::string remote = destination_.Text();
  ReadRange(name, 0, size, [&](const char* data, size_t count) {
    while (count > 0) {
      // Each piece is at most local.size(), so the int32 cast cannot overflow; ReadExact makes the
      // local file keep pace with the remote bytes.
      const int32_t n = static_cast<int32_t>(std::min(count, local.size()));
      file.ReadExact(local.data(), n);
      if (std::memcmp(local.data(), data, static_cast<size_t>(n)) != 0) {
        throw TRemoteError(Fill(Tr("TRcloneRemote",
                                   "o que o remoto %1 devolve de %2 difere do ficheiro "
                                   "local."),
                                remote, name),
                           remote, name);
      }
      data += n;
      count -= static_cast<size_t>(n);
    }
  });
}

void TRcloneRemote::Rename(const std::string& from, const std::string& to) const {
  CheckName(from);
  CheckName(to);
  // Equal names need no rclone call. The four-place Fail below puts to in %3 and the reason in %4.
  if (from == to) return;
  const TStreamResult result =
      Run({"moveto", "--", destination_.ObjectPath(from), destination_.ObjectPath(to)});
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível mudar o nome de %2 para %3 no remoto %1: %4"),
         from, result, to);
  }
}

void TRcloneRemote::Delete(const std::string& name) const {
  // Asked first: rclone takes a missing object for a failure, and tries again before saying so.
  if (!Stat(name)) return;
  // Stat above throws on its own failures, so this runs only for an object that exists.
  const TStreamResult result = Run({"deletefile", "--", destination_.ObjectPath(name)});
  if (!result.Succeeded()) {
    Fail(TrNoop("TRcloneRemote", "Não foi possível apagar %2 do remoto %1: %3"), name, result);
  }
}

// Used while another failure is under way, so that failure, not one from the delete, is what the
// caller sees.
void TRcloneRemote::DeleteQuietly(const std::string& name) const {
  try {
    Delete(name);
  } catch (const std::exception&) {
    // What could not be deleted is left to the clean-up of the next run.
  }
}

}  // namespace salvor
