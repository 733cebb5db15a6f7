#include "media/probe.h"

#include <core/timecode.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace marnock {
namespace {

/// Closes the input whatever way the probe leaves.
struct InputCloser {
  AVFormatContext* context = nullptr;
  ~InputCloser() {
    if (context != nullptr) avformat_close_input(&context);
  }
};

const char* tag(const AVDictionary* tags, const char* key) {
  const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
  return entry != nullptr && entry->value != nullptr && entry->value[0] != '\0' ? entry->value
                                                                                : nullptr;
}

/// The first of the keys found on the video stream, then the other streams, then the file.
std::string findTag(const AVFormatContext& file, const AVStream& video,
                    std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (const char* value = tag(video.metadata, key)) return value;
  }
  for (unsigned i = 0; i < file.nb_streams; ++i) {
    for (const char* key : keys) {
      if (const char* value = tag(file.streams[i]->metadata, key)) return value;
    }
  }
  for (const char* key : keys) {
    if (const char* value = tag(file.metadata, key)) return value;
  }
  return {};
}

std::string baseNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

AVRational videoRate(const AVStream& video) {
  if (video.avg_frame_rate.num > 0 && video.avg_frame_rate.den > 0) return video.avg_frame_rate;
  if (video.r_frame_rate.num > 0 && video.r_frame_rate.den > 0) return video.r_frame_rate;
  return {0, 1};
}

int64_t durationInFrames(const AVFormatContext& file, const AVStream& video, AVRational rate) {
  if (video.nb_frames > 0) return video.nb_frames;
  const double fps = av_q2d(rate);
  if (video.duration > 0 && video.duration != AV_NOPTS_VALUE)
    return std::llround(static_cast<double>(video.duration) * av_q2d(video.time_base) * fps);
  if (file.duration > 0 && file.duration != AV_NOPTS_VALUE)
    return std::llround(static_cast<double>(file.duration) / AV_TIME_BASE * fps);
  return 0;
}

/// After a failed open: whether the file's first bytes are those of a media container (a
/// video cut short or damaged) rather than something else under a video's name.
bool looksLikeMedia(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return true;  // unreadable: told as damaged
  std::array<unsigned char, 4096 + AVPROBE_PADDING_SIZE> head{};
  const std::size_t got = std::fread(head.data(), 1, 4096, file);
  std::fclose(file);
  AVProbeData probe{};
  probe.filename = "";
  probe.buf = head.data();
  probe.buf_size = static_cast<int>(got);
  int score = 0;
  const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
  // The text readers (tty and the like) take almost anything at the lowest scores.
  return format != nullptr && score > AVPROBE_SCORE_EXTENSION;
}

}  // namespace

std::optional<FrameRate> frameRateOfVideo(int32_t num, int32_t den, bool dropFrame) noexcept {
  if (num <= 0 || den <= 0) return std::nullopt;
  const double fps = static_cast<double>(num) / den;
  const auto timebase = static_cast<int>(std::lround(fps));
  if (timebase <= 0) return std::nullopt;
  // Within a thousandth of a frame of either the whole rate or its 1000/1001 form.
  constexpr double kNear = 0.001;
  if (std::fabs(fps - timebase) < kNear) return frameRateOf(timebase, false, dropFrame);
  const int ntscBase = static_cast<int>(std::lround(fps * 1001.0 / 1000.0));
  if (std::fabs(fps - ntscBase * 1000.0 / 1001.0) < kNear)
    return frameRateOf(ntscBase, true, dropFrame);
  return std::nullopt;
}

ProbeResult probeVideo(const std::string& path) noexcept {
  ProbeResult result;
  av_log_set_level(AV_LOG_QUIET);
  InputCloser input;
  if (avformat_open_input(&input.context, path.c_str(), nullptr, nullptr) < 0) {
    input.context = nullptr;
    if (!looksLikeMedia(path)) result.outcome = ProbeOutcome::NotVideo;
    return result;  // Damaged
  }
  if (avformat_find_stream_info(input.context, nullptr) < 0) return result;
  const AVFormatContext& file = *input.context;

  const AVStream* video = nullptr;
  for (unsigned i = 0; i < file.nb_streams; ++i) {
    const AVStream* stream = file.streams[i];
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) result.info.hasAudio = true;
    // A cover picture is no video.
    if (video == nullptr && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
        (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
      video = stream;
  }
  if (video == nullptr) {
    result.outcome = ProbeOutcome::NotVideo;
    return result;
  }
  // A video stream with no decodable picture size is what a cut-off file leaves.
  if (video->codecpar->width <= 0 || video->codecpar->height <= 0) return result;

  VideoInfo& info = result.info;
  info.width = video->codecpar->width;
  info.height = video->codecpar->height;
  const AVRational rate = videoRate(*video);
  info.rateNumerator = rate.num;
  info.rateDenominator = rate.den;
  info.reel = findTag(file, *video, {"reel_name", "tape_name", "tapename", "reel"});
  if (info.reel.empty()) info.reel = baseNameOf(path);
  info.durationFrames = durationInFrames(file, *video, rate);
  info.timeCodeText = findTag(file, *video, {"timecode"});
  if (video->nb_frames <= 0 && info.durationFrames <= 0) return result;  // Damaged

  const bool dropFrame = info.timeCodeText.find_first_of(";.,") != std::string::npos;
  const std::optional<FrameRate> frameRate = frameRateOfVideo(rate.num, rate.den, dropFrame);
  if (!frameRate) {
    result.outcome = ProbeOutcome::UnknownRate;
    return result;
  }
  info.rate = *frameRate;
  if (info.timeCodeText.empty()) {
    result.outcome = ProbeOutcome::NoTimeCode;
    return result;
  }
  const std::optional<int32_t> start = readTimeCode(info.timeCodeText, info.rate);
  if (!start) {
    // A time code this rate cannot hold (frames beyond its timebase) is no time code.
    info.timeCodeText.clear();
    result.outcome = ProbeOutcome::NoTimeCode;
    return result;
  }
  info.startFrame = *start;
  result.outcome = ProbeOutcome::Ok;
  return result;
}

}  // namespace marnock
