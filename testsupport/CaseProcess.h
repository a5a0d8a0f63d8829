#pragma once
// Runs the current GoogleTest case again in a process of its own, started
// through a wrapper command: setpriv to an unprivileged user, or unshare into
// a mount namespace of its own. The repeated process sees
// NEWSPAPER_CASE_PROCESS and runs the case's body; the first one waits for it.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

inline constexpr const char* kCaseProcessVariable = "NEWSPAPER_CASE_PROCESS";

// The unprivileged user the tests run as where root would pass every check.
inline constexpr const char* kNobodyId = "65534";

// True inside the repeated process.
inline bool InCaseProcess() { return std::getenv(kCaseProcessVariable) != nullptr; }

// The exit status of the case run again through `wrapper` (its output goes
// to this process's output), or -1 when it could not be started.
inline int RunCaseThrough(std::vector<std::string> wrapper) {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  char self[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (info == nullptr || length <= 0) return -1;
  wrapper.push_back(std::string(self, static_cast<std::size_t>(length)));
  wrapper.push_back(std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name());

  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
  environment.push_back(std::string(kCaseProcessVariable) + "=1");
  std::vector<char*> argv, envp;
  for (std::string& arg : wrapper) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// As the unprivileged user, whom permissions stop as they stop a user; as
// that user already when this process is not root.
inline int RunCaseUnprivileged() {
  if (geteuid() != 0) return RunCaseThrough({"env"});
  return RunCaseThrough({"setpriv", std::string("--reuid=") + kNobodyId, std::string("--regid=") + kNobodyId,
                         "--clear-groups", "--"});
}

// In a mount namespace of its own, where the case may mount over any folder
// (as the namespace's root) without the rest of the system seeing it.
inline int RunCaseInOwnMounts() {
  if (geteuid() == 0) return RunCaseThrough({"unshare", "--mount", "--propagation", "private", "--"});
  return RunCaseThrough({"unshare", "--map-root-user", "--mount", "--propagation", "private", "--"});
}

}  // namespace testsupport
