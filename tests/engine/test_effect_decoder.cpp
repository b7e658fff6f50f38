// Effects decoded away from the game's thread: the plays asked for while an effect decodes
// start once it is done, each as asked, unless every effect was stopped meanwhile; without
// a thread the decode and the play happen at once.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "effect_decoder.h"

namespace {

using stage::BackgroundWorker;

struct FakeEffect {
    std::string file;
};

// Decodes when the test opens the gate, so a test can ask for plays while a decode is in
// hand; bytes "no sound" decode to nothing.
class Gate {
  public:
    // The gate opens once and stays open: nothing sets the flag back, so a decode that arrives
    // later passes without waiting.
    void open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is checked before sleeping and after each wake-up, so an open() that came
        // before this call is not missed and a spurious wake-up does not let the decode through.
        opened_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

class EffectDecoderTest : public testing::Test {
  protected:
    using Decoder = stage::EffectDecoder<FakeEffect>;

    // Both callbacks hold `this`, so the fixture must outlive the decoder; each test keeps its
    // decoder as a local, which is gone before the fixture's members are.
    Decoder make(BackgroundWorker::Mode mode) {
        return Decoder(
            mode,
            [this](const std::vector<uint8_t>& bytes, const std::string& file) -> FakeEffect* {
                // Waiting comes first, so until the test opens the gate no thread id, effect or
                // null result is produced.
                gate_.pass();
                decodedOn_ = std::this_thread::get_id();
                if (std::string(bytes.begin(), bytes.end()) == "no sound") return nullptr;
                // The fixture owns the effects and the decoder gets a bare pointer. Each effect
                // has its own allocation, so that pointer stays good when the vector grows.
                effects_.push_back(std::make_unique<FakeEffect>(FakeEffect{file}));
                return effects_.back().get();
            },
            [this](FakeEffect* e, bool loop) { played_.emplace_back(e->file, loop); });
    }
    static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

    Gate gate_;
    std::thread::id decodedOn_;
    std::vector<std::unique_ptr<FakeEffect>> effects_;
    std::vector<std::pair<std::string, bool>> played_;  // written under the decoder's lock
};

TEST_F(EffectDecoderTest, PlaysAskedForDuringTheDecodeStartWhenItIsDone) {
    Decoder decoder = make(BackgroundWorker::Mode::Thread);
    decoder.start("dtrue.ogg", bytes("ogg"), false);
    // Certain to hold, not a race: the closed gate keeps the decode from finishing before these
    // checks.
    EXPECT_TRUE(decoder.decoding("dtrue.ogg"));
    EXPECT_TRUE(decoder.playWhenDecoded("dtrue.ogg", true));
    EXPECT_FALSE(decoder.playWhenDecoded("click.ogg", false)) << "no decode of it in hand";
    gate_.open();
    decoder.wait();
    EXPECT_NE(decodedOn_, std::this_thread::get_id());
    // Two plays from one decode: start() itself asked for the one with loop false,
    // playWhenDecoded() for the one with loop true, and they come out in that order.
    EXPECT_EQ(played_, (std::vector<std::pair<std::string, bool>>{{"dtrue.ogg", false},
                                                                  {"dtrue.ogg", true}}));
    EXPECT_FALSE(decoder.decoding("dtrue.ogg"));
    EXPECT_FALSE(decoder.playWhenDecoded("dtrue.ogg", false)) << "done: the caller plays it";
    const auto decoded = decoder.takeDecoded();
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].first, "dtrue.ogg");
    ASSERT_NE(decoded[0].second, nullptr);
    EXPECT_TRUE(decoder.takeDecoded().empty()) << "handed over once";
}

TEST_F(EffectDecoderTest, AStopOfEveryEffectCancelsThePlaysNotStartedYet) {
    Decoder decoder = make(BackgroundWorker::Mode::Thread);
    decoder.start("star.ogg", bytes("ogg"), false);
    decoder.playWhenDecoded("star.ogg", false);
    // Cancelled while the gate is still shut, so both plays, the one from start() and the one
    // added after it, are still waiting.
    decoder.cancelPlays();
    gate_.open();
    decoder.wait();
    EXPECT_TRUE(played_.empty());
    EXPECT_EQ(decoder.takeDecoded().size(), 1u) << "the decoded effect is still kept";
}

TEST_F(EffectDecoderTest, BytesThatAreNoSoundPlayNothingAndAreHandedOverAsNothing) {
    Decoder decoder = make(BackgroundWorker::Mode::Thread);
    decoder.start("broken.ogg", bytes("no sound"), false);
    gate_.open();
    decoder.wait();
    EXPECT_TRUE(played_.empty());
    const auto decoded = decoder.takeDecoded();
    // A failed decode still gives an entry, with a null effect, so whoever takes the list has to
    // check the pointer.
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].second, nullptr);
}

TEST_F(EffectDecoderTest, WithoutAThreadTheEffectDecodesAndPlaysAtOnce) {
    // Opened before start(), because inline the decode runs on this very thread: a shut gate would
    // block the test for good.
    gate_.open();
    Decoder decoder = make(BackgroundWorker::Mode::Inline);
    decoder.start("click.ogg", bytes("ogg"), true);
    EXPECT_EQ(decodedOn_, std::this_thread::get_id());
    EXPECT_EQ(played_, (std::vector<std::pair<std::string, bool>>{{"click.ogg", true}}));
    EXPECT_FALSE(decoder.decoding("click.ogg"));
    EXPECT_EQ(decoder.takeDecoded().size(), 1u);
}

}  // namespace
