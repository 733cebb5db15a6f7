#include "pulseserver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace marnock::ltc::testing {

namespace {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

bool PulseServer::missing() { return findProgram("pulseaudio").empty(); }

PulseServer::PulseServer(const std::string& sink, int rate) {
  const std::string program = findProgram("pulseaudio");
  if (program.empty()) return;
  std::string templ = (std::filesystem::temp_directory_path() / "marnock-pulse.XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) return;
  folder_ = templ;
  chmod(folder_.c_str(), 0700);
  socket_ = folder_ + "/native";

  const std::vector<std::string> args{
      program,
      "--daemonize=no",
      "-n",  // no default.pa: only the modules below
      "--exit-idle-time=-1",
      "--use-pid-file=no",
      "--log-target=file:" + folder_ + "/log",
      "-L",
      "module-null-sink sink_name=" + sink + " rate=" + std::to_string(rate) +
          " channels=1 format=s16le",
      "-L",
      "module-native-protocol-unix auth-anonymous=1 socket=" + socket_};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // The server's runtime and home folders are the test's own, so it meets no
  // other server and leaves nothing behind.
  std::vector<std::string> environment{"XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_,
                                       "XDG_CONFIG_HOME=" + folder_ + "/config",
                                       "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(socket_)) {
      ready_ = true;
      break;
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PulseServer::~PulseServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (!folder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
}

std::string PulseServer::log() const {
  std::ifstream file(folder_ + "/log");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace marnock::ltc::testing
