#include "media/player.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marnock {

struct Player::Engine {
  explicit Engine(PlayerOptions o) : options(std::move(o)) {}
  ~Engine() { destroy(); }

  PlayerOptions options;
  mpv_handle* mpv = nullptr;
  mpv_render_context* render = nullptr;

  std::mutex wakeLock;
  std::function<void()> wakeUp;
  std::atomic<bool> frameWaiting{false};

  ProbeOutcome probe = ProbeOutcome::Damaged;
  VideoInfo info;
  std::string path;
  bool open = false;
  bool loaded = false;
  bool seeking = false;
  int pending = 0;
  bool paused = true;
  int shuttle = 0;
  bool shown = false;
  int64_t index = -1;
  /// The index the moves told so far lead to, while they are on their way.
  std::optional<int64_t> target;
  /// The index a frame step on its way leads to, and the steps told after it (forward
  /// positive), each sent once the one before has shown its frame.
  std::optional<int64_t> stepTo;
  int64_t queuedSteps = 0;
  /// A file is loading: its first picture is stamped once mpv says it plays.
  bool loading = false;
  bool stampWanted = false;
  int32_t lastWidth = 0;
  int32_t lastHeight = 0;

  static void onWake(void* self) {
    auto* engine = static_cast<Engine*>(self);
    std::lock_guard guard(engine->wakeLock);
    if (engine->wakeUp) engine->wakeUp();
  }
  static void onFrame(void* self) {
    static_cast<Engine*>(self)->frameWaiting.store(true);
    onWake(self);
  }

  bool start() {
    if (mpv != nullptr) return true;
    // mpv reads numbers the C way and refuses to start under another numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    mpv = mpv_create();
    if (mpv == nullptr) return false;
    const std::pair<const char*, const char*> settings[] = {
        {"config", "no"},
        {"terminal", std::getenv("MARNOCK_MPV_LOG") ? "yes" : "no"},
        {"msg-level", std::getenv("MARNOCK_MPV_LOG") ? "all=v" : "all=no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"vo", "libmpv"},
        {"ao", options.audioOutput.c_str()},
        {"hwdec", "no"},
        {"idle", "yes"},
        {"keep-open", "always"},
        {"pause", "yes"},
        {"hr-seek", "yes"},
        {"hr-seek-framedrop", "no"},
        {"audio-display", "no"},
        // A picture is handed over when it is due, not ahead of it: mpv's position then
        // stays on the picture handed over until it is rendered.
        {"video-timing-offset", "0"},
        {"demuxer-max-back-bytes", "64MiB"},
    };
    for (const auto& [name, value] : settings) mpv_set_option_string(mpv, name, value);
    if (mpv_initialize(mpv) < 0) {
      destroy();
      return false;
    }
    char sw[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, sw},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&render, mpv, params) < 0) {
      render = nullptr;
      destroy();
      return false;
    }
    mpv_set_wakeup_callback(mpv, &Engine::onWake, this);
    mpv_render_context_set_update_callback(render, &Engine::onFrame, this);
    return true;
  }

  void destroy() {
    if (render != nullptr) {
      mpv_render_context_set_update_callback(render, nullptr, nullptr);
      mpv_render_context_free(render);
      render = nullptr;
    }
    if (mpv != nullptr) {
      mpv_set_wakeup_callback(mpv, nullptr, nullptr);
      mpv_terminate_destroy(mpv);
      mpv = nullptr;
    }
  }

  void command(std::initializer_list<const char*> words) {
    if (mpv == nullptr) return;
    const char* argv[8] = {};
    std::size_t n = 0;
    for (const char* word : words) {
      if (n + 1 < std::size(argv)) argv[n++] = word;
    }
    if (mpv_command_async(mpv, 0, argv) >= 0) ++pending;
  }
  void set(const char* name, const char* value) {
    if (mpv == nullptr) return;
    char* text = const_cast<char*>(value);
    if (mpv_set_property_async(mpv, 0, name, MPV_FORMAT_STRING, &text) >= 0) ++pending;
  }

  double rate() const {
    return static_cast<double>(info.rateNumerator) / std::max(1, info.rateDenominator);
  }
  int64_t lastIndex() const { return std::max<int64_t>(0, info.durationFrames - 1); }
  /// The index where the moves told so far lead.
  int64_t base() const { return target.value_or(std::max<int64_t>(0, index)); }

  std::optional<int64_t> positionIndex() {
    double seconds = 0;
    if (mpv == nullptr || mpv_get_property(mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
      return std::nullopt;
    return std::max<int64_t>(0, std::llround(seconds * rate()));
  }

  void leaveShuttle() {
    if (shuttle > 0) set("speed", "1");
    shuttle = 0;
  }

  // Back shuttle: mpv stays paused and is sent exact seeks back, each once the one before
  // has shown its frame, to where the clock says speed × real time has led (at least a
  // frame a seek); silent. mpv's own backward playback was left aside: in this libmpv it
  // took seconds to start from the end of a file and its positions ran below zero.
  std::chrono::steady_clock::time_point backFrom;
  int64_t backFromIndex = 0;

  void startBack(int speed) {
    if (shuttle > 0) set("speed", "1");
    if (!paused) set("pause", "yes");
    paused = true;
    stepTo.reset();
    queuedSteps = 0;
    backFromIndex = base();
    backFrom = std::chrono::steady_clock::now();
    shuttle = -speed;
    nextBack();
  }
  void nextBack() {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - backFrom).count();
    const int64_t here = base();
    int64_t to = backFromIndex - std::llround(seconds * -shuttle * rate());
    to = std::clamp<int64_t>(std::min(to, here - 1), 0, lastIndex());
    if (here <= 0) {
      shuttle = 0;  // at the first frame: the shuttle ends there, paused
      return;
    }
    sendSeek(to);
  }
  void sendSeek(int64_t to) {
    // The frame's own start time: mpv's exact seek shows the frame that starts there.
    char seconds[48];
    std::snprintf(seconds, sizeof seconds, "%.6f",
                  static_cast<double>(to) * info.rateDenominator / info.rateNumerator);
    command({"seek", seconds, "absolute+exact"});
    target = to;
    // On its way from now: mpv may give the target as the position before the picture is
    // there, so no picture is stamped until the seek has ended (its playback restart).
    seeking = true;
  }
  void startPlaying() {
    sureIndex = -1;
    target.reset();
    stepTo.reset();
    queuedSteps = 0;
    paused = false;
    set("pause", "no");
  }
  void holdStill() {
    sureIndex = -1;
    leaveShuttle();
    if (!paused) set("pause", "yes");
    paused = true;
  }

  void seekTo(int64_t to) {
    if (!open) return;
    to = std::clamp<int64_t>(to, 0, lastIndex());
    holdStill();
    stepTo.reset();
    queuedSteps = 0;
    // Before the file plays a seek would be lost: it is sent once it plays.
    if (loading) {
      target = to;
      return;
    }
    sendSeek(to);
  }

  // A step forward is mpv's frame step (the next picture decoded, played for a frame); a
  // step back is an exact seek to the frame before, which decodes from the keyframe before
  // it as mpv's frame-back-step would. That one was left aside: from the last frame of a
  // file (kept open at its end) it seeks to the last frame itself and never shows another.
  void sendStep() {
    command({"frame-step"});
    stepTo = index + 1;
  }

  void step(int by) {
    if (!open) return;
    if (stepTo) {
      // After the step on its way, as many more as told, within the file.
      const int64_t to = std::clamp<int64_t>(base() + by, 0, lastIndex());
      queuedSteps += to - base();
      target = to;
      return;
    }
    const bool still = paused && shuttle == 0 && !target && shown && !seeking && !loading;
    if (!still) {
      seekTo(base() + by);
      return;
    }
    const int64_t to = std::clamp<int64_t>(index + by, 0, lastIndex());
    if (to == index) return;
    if (by > 0) {
      sendStep();
      target = to;
    } else {
      sendSeek(to);
    }
  }

  /// A picture was stamped: the step on its way is done when it is its frame; the steps
  /// told after it follow, forward one by one, back in one seek.
  void stepShown() {
    if (stepTo && *stepTo == index) {
      stepTo.reset();
      if (queuedSteps > 0) {
        --queuedSteps;
        sendStep();
      } else if (queuedSteps < 0) {
        const int64_t to = index + queuedSteps;
        queuedSteps = 0;
        sendSeek(to);
      }
    }
    if (!stepTo && target && *target == index && !seeking) target.reset();
  }

  void takeEvents() {
    if (mpv == nullptr) return;
    for (;;) {
      const mpv_event* event = mpv_wait_event(mpv, 0);
      switch (event->event_id) {
        case MPV_EVENT_NONE:
          return;
        case MPV_EVENT_COMMAND_REPLY:
        case MPV_EVENT_SET_PROPERTY_REPLY:
          if (pending > 0) --pending;
          break;
        case MPV_EVENT_SEEK:
          seeking = true;
          break;
        case MPV_EVENT_PLAYBACK_RESTART:
          seeking = false;
          if (loading && loaded) {
            loading = false;
            stampWanted = true;
            if (target) sendSeek(*target);
          }
          break;
        case MPV_EVENT_FILE_LOADED:
          loaded = true;
          break;
        case MPV_EVENT_END_FILE:
          if (static_cast<const mpv_event_end_file*>(event->data)->reason ==
              MPV_END_FILE_REASON_ERROR)
            loaded = false;
          break;
        default:
          break;
      }
    }
  }

  int64_t sureDue = 0;
  int64_t sureIndex = -1;

  std::optional<int64_t> stampWhilePlaying() {
    mpv_render_frame_info next{};
    const bool due =
        mpv_render_context_get_info(render, {MPV_RENDER_PARAM_NEXT_FRAME_INFO, &next}) >= 0 &&
        (next.flags & MPV_RENDER_FRAME_INFO_PRESENT) != 0 && next.target_time > 0;
    const std::optional<int64_t> at = positionIndex();
    if (!due || !at) {
      sureIndex = -1;
      return at;
    }
    const double speed = shuttle > 0 ? shuttle : 1.0;
    const double frameMicroseconds = 1e6 / (rate() * speed);
    const int64_t now = mpv_get_time_us(mpv);
    if (static_cast<double>(now) < static_cast<double>(next.target_time) + frameMicroseconds) {
      sureDue = next.target_time;
      sureIndex = *at;
      return at;
    }
    if (sureIndex < 0) return at;
    return sureIndex +
           std::llround(static_cast<double>(next.target_time - sureDue) / frameMicroseconds);
  }

  /// Where a picture mpv hands over during a seek is taken: it is not yet known to be the
  /// seek's frame, so it is not shown; once the seek has ended it is, and it is copied
  /// into the caller's buffer. At the buffer's size (no scaler set up anew for another).
  std::vector<uint8_t> scratch;
  int32_t scratchWidth = 0;
  int32_t scratchHeight = 0;
  /// The scratch holds the last picture mpv handed over.
  bool scratchHeld = false;

  void takeIntoScratch(const FrameBuffer& buffer) {
    scratchHeld = false;
    if (buffer.width <= 0 || buffer.height <= 0) return;
    const std::size_t stride = static_cast<std::size_t>(buffer.width) * 4;
    scratch.resize(stride * static_cast<std::size_t>(buffer.height));
    scratchWidth = buffer.width;
    scratchHeight = buffer.height;
    scratchHeld = renderInto({scratch.data(), buffer.width, buffer.height, stride});
  }
  bool copyScratch(const FrameBuffer& buffer) {
    if (!scratchHeld || buffer.width != scratchWidth || buffer.height != scratchHeight)
      return false;
    const std::size_t line = static_cast<std::size_t>(buffer.width) * 4;
    for (int32_t y = 0; y < buffer.height; ++y)
      std::memcpy(buffer.pixels + buffer.stride * static_cast<std::size_t>(y),
                  scratch.data() + line * static_cast<std::size_t>(y), line);
    return true;
  }

  bool renderInto(const FrameBuffer& buffer) {
    int size[2] = {buffer.width, buffer.height};
    char rgb0[] = "rgb0";
    char bgr0[] = "bgr0";
    std::size_t stride = buffer.stride;
    int noWait = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, options.pixels == PixelOrder::Rgb0 ? rgb0 : bgr0},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, buffer.pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr}};
    return mpv_render_context_render(render, params) >= 0;
  }

  bool update(const FrameBuffer& buffer) {
    takeEvents();
    if (render == nullptr || !open) return false;
    const bool fresh = frameWaiting.exchange(false) &&
                       (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME) != 0;
    const bool resized = buffer.width != lastWidth || buffer.height != lastHeight;
    // While a seek is on its way the position may already be its target while the picture is
    // not yet there: nothing is stamped until it has ended, and then the picture with its
    // stamp. mpv ends the seek only once its first picture has been taken (or after 200 ms
    // of waiting for it), so that picture is taken at once, into the scratch, and copied
    // into the buffer with its stamp when the seek has ended.
    if (seeking && !loading) {
      if (fresh) {
        stampWanted = true;
        takeIntoScratch(buffer);
      }
      return false;
    }
    const bool stamp = !loading && (fresh || stampWanted);
    if (!fresh && !stamp && !(resized && shown)) return false;
    if (buffer.pixels == nullptr || buffer.width <= 0 || buffer.height <= 0) return false;
    // While playing, the position is read before the picture is taken, together with the
    // time the picture is due: mpv hands over the next picture only when it is due (no
    // timing offset), so while the clock is short of the next picture's time the position
    // is this picture's. A picture taken later than that is counted from the last sure
    // one by its due time.
    std::optional<int64_t> playingAt;
    if (fresh && !loading && !paused && shuttle >= 0) playingAt = stampWhilePlaying();
    const bool copied = !fresh && copyScratch(buffer);
    scratchHeld = false;
    if (!copied && !renderInto(buffer)) return false;
    lastWidth = buffer.width;
    lastHeight = buffer.height;
    // Read at once after the picture was taken: the position is that picture's until
    // the next one is due.
    // Until a loading file plays, the picture may still be the file before.
    if (loading) return false;
    if (stamp) {
      if (const std::optional<int64_t> at = playingAt ? playingAt : positionIndex()) {
        index = std::min(*at, lastIndex());
        shown = true;
        stampWanted = false;
        stepShown();
        if (shuttle < 0 && !target) nextBack();
      }
    }
    return shown;
  }
};

Player::Player(PlayerOptions options) noexcept
    : engine_(std::make_unique<Engine>(std::move(options))) {}

Player::~Player() = default;

void Player::setWakeUp(std::function<void()> wakeUp) noexcept {
  std::lock_guard guard(engine_->wakeLock);
  engine_->wakeUp = std::move(wakeUp);
}

PlayerOutcome Player::open(const std::string& path) noexcept {
  close();
  Engine& e = *engine_;
  const ProbeResult probe = probeVideo(path);
  e.probe = probe.outcome;
  e.info = probe.info;
  e.path = path;
  if (!playable(probe.outcome)) return PlayerOutcome::CannotOpen;
  if (!e.start()) return PlayerOutcome::NoEngine;
  e.open = true;
  e.loading = true;
  e.paused = true;
  e.set("pause", "yes");
  e.command({"loadfile", path.c_str(), "replace"});
  return PlayerOutcome::Ok;
}

void Player::close() noexcept {
  Engine& e = *engine_;
  if (e.open) e.command({"stop"});
  e.open = e.loaded = e.shown = e.seeking = e.loading = e.stampWanted = false;
  e.scratchHeld = false;
  e.index = -1;
  e.target.reset();
  e.stepTo.reset();
  e.queuedSteps = 0;
  e.shuttle = 0;
  e.paused = true;
  e.lastWidth = e.lastHeight = 0;
}

bool Player::isOpen() const noexcept { return engine_->open; }
ProbeOutcome Player::probeOutcome() const noexcept { return engine_->probe; }
const VideoInfo& Player::info() const noexcept { return engine_->info; }
const std::string& Player::path() const noexcept { return engine_->path; }

bool Player::update(const FrameBuffer& buffer) noexcept { return engine_->update(buffer); }

int64_t Player::shownFrame() const noexcept {
  return engine_->shown ? engine_->info.startFrame + engine_->index : -1;
}
int64_t Player::shownIndex() const noexcept { return engine_->shown ? engine_->index : -1; }

int64_t Player::droppedPictures() noexcept {
  Engine& e = *engine_;
  int64_t dropped = 0;
  if (e.mpv == nullptr || !e.open ||
      mpv_get_property(e.mpv, "frame-drop-count", MPV_FORMAT_INT64, &dropped) < 0)
    return 0;
  return dropped;
}

bool Player::playing() const noexcept {
  return engine_->open && (!engine_->paused || engine_->shuttle != 0);
}
int Player::shuttleSpeed() const noexcept { return engine_->shuttle; }

bool Player::settled() noexcept {
  Engine& e = *engine_;
  e.takeEvents();
  if (!e.open || !e.loaded || !e.shown || e.loading || e.pending > 0 || e.seeking || e.target ||
      e.shuttle != 0 || !e.paused || e.frameWaiting.load())
    return false;
  int paused = 0;
  if (mpv_get_property(e.mpv, "pause", MPV_FORMAT_FLAG, &paused) < 0 || paused == 0) return false;
  const std::optional<int64_t> at = e.positionIndex();
  return at && std::min(*at, e.lastIndex()) == e.index;
}

void Player::playPause() noexcept {
  Engine& e = *engine_;
  if (!e.open) return;
  if (e.shuttle != 0 || !e.paused) {
    e.holdStill();
    return;
  }
  e.startPlaying();
}

void Player::pause() noexcept {
  if (engine_->open) engine_->holdStill();
}

void Player::stepForward() noexcept { engine_->step(1); }
void Player::stepBack() noexcept { engine_->step(-1); }

void Player::seekSeconds(int seconds) noexcept {
  Engine& e = *engine_;
  e.seekTo(e.base() + static_cast<int64_t>(seconds) * e.info.rate.timebase());
}

void Player::shuttleForward() noexcept {
  Engine& e = *engine_;
  if (!e.open) return;
  const int speed = e.shuttle > 0 ? std::min(e.shuttle * 2, 8) : 2;
  e.shuttle = speed;
  e.set("speed", std::to_string(speed).c_str());
  e.startPlaying();
}

void Player::shuttleBack() noexcept {
  Engine& e = *engine_;
  if (!e.open) return;
  e.startBack(e.shuttle < 0 ? std::min(-e.shuttle * 2, 8) : 2);
}

void Player::goToFrame(int64_t frame) noexcept {
  Engine& e = *engine_;
  e.seekTo(frame - e.info.startFrame);
}

}  // namespace marnock
