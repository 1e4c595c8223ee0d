#pragma once
// ser2net, Debian's network serial server, started by a test (or the benchmark) with
// a configuration of its own, on free loopback ports, in front of a device such as a
// simulated line's pseudo-terminal; stopped with SIGTERM when done. Three accepters
// on the one device, used one at a time: raw TCP (socket://), Telnet with the com
// port option (rfc2217://), and Telnet without it (a server that refuses the option).
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class Ser2netServer {
 public:
  Ser2netServer() {
    char dir[] = "/tmp/korvex88-ser2net-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
  }
  ~Ser2netServer() {
    Stop();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The program, from the PATH or where Debian puts it.
  static std::string Program() {
    for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
      const std::string path = std::string(dir) + "/ser2net";
      if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
  }

  // A TCP port on the loopback that nothing listens on now.
  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
      port = ntohs(a.sin_port);
    close(fd);
    return port;
  }

  // Starts it in front of `device` (the ports are kept across a Stop and a Start);
  // returns once it listens on all three.
  bool Start(const std::string& device, std::string* why) {
    if (rawPort_ == 0) {
      rawPort_ = FreePort();
      rfc2217Port_ = FreePort();
      telnetPort_ = FreePort();
    }
    const std::string program = Program();
    if (program.empty()) {
      *why = "ser2net is not installed (scripts/install-packages installs it)";
      return false;
    }
    const std::string config = dir_ + "/ser2net.yaml";
    {
      std::ofstream out(config);
      auto connection = [&](const char* name, const std::string& accepter) {
        out << "connection: &" << name << "\n"
            << "  accepter: " << accepter << "\n"
            << "  connector: serialdev," << device << ",9600n81,local\n"
            << "  options:\n    kickolduser: true\n";
      };
      connection("raw", "tcp,127.0.0.1," + std::to_string(rawPort_));
      connection("rfc2217", "telnet(rfc2217),tcp,127.0.0.1," + std::to_string(rfc2217Port_));
      connection("telnet", "telnet,tcp,127.0.0.1," + std::to_string(telnetPort_));
    }
    const std::string log = dir_ + "/ser2net.log";
    std::vector<std::string> args = {program, "-n", "-u", "-c", config, "-P", dir_ + "/ser2net.pid"};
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
      *why = "ser2net did not start";
      return false;
    }
    // Listening is seen in the kernel's table: a connection made only to look would
    // open the device, and the next one could come while ser2net still closes it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (Listening(rawPort_) && Listening(rfc2217Port_) && Listening(telnetPort_)) return true;
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *why = "ser2net ended: " + Log();
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    *why = "ser2net does not listen: " + Log();
    return false;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::string SocketName() const { return "socket://127.0.0.1:" + std::to_string(rawPort_); }
  std::string Rfc2217Name() const { return "rfc2217://127.0.0.1:" + std::to_string(rfc2217Port_); }
  // Telnet without the com port option, named as an rfc2217:// port.
  std::string TelnetOnlyName() const { return "rfc2217://127.0.0.1:" + std::to_string(telnetPort_); }
  int RawPort() const { return rawPort_; }
  int Rfc2217Port() const { return rfc2217Port_; }

  std::string Log() const {
    std::ifstream in(dir_ + "/ser2net.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  static bool Listening(int port) {
    std::ifstream tcp("/proc/net/tcp");
    char local[16];
    std::snprintf(local, sizeof local, ":%04X", port);
    for (std::string line; std::getline(tcp, line);) {
      std::istringstream fields(line);
      std::string slot, address, remote, state;
      fields >> slot >> address >> remote >> state;
      if (address.size() > 5 && address.compare(address.size() - 5, 5, local) == 0 && state == "0A") return true;
    }
    return false;
  }

  std::string dir_;
  pid_t pid_ = -1;
  int rawPort_ = 0, rfc2217Port_ = 0, telnetPort_ = 0;
};
