#pragma once
// The video the player's benchmarks play: 10 s of 1280 × 720 H.264 (a keyframe every 25
// frames) at 25 fps with a 440 Hz tone, time code from 10:00:00:00, made by ffmpeg in the
// temporary folder under name at the first call.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace marnock::bench {

inline std::string makeBenchVideo(const char* name) {
  const std::string file = (std::filesystem::temp_directory_path() / name).string();
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
      "testsrc2=size=1280x720:rate=25:duration=10 -f lavfi -i "
      "sine=frequency=440:sample_rate=48000:duration=10 -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv420p -g 25 -c:a aac -timecode 10:00:00:00 '" +
      file + "'";
  if (std::system(command.c_str()) != 0) std::abort();
  return file;
}

}  // namespace marnock::bench
