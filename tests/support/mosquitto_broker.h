#pragma once
// Debian's mosquitto broker, started by a test with a configuration of its own on a
// free loopback port, anonymous clients allowed and nothing kept on disk; killed when
// the test says so (and restarted on the same port) or at its end. mosquitto_sub and
// mosquitto_pub, Debian's mosquitto-clients, are the other client.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ser2net_server.h"

class MosquittoBroker {
 public:
  MosquittoBroker() {
    char dir[] = "/tmp/korvex88-mosquitto-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~MosquittoBroker() {
    Kill();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  static std::string Program() {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
      const std::string path = std::string(dir) + "/mosquitto";
      if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
  }

  // From the next start on, only this user is let in (mosquitto_passwd writes the file).
  bool RequirePassword(const std::string& user, const std::string& password) {
    passwordFile_ = dir_ + "/passwords";
    const std::string command = "mosquitto_passwd -b -c '" + passwordFile_ + "' '" + user + "' '" + password + "'";
    if (std::system(command.c_str()) != 0) return false;
    // Started by root, the broker reads it as its own user, "mosquitto".
    std::filesystem::permissions(dir_, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::permissions(passwordFile_, std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    return true;
  }

  // Starts it (on the port of the last start, if any); returns once it listens.
  bool Start(std::string* why) {
    if (port_ == 0) port_ = Ser2netServer::FreePort();
    const std::string program = Program();
    if (program.empty()) {
      *why = "mosquitto is not installed (scripts/install-packages installs it)";
      return false;
    }
    const std::string config = dir_ + "/mosquitto.conf";
    {
      std::ofstream out(config);
      out << "listener " << port_ << " 127.0.0.1\n"
          << "persistence false\n"
          << "log_dest stderr\n";
      if (passwordFile_.empty()) out << "allow_anonymous true\n";
      else out << "allow_anonymous false\npassword_file " << passwordFile_ << "\n";
    }
    const std::string log = dir_ + "/mosquitto.log";
    std::vector<std::string> args = {program, "-c", config};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      *why = "mosquitto did not start";
      return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (Log().find("running") != std::string::npos) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *why = "mosquitto ended: " + Log();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    *why = "mosquitto does not listen: " + Log();
    return false;
  }

  // Ends it at once, as a crash or a power cut would: no client is told.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  int Port() const { return port_; }
  // The running broker's process (-1 when it is not running), for its CPU time.
  pid_t Pid() const { return pid_; }

  std::string Log() const {
    std::ifstream in(dir_ + "/mosquitto.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string dir_;
  std::string passwordFile_;
  pid_t pid_ = -1;
  int port_ = 0;
};
