#pragma once
// A private PulseAudio server for a test: its own runtime folder, one null sink,
// anonymous access over its own socket. Stopped when the object goes.

#include <sys/types.h>

#include <string>

namespace marnock::ltc::testing {

class PulseServer {
 public:
  /// Starts pulseaudio with a null sink named sink at rate samples per second.
  PulseServer(const std::string& sink, int rate);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  /// True when no pulseaudio program is on PATH.
  static bool missing();
  /// True once the server answers on its socket.
  bool ready() const { return ready_; }
  /// The server string for pa_simple_new ("unix:/…/native").
  std::string server() const { return "unix:" + socket_; }
  /// What the server wrote, for a failure message.
  std::string log() const;

 private:
  std::string folder_;
  std::string socket_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace marnock::ltc::testing
