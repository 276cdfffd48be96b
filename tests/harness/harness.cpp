#include "harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "console/console.h"

namespace e2e {
namespace fs = std::filesystem;

namespace {

// The scratch root, made on first use and removed when the test process ends
// (kept when SOLIDSPEC_KEEP_E2E is set).
struct ScratchRoot {
  fs::path path;
  pid_t owner = getpid();  // a forked child that exits leaves the root alone
  ScratchRoot() {
    std::string tmpl = (fs::temp_directory_path() / "solidspec-e2e-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~ScratchRoot() {
    if (getpid() == owner && std::getenv("SOLIDSPEC_KEEP_E2E") == nullptr) {
      std::error_code ec;
      fs::remove_all(path, ec);
    }
  }
};

const fs::path& Root() {
  static ScratchRoot root;
  return root.path;
}

}  // namespace

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path BinDir() {
  if (const char* d = std::getenv("SOLIDSPEC_BIN")) return d;
  return SOLIDSPEC_BIN_DIR;
}

std::string BuiltFonts() { return (BinDir() / "*.FON").string(); }

std::string Unix(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

void WriteFile(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string Result::RawFile(const std::string& name) const {
  fs::path p = dir / name;
  if (!fs::exists(p)) return "";
  return ReadFile(p);
}

std::string Result::File(const std::string& name) const { return Unix(RawFile(name)); }

bool Result::Exists(const std::string& name) const { return fs::exists(dir / name); }

namespace {

// Runs CHILD in a forked process whose current directory is DIR, whose stdin
// holds INPUT and whose stdout and stderr are captured beside DIR; kills it
// after TIMEOUT. CHILD never returns.
Result Spawn(const fs::path& dir, const std::string& input, std::chrono::seconds timeout,
             const std::function<void()>& child) {
  Result r;
  r.dir = dir;
  // The standard streams live beside the run's directory, not in it.
  const fs::path io = dir.string() + ".io";
  fs::create_directories(io);
  const std::string in_path = (io / "stdin").string(), out_path = (io / "stdout").string(),
                    err_path = (io / "stderr").string();
  WriteFile(in_path, input);
  std::fflush(stdout);
  std::fflush(stderr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setpgid(0, 0);
    child();
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) break;
    if (got < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!r.timed_out && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = ReadFile(out_path);
  r.err = ReadFile(err_path);
  return r;
}

}  // namespace

Result ExecuteIn(const fs::path& dir, const Run& run) {
  fs::create_directories(dir);
  for (const auto& [name, text] : run.files) WriteFile(dir / name, text);

  // A bare name is a program of the suite; a path is used as it is.
  fs::path exe =
      run.program.find('/') == std::string::npos ? BinDir() / run.program : fs::path(run.program);
  std::vector<std::string> argv_s{exe.string()};
  argv_s.insert(argv_s.end(), run.args.begin(), run.args.end());
  std::vector<std::string> env_s;
  const char* path = std::getenv("PATH");
  env_s.push_back(std::string("PATH=") + (path ? path : "/usr/bin:/bin"));
  env_s.push_back("HOME=" + dir.string());
  env_s.push_back("LANG=C");
  for (const auto& [k, v] : run.env) env_s.push_back(k + "=" + v);

  return Spawn(dir, run.input, run.timeout, [&] {
    std::vector<char*> argv, envp;
    for (auto& s : argv_s) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : env_s) envp.push_back(s.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
  });
}

Result RunInChild(const fs::path& dir, const std::string& input, const std::function<void()>& body,
                  std::chrono::seconds timeout) {
  fs::create_directories(dir);
  con::EndLine();
  return Spawn(dir, input, timeout, [&] {
    // Each child is a run of its own: a failure noted by the test process
    // before it does not count.
    con::ClearFailure();
    body();
    con::Exit();
  });
}

// One count for every directory made, so that a scratch directory and a
// run's directory never share a name.
namespace {
int NextDirNumber() {
  static int counter = 0;
  return ++counter;
}
}  // namespace

fs::path ScratchDir(const std::string& name) {
  fs::path dir = Root() / (name + "-" + std::to_string(NextDirNumber()));
  fs::create_directories(dir);
  return dir;
}

void KeepPixels() {
  static const fs::path dir = ScratchDir("pixels");
  ::setenv("SOLIDSPEC_SNAPSHOTS", dir.c_str(), 1);
}

Result Execute(const Run& run) {
  fs::path dir =
      Root() / (fs::path(run.program).filename().string() + "-" + std::to_string(NextDirNumber()));
  return ExecuteIn(dir, run);
}

}  // namespace e2e
