#pragma once
// Finds out whether a window keeps its pixels from one shown frame to the next (a
// swap that copies, as a software OpenGL does) or not (a swap between buffers, a browser
// canvas cleared once shown). A kept window can be the kept frame itself, drawn into
// only where a frame changed; any other window is sent a whole frame every time.
//
// The test: a frame is shown with a mark of a known colour on its first pixel, and the
// next frame, before anything is drawn, reads that pixel back. Marks of different colours
// in a row tell a window that keeps from one that hands back an older buffer.
#include <cstdint>

namespace stage {

class WindowKeepProbe {
  public:
    enum class Answer { Unknown, Keeps, Loses };
    static constexpr int kMarks = 4;  // shown and read back right in a row for Keeps

    Answer answer() const { return answer_; }
    // The colour (0xAARRGGBB, opaque) to mark the frame about to be shown with; only
    // while the answer is unknown.
    uint32_t markColor() const;
    // The frame was shown with its mark.
    void marked() { awaiting_ = true; }
    // Whether the next frame should read the first pixel back before drawing.
    bool awaitsRead() const { return awaiting_ && answer_ == Answer::Unknown; }
    // The first pixel as read back (0xAARRGGBB).
    void read(uint32_t pixel);
    // Asks again (a new renderer).
    void restart() { *this = WindowKeepProbe{}; }

  private:
    Answer answer_ = Answer::Unknown;
    int kept_ = 0;  // marks read back right so far
    bool awaiting_ = false;
};

}  // namespace stage
