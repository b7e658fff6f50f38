#pragma once
// Decodes sound effects away from the game's thread. An effect is decoded when it is first
// played (held until then as its file's bytes), which took the frame a millisecond or
// more for each new effect, and a round plays several for the first time. The play asked
// for waits for its decode instead and starts when it is done, a millisecond or two late;
// plays asked for meanwhile join it, and a stop of every effect cancels those not started.
// Where the platform has no threads the decode and the play run at once, as before.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "stage/background_worker.h"

namespace stage {

template <typename Effect>
class EffectDecoder {
  public:
    // `decode` runs on the worker and returns null for bytes that are no sound; `play`
    // runs on the worker too, under the decoder's lock, or on the caller without a thread.
    using Decode = std::function<Effect*(const std::vector<uint8_t>&, const std::string&)>;
    using Play = std::function<void(Effect*, bool loop)>;

    // `atThreadEnd`: as the worker's.
    EffectDecoder(BackgroundWorker::Mode mode, Decode decode, Play play,
                  std::function<void()> atThreadEnd = {})
        : decode_(std::move(decode)),
          play_(std::move(play)),
          worker_(mode, std::move(atThreadEnd)) {}
    EffectDecoder(const EffectDecoder&) = delete;
    EffectDecoder& operator=(const EffectDecoder&) = delete;

    // Joins a play to the decode of `file` in hand: false when there is none.
    bool playWhenDecoded(const std::string& file, bool loop) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = inHand_.find(file);
        if (it == inHand_.end()) return false;
        it->second.push_back(loop);
        return true;
    }

    // Decodes `bytes` of `file` and then plays it once for each play asked for by then.
    void start(const std::string& file, std::vector<uint8_t> bytes, bool loop) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inHand_[file].push_back(loop);
        }
        auto shared = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
        worker_.post([this, file, shared] {
            Effect* effect = decode_(*shared, file);
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = inHand_.find(file);
            if (effect && it != inHand_.end())
                for (bool loop : it->second) play_(effect, loop);
            if (it != inHand_.end()) inHand_.erase(it);
            decoded_.emplace_back(file, effect);
        });
    }

    // The plays asked for and not started yet never start.
    void cancelPlays() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [file, plays] : inHand_) plays.clear();
    }

    bool decoding(const std::string& file) {
        std::lock_guard<std::mutex> lock(mutex_);
        return inHand_.count(file) > 0;
    }

    // The effects decoded since the last call, each with its file (null: not a sound),
    // for the caller to keep and free.
    std::vector<std::pair<std::string, Effect*>> takeDecoded() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(decoded_, {});
    }

    // Until every decode started so far is done.
    void wait() { worker_.wait(); }

  private:
    Decode decode_;
    Play play_;
    std::mutex mutex_;
    std::map<std::string, std::vector<bool>> inHand_;  // the plays waiting for each decode
    std::vector<std::pair<std::string, Effect*>> decoded_;
    BackgroundWorker worker_;  // last: its thread ends before the rest goes
};

}  // namespace stage
