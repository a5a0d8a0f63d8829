#pragma once
// A writer of the sheet in a process of its own, for the save's tests: the
// test drives it through its stdin and reads its answers from its stdout.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace report::testing {

// A writer of the sheet (SheetFileChild) with the shims in `preload` (a
// colon-separated list, or empty) and `variables` in its environment, and
// pipes to its stdin and stdout.
class Child {
 public:
  // `preload` may be nullptr: no shim.
  Child(const std::vector<std::string>& args, const char* preload)
      : Child(args, preload != nullptr ? std::string(preload) : std::string()) {}
  Child(const std::vector<std::string>& args, const std::string& preload,
        const std::vector<std::string>& variables = {}) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<std::string> environment = variables;
    std::string asan = "ASAN_OPTIONS=verify_asan_link_order=0";
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string entry = *variable;
      if (entry.starts_with("ASAN_OPTIONS=")) {
        asan = entry + ":verify_asan_link_order=0";
      } else if (!entry.starts_with("LD_PRELOAD=")) {
        environment.push_back(entry);
      }
    }
    environment.push_back(asan);
    if (!preload.empty()) environment.push_back("LD_PRELOAD=" + preload);
    std::vector<char*> envp, argv;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argsCopy = args;
    std::string program = SHEET_FILE_CHILD;
    argv.push_back(program.data());
    for (std::string& arg : argsCopy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~Child() {
    if (stdin_ >= 0) close(stdin_);
    if (stdout_ >= 0) close(stdout_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  void Send(const std::string& line) { (void)!write(stdin_, line.data(), line.size()); }
  std::string ReadLine() {
    std::string line;
    char c;
    while (read(stdout_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  void Kill() { kill(pid_, SIGKILL); }
  // Ends the child's stdin first: a child that holds its sheet until then
  // lets go and ends.
  int Wait() {
    if (stdin_ >= 0) close(std::exchange(stdin_, -1));
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
};

}  // namespace report::testing
