#pragma once
// ffmpeg's own decoding of every frame of a video, as RGB0 pictures at the video's size,
// to tell which frame a rendered picture is.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace marnock::testing {

class ReferenceFrames {
 public:
  /// Decodes path with the ffmpeg program (MARNOCK_FFMPEG) into width × height RGB0.
  ReferenceFrames(const std::string& path, int width, int height) : width_(width), height_(height) {
    const std::string command = std::string(MARNOCK_FFMPEG) +
                                " -hide_banner -loglevel error -nostdin -i '" + path +
                                "' -an -f rawvideo -pix_fmt rgb0 -";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return;
    std::vector<uint8_t> chunk(1 << 16);
    for (;;) {
      const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe);
      if (got == 0) break;
      bytes_.insert(bytes_.end(), chunk.begin(), chunk.begin() + static_cast<long>(got));
    }
    pclose(pipe);
  }

  int64_t count() const { return static_cast<int64_t>(bytes_.size() / frameBytes()); }

  /// The mean difference per colour channel between frame k and a rendered RGB0 picture.
  double difference(int64_t k, const uint8_t* picture, std::size_t stride) const {
    const uint8_t* frame = bytes_.data() + static_cast<std::size_t>(k) * frameBytes();
    uint64_t sum = 0;
    for (int y = 0; y < height_; ++y) {
      const uint8_t* a = frame + static_cast<std::size_t>(y) * width_ * 4;
      const uint8_t* b = picture + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < width_ * 4; x += 4) {
        for (int c = 0; c < 3; ++c) sum += static_cast<uint64_t>(std::abs(a[x + c] - b[x + c]));
      }
    }
    return static_cast<double>(sum) / (3.0 * width_ * height_);
  }

  /// The frame the picture is closest to.
  int64_t bestMatch(const uint8_t* picture, std::size_t stride) const {
    int64_t best = -1;
    double least = 1e9;
    for (int64_t k = 0; k < count(); ++k) {
      const double d = difference(k, picture, stride);
      if (d < least) {
        least = d;
        best = k;
      }
    }
    return best;
  }

 private:
  std::size_t frameBytes() const { return static_cast<std::size_t>(width_) * height_ * 4; }

  int width_;
  int height_;
  std::vector<uint8_t> bytes_;
};

}  // namespace marnock::testing
